#include "actionstatus.h"
#include "realmouse.h"
#include "reviewersbutton.h"
#include "reviewerspopover.h"
#include "uitest.h"
#include "writelog.h"

#include <QPushButton>
#include <QToolButton>

using TestSupport::FakeReply;
using TestSupport::waitUntil;

void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << point.x() << "," << point.y();
}

// The user's pull request M in acme/app asks dev-b and the acme/core team; the reviewers
// popover is open under its tile, and the pointer is a real one.
class WithdrawTest : public UiTest
{
protected:
    void SetUp() override
    {
        m.reviewers = { u"dev-b"_qs, u"acme/core"_qs };
        github.setDashboard(u"me"_qs, { m }, {});
        startedModel();
        tile = std::make_unique<ReviewersButton>(model.get(), pr(m.id));
        tile->show();
        tile->showPopover();
        popover = tile->popover();
    }

    void TearDown() override { mouse.moveAway(); }

    QToolButton *withdrawButton(const QString &entry) const
    {
        for (QToolButton *button : popover->findChildren<QToolButton *>(u"withdraw"_qs)) {
            if (button->isVisible() && button->property("entry").toString() == entry)
                return button;
        }
        return nullptr;
    }

    // Where the entry's withdraw button is on the screen.
    QPoint buttonAt(const QString &entry) const
    {
        QToolButton *button = withdrawButton(entry);
        return button ? button->mapToGlobal(button->rect().center()) : QPoint();
    }

    void pointAt(const QString &entry) { mouse.moveTo(popover, popover->mapFromGlobal(buttonAt(entry))); }

    // A refresh that finds the list changed: mona asked too, before dev-b.
    void refreshWithMona()
    {
        FakePR changed = m;
        changed.reviewers = { u"mona"_qs, u"dev-b"_qs, u"acme/core"_qs };
        github.setDashboard(u"me"_qs, { changed }, {});
        TestSupport::runTask(model->refresh());
        ASSERT_TRUE(pr(m.id).requestedReviewers.contains(u"mona"_qs));
    }

    std::string withdrawal(const QString &login) const
    {
        return "DELETE " + path.toStdString() + R"( {"reviewers":[")" + login.toStdString()
            + R"("],"team_reviewers":[]})" + "\n";
    }

    // The lowest bottom edge of the rows and controls the popover shows.
    int contentBottom() const
    {
        int bottom = 0;
        for (QWidget *child : popover->findChildren<QWidget *>()) {
            if (child->isVisible() && child->findChildren<QWidget *>().isEmpty())
                bottom = std::max(bottom, child->mapTo(popover, QPoint(0, child->height())).y());
        }
        return bottom;
    }

    FakePR m = minePR(u"M"_qs, 1);
    const QString path = FakeGitHub::pullPath(m, u"/requested_reviewers");
    std::unique_ptr<ReviewersButton> tile;
    ReviewersPopover *popover = nullptr;
    RealMouse mouse;
};

struct Answer
{
    const char *name;
    FakeReply reply;
    bool withdrawn;
};

void PrintTo(const Answer &answer, std::ostream *out)
{
    *out << answer.name;
}

class WithdrawAnswerTest : public WithdrawTest, public ::testing::WithParamInterface<Answer>
{
};

// A double click on dev-b's button withdraws dev-b once, whether GitHub withdrew or refused it
// before the second click: the row under the pointer, and the row below it, stay where they
// were until the pointer leaves; then the list closes up and the popover is as tall as its rows.
TEST_P(WithdrawAnswerTest, ADoubleClickWithdrawsTheReviewerUnderThePointerOnce)
{
    github.answer("DELETE", path, GetParam().reply);
    const QPoint core = buttonAt(u"acme/core"_qs);
    pointAt(u"dev-b"_qs);
    mouse.doubleClick([&] {
        // A quick server answers between the two clicks.
        ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
        ASSERT_EQ(pr(m.id).requestedReviewers.contains(u"dev-b"_qs), !GetParam().withdrawn);
    });
    EXPECT_FALSE(popover->status()->busy()) << "the second click started nothing";
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
    EXPECT_EQ(writeLog(githubServer), withdrawal(u"dev-b"_qs));
    EXPECT_EQ(buttonAt(u"acme/core"_qs), core) << "the next row stays while the pointer is over the popover";

    mouse.moveTo(tile.get(), tile->rect().center());
    EXPECT_EQ(withdrawButton(u"dev-b"_qs) != nullptr, !GetParam().withdrawn);
    EXPECT_NEAR(popover->height(), contentBottom() + 16, 2) << "the popover fits its rows";
}

INSTANTIATE_TEST_SUITE_P(Answers, WithdrawAnswerTest,
    ::testing::Values(Answer { "withdrawn", FakeReply::json(QByteArray("{}")), true },
        Answer { "refused", FakeReply::json(QByteArray(R"({"message":"Validation Failed"})"), 422), false }),
    [](const ::testing::TestParamInfo<Answer> &info) { return std::string(info.param.name); });

class WithdrawRefreshTest : public WithdrawTest, public ::testing::WithParamInterface<bool>
{
};

// A click acts on the reviewer its row showed though the list changed under the pointer: a
// refresh that asks mona too, before dev-b, just before the press or between press and
// release, still withdraws dev-b and nobody else.
TEST_P(WithdrawRefreshTest, AClickWithdrawsTheReviewerItsRowShowed)
{
    const bool betweenPressAndRelease = GetParam();
    github.answer("DELETE", path, FakeReply::json(QByteArray("{}")));
    pointAt(u"dev-b"_qs);
    if (!betweenPressAndRelease)
        refreshWithMona();
    mouse.press();
    if (betweenPressAndRelease)
        refreshWithMona();
    mouse.release();
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
    EXPECT_EQ(writeLog(githubServer), withdrawal(u"dev-b"_qs));
    EXPECT_TRUE(pr(m.id).requestedReviewers.contains(u"mona"_qs));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WithdrawRefreshTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "BetweenPressAndRelease" : "BeforeThePress");
    });

// The entries the popover lists as requested, top to bottom.
QStringList shownRequests(const QWidget *popover)
{
    QList<QWidget *> buttons;
    for (QWidget *button : popover->findChildren<QToolButton *>(u"withdraw"_qs)) {
        if (button->isVisible())
            buttons.append(button);
    }
    std::sort(buttons.begin(), buttons.end(),
        [](QWidget *a, QWidget *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    QStringList entries;
    for (const QWidget *button : buttons)
        entries.append(button->property("entry").toString());
    return entries;
}

// A refresh that asks one more reviewer while the pointer rests on the Request button, below
// the list, moves nothing under the pointer: the new row waits, and takes its place in the
// list once the pointer has left the popover.
TEST_F(WithdrawTest, ARowThatARefreshAddsWaitsWhileThePointerIsBelowTheList)
{
    auto *request = popover->findChild<QPushButton *>(u"request"_qs);
    const QPoint requestAt = request->mapToGlobal(QPoint());
    mouse.moveTo(request, request->rect().center());
    refreshWithMona();
    EXPECT_EQ(request->mapToGlobal(QPoint()), requestAt);
    EXPECT_EQ(shownRequests(popover).join(u", "_qs).toStdString(), "dev-b, acme/core");

    mouse.moveTo(tile.get(), tile->rect().center());
    const QStringList all { u"mona"_qs, u"dev-b"_qs, u"acme/core"_qs };
    EXPECT_TRUE(waitUntil([&] { return shownRequests(popover) == all; }))
        << shownRequests(popover).join(u", "_qs).toStdString();
    EXPECT_NEAR(popover->height(), contentBottom() + 16, 2);
}
