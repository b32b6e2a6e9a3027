#include "actionstatus.h"
#include "mergepopover.h"
#include "mergetoolbarbutton.h"
#include "realmouse.h"
#include "reviewersbutton.h"
#include "reviewerspopover.h"
#include "reviewtoolbarbutton.h"
#include "submitreviewpopover.h"
#include "uitest.h"

#include <QLineEdit>
#include <QPushButton>

using TestSupport::waitUntil;

class DoubleClickTest;

namespace {

// A button of an open popover that sends a write, and where the write goes.
struct WriteButton
{
    QAbstractButton *button;
    ActionStatus *status;
    QByteArray method;
    QString path;
};

struct Case
{
    const char *name;
    std::function<WriteButton(DoubleClickTest &)> open;
};

void PrintTo(const Case &entry, std::ostream *out)
{
    *out << entry.name;
}

}

// The user's M and R, awaiting the user's review, with one draft on R; GitHub refuses every
// write at once, so each popover is ready for another click before a double click ends.
class DoubleClickTest : public UiTest, public ::testing::WithParamInterface<Case>
{
public:
    using UiTest::model;
    using UiTest::pr;

    void SetUp() override
    {
        github.setDashboard(u"me"_qs, { m }, { r });
        for (const QString &path : { FakeGitHub::pullPath(m, u"/requested_reviewers"),
                 FakeGitHub::pullPath(r, u"/reviews"), FakeGitHub::pullPath(m, u"/merge") }) {
            github.fail("POST", path, 422);
            github.fail("PUT", path, 405, "Pull Request is not mergeable");
        }
        startedModel();
        model->detail(pr(r.id))->addDraft(DraftComment::make(u"a.txt"_qs, 1, std::nullopt, DiffSide::right, u"nit"_qs));
    }

    void TearDown() override { mouse.moveAway(); }

    // Shows `owner` and keeps it for the test.
    template<class T>
    T *shown(std::unique_ptr<T> made)
    {
        T *owner = made.get();
        owner->show();
        m_owner = std::move(made);
        return owner;
    }

    ReviewersPopover *reviewersPopover()
    {
        auto *tile = shown(std::make_unique<ReviewersButton>(model.get(), pr(m.id)));
        tile->showPopover();
        return tile->popover();
    }

    FakePR m = minePR(u"M"_qs, 1);
    FakePR r = reviewPR(u"R"_qs, 2);
    RealMouse mouse;

private:
    std::unique_ptr<QWidget> m_owner;
};

// A double click on a button that sends a write sends one write, though the write has failed,
// and the button is ready again, before the second click: on a first try, and on a retry after
// a failure, when the error text goes and comes back while the write runs.
TEST_P(DoubleClickTest, ADoubleClickOnAWriteButtonSendsOneWrite)
{
    const WriteButton target = GetParam().open(*this);
    const auto requests = [&] { return githubServer.requests(target.method, target.path).size(); };
    const auto doubleClick = [&] {
        ASSERT_TRUE(target.button->isEnabled());
        mouse.moveTo(target.button, target.button->rect().center());
        mouse.doubleClick([&] {
            ASSERT_TRUE(waitUntil([&] { return target.status->error().has_value(); }));
            ASSERT_TRUE(target.button->isEnabled());
        });
        ASSERT_TRUE(waitUntil([&] { return !target.status->busy(); }));
    };
    doubleClick();
    EXPECT_EQ(requests(), 1) << "a first try";
    doubleClick();
    EXPECT_EQ(requests(), 2) << "a retry";
}

INSTANTIATE_TEST_SUITE_P(Popovers, DoubleClickTest,
    ::testing::Values(Case { "Request",
                          [](DoubleClickTest &test) {
                              ReviewersPopover *popover = test.reviewersPopover();
                              popover->findChild<QLineEdit *>(u"newReviewers"_qs)->setText(u"zed"_qs);
                              return WriteButton { popover->findChild<QPushButton *>(u"request"_qs), popover->status(),
                                  "POST", FakeGitHub::pullPath(test.m, u"/requested_reviewers") };
                          } },
        Case { "ReviewerGroup",
            [](DoubleClickTest &test) {
                test.model->setReviewerGroups({ ReviewerGroup::make(u"Core"_qs, { u"zed"_qs }, {}, false) });
                ReviewersPopover *popover = test.reviewersPopover();
                return WriteButton { popover->findChild<QPushButton *>(u"group"_qs), popover->status(), "POST",
                    FakeGitHub::pullPath(test.m, u"/requested_reviewers") };
            } },
        Case { "SubmitReview",
            [](DoubleClickTest &test) {
                const PullRequest shown = test.pr(test.r.id);
                auto *review = test.shown(
                    std::make_unique<ReviewToolbarButton>(test.model.get(), shown, test.model->detail(shown)));
                review->openPopover(ReviewEvent::comment);
                SubmitReviewPopover *popover = review->popover();
                return WriteButton { popover->primaryButton(), popover->status(), "POST",
                    FakeGitHub::pullPath(test.r, u"/reviews") };
            } },
        Case { "Merge",
            [](DoubleClickTest &test) {
                auto *merge = test.shown(std::make_unique<MergeToolbarButton>(test.model.get(), test.pr(test.m.id)));
                merge->openPopover();
                MergePopover *popover = merge->popover();
                return WriteButton { popover->mergeButton(), popover->status(), "PUT",
                    FakeGitHub::pullPath(test.m, u"/merge") };
            } }),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
