/*
 * Drives the reviewers tile and its popover against a fake GitHub server, checking both what the
 * widgets show and the JSON that reaches the server. The fixture puts two pull requests on the
 * dashboard and starts the model; a test then builds a tile for one of them and opens its popover.
 * A reply for the request path is registered before the click or key press that sends to it, and
 * the test waits for the popover's status to stop being busy before reading results. Widgets are
 * found by object name, so those names are part of what is tested.
 */
#include "actionstatus.h"
#include "reviewersbutton.h"
#include "reviewerspopover.h"
#include "typedlist.h"
#include "uitest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using TestSupport::FakeReply;
using TestSupport::waitUntil;

namespace {

// The body names no reviewers, so rows that appear after a success can't have come from this
// reply.
FakeReply ok()
{
    return FakeReply::json(QByteArray("{}"), 201);
}

}

// The user's M in acme/app, asking carol and the acme/core team, with one review by dave.
class ReviewersTest : public UiTest
{
protected:
    // The people are filled in before the dashboard takes the pull requests, and the dashboard is
    // set before the model starts on it.
    void SetUp() override
    {
        m.reviewers = { QStringLiteral("carol"), QStringLiteral("acme/core") };
        m.reviewedBy = { QStringLiteral("dave") };
        github.setDashboard(QStringLiteral("me"), { m, bare }, {});
        startedModel();
    }

    // The caller owns the tile. It holds a plain pointer to the fixture's model, so it has to go
    // first, as a local of the test body does.
    std::unique_ptr<ReviewersButton> tile(const QString &id)
    {
        auto made = std::make_unique<ReviewersButton>(model.get(), pr(id));
        made->show();
        return made;
    }

    // findChildren gives no promise about screen order, so the labels are sorted by y to read top
    // to bottom.
    static QStringList texts(QWidget *popover, const QString &name)
    {
        QList<QLabel *> labels = popover->findChildren<QLabel *>(name);
        std::sort(labels.begin(), labels.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
        QStringList out;
        for (QLabel *label : labels)
            out.append(label->text());
        return out;
    }

    // Built from a fresh minePR with the same arguments as m, not from m itself: members are
    // initialised in declaration order, and m comes after this one.
    const QString path = FakeGitHub::pullPath(minePR(QStringLiteral("M"), 1), u"/requested_reviewers");
    FakePR m = minePR(QStringLiteral("M"), 1);
    FakePR bare = [] {
        FakePR pr = minePR(QStringLiteral("B"), 2);
        pr.reviewers = {};
        return pr;
    }();
};

TEST_F(ReviewersTest, SplitsTypedListsAtCommasAndSpaces)
{
    // The two spaces before carl make no empty entry, and the @ stays on ann at this stage.
    EXPECT_EQ(TypedList::split(QStringLiteral("@ann,bob  carl")),
        (QStringList { QStringLiteral("@ann"), QStringLiteral("bob"), QStringLiteral("carl") }));
    EXPECT_EQ(TypedList::split(QStringLiteral(" , ,")), QStringList());
    EXPECT_EQ(ReviewersPopover::stateText(QStringLiteral("CHANGES_REQUESTED")), QStringLiteral("Changes requested"));
    // States are matched by case: the lower-case word isn't taken for an approval and falls back
    // to Pending.
    EXPECT_EQ(ReviewersPopover::stateText(QStringLiteral("approved")), QStringLiteral("Pending"));
}

TEST_F(ReviewersTest, ListsReviewsAndRequestsAndNobodyWhenEmpty)
{
    const auto withPeople = tile(QStringLiteral("M"));
    EXPECT_EQ(withPeople->info().text, QStringLiteral("Waiting on carol, acme/core"));
    QTest::mouseClick(withPeople.get(), Qt::LeftButton);
    ReviewersPopover *popover = withPeople->popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(texts(popover, QStringLiteral("reviewAuthor")), QStringList { QStringLiteral("dave") });
    // The fixture gives dave only a name and no state, and his review is then shown as a comment.
    EXPECT_EQ(texts(popover, QStringLiteral("reviewState")), QStringList { QStringLiteral("Commented") });
    EXPECT_EQ(texts(popover, QStringLiteral("requested")),
        (QStringList { QStringLiteral("carol"), QStringLiteral("acme/core") }));
    popover->close();

    const auto nobody = tile(QStringLiteral("B"));
    EXPECT_EQ(nobody->info().text, QStringLiteral("No reviewers"));
    nobody->showPopover();
    // The sentence is looked for among all labels by its text, not by object name.
    bool said = false;
    for (QLabel *label : nobody->popover()->findChildren<QLabel *>())
        said = said || label->text() == QStringLiteral("Nobody is asked yet");
    EXPECT_TRUE(said);
}

TEST_F(ReviewersTest, RequestsTypedReviewersAndClearsTheFieldOnlyOnSuccess)
{
    github.answer("POST", path, ok());
    const auto reviewers = tile(QStringLiteral("M"));
    reviewers->showPopover();
    ReviewersPopover *popover = reviewers->popover();
    auto *field = popover->findChild<QLineEdit *>(QStringLiteral("newReviewers"));
    auto *request = popover->findChild<QPushButton *>(QStringLiteral("request"));
    // Blank text disables the button, while ", ," enables it although it splits into no names.
    // Clicking then starts nothing and leaves the text in place.
    field->setText(QStringLiteral("   "));
    EXPECT_FALSE(request->isEnabled());
    field->setText(QStringLiteral(", ,"));
    EXPECT_TRUE(request->isEnabled());
    QTest::mouseClick(request, Qt::LeftButton);
    EXPECT_FALSE(popover->status()->busy());
    EXPECT_EQ(field->text(), QStringLiteral(", ,"));

    field->setText(QStringLiteral("@ann,bob  carl"));
    QTest::keyClick(field, Qt::Key_Return);
    // Busy is set before keyClick returns, so waiting for it to end can't succeed too early.
    EXPECT_TRUE(popover->status()->busy());
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
    // The first request on this path is the one for three names; had the ", ," click sent
    // anything, that would stand here instead.
    const QJsonObject sent = githubServer.requests("POST", path).first().json();
    EXPECT_EQ(sent.value(u"reviewers").toArray(),
        (QJsonArray { QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("carl") }));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(popover->isVisible());
    // Two entries from the fixture plus ann, bob and carl make five.
    EXPECT_EQ(texts(popover, QStringLiteral("requested")).size(), 5);

    // From here the same path refuses. The typed name must survive so the user can try again, and
    // the list must stay at five.
    github.fail("POST", path, 422, "Reviews may only be requested from collaborators.");
    field->setText(QStringLiteral("zed"));
    QTest::mouseClick(request, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return popover->status()->error().has_value(); }));
    EXPECT_EQ(*popover->status()->error(),
        QStringLiteral("GitHub returned 422: Reviews may only be requested from collaborators."));
    EXPECT_EQ(field->text(), QStringLiteral("zed"));
    EXPECT_EQ(texts(popover, QStringLiteral("requested")).size(), 5);
}

TEST_F(ReviewersTest, RequestsAGroupsMembersAndShowsWhenAllAreAsked)
{
    github.answer("POST", path, ok());
    // Each group offers only those who can still be asked. In Core, carol is already asked, which
    // leaves erin. In Asked, carol is out for the same reason and me is the pull request's own
    // user, so nobody is left and the button is disabled.
    model->setReviewerGroups({ ReviewerGroup::make(QStringLiteral("Core"),
                                   { QStringLiteral("carol"), QStringLiteral("erin") }, {}, false),
        ReviewerGroup::make(QStringLiteral("Asked"), { QStringLiteral("carol"), QStringLiteral("me") }, {}, false) });
    const auto reviewers = tile(QStringLiteral("M"));
    reviewers->showPopover();
    ReviewersPopover *popover = reviewers->popover();
    QList<QPushButton *> groups = popover->findChildren<QPushButton *>(QStringLiteral("group"));
    ASSERT_EQ(groups.size(), 2);
    std::sort(groups.begin(), groups.end(), [](QPushButton *a, QPushButton *b) { return a->y() < b->y(); });
    EXPECT_EQ(groups[0]->property("summary").toString(), QStringLiteral("erin"));
    EXPECT_TRUE(groups[0]->isEnabled());
    EXPECT_EQ(groups[1]->property("summary").toString(), QStringLiteral("All asked"));
    EXPECT_FALSE(groups[1]->isEnabled());
    QTest::mouseClick(groups[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
    EXPECT_EQ(githubServer.requests("POST", path).first().json().value(u"reviewers").toArray(),
        QJsonArray { QStringLiteral("erin") });
    // The model's own copy of the pull request has to change too, not only the popover.
    EXPECT_TRUE(pr(QStringLiteral("M")).requestedReviewers.contains(QStringLiteral("erin")));
}

TEST_F(ReviewersTest, WithdrawsATeamRequestBySlug)
{
    github.answer("DELETE", path, FakeReply::json(QByteArray("{}")));
    const auto reviewers = tile(QStringLiteral("M"));
    reviewers->showPopover();
    ReviewersPopover *popover = reviewers->popover();
    QToolButton *withdrawTeam = nullptr;
    // Every row's button has the same object name; the entry property tells which reviewer or team
    // it withdraws.
    for (QToolButton *button : popover->findChildren<QToolButton *>(QStringLiteral("withdraw")))
        if (button->property("entry").toString() == QStringLiteral("acme/core"))
            withdrawTeam = button;
    ASSERT_NE(withdrawTeam, nullptr);
    QTest::mouseClick(withdrawTeam, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
    const QJsonObject sent = githubServer.requests("DELETE", path).first().json();
    // The entry is acme/core, but only the part after the slash is sent, under team_reviewers.
    EXPECT_EQ(sent.value(u"team_reviewers").toArray(), QJsonArray { QStringLiteral("core") });
    // The row is waited for separately, so the test doesn't depend on it going at the moment the
    // status stops being busy.
    EXPECT_TRUE(waitUntil(
        [&] { return texts(popover, QStringLiteral("requested")) == QStringList { QStringLiteral("carol") }; }));
    EXPECT_EQ(reviewers->info().text, QStringLiteral("Waiting on carol"));
}

TEST_F(ReviewersTest, TheSetReviewersCommandOpensThePopoverEachTime)
{
    // A command given before the tile exists must not open the popover when the tile is built
    // later.
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::reviewers));
    const auto reviewers = tile(QStringLiteral("M"));
    EXPECT_EQ(reviewers->popover(), nullptr);
    for (int press = 0; press < 2; ++press) {
        // The second pass repeats the same command, which must count as a new request and open the
        // popover again.
        model->setShortcutRequest(ShortcutRequest::make(PRShortcut::reviewers));
        ASSERT_NE(reviewers->popover(), nullptr);
        EXPECT_TRUE(reviewers->popover()->isVisible());
        reviewers->popover()->close();
        // The tile lets go of a closed popover some time after close(), so the next press waits
        // until it has; otherwise it could be judged by the old popover.
        ASSERT_TRUE(waitUntil([&] { return reviewers->popover() == nullptr; }));
    }
}

TEST_F(ReviewersTest, TheSetReviewersCommandTypesIntoTheFieldAndTeamsLeftOutAreNamed)
{
    github.answer("POST", path, ok());
    const auto reviewers = tile(QStringLiteral("M"));
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::reviewers));
    ReviewersPopover *popover = reviewers->popover();
    ASSERT_NE(popover, nullptr);
    auto *field = popover->findChild<QLineEdit *>(QStringLiteral("newReviewers"));
    // Keys are sent below to whichever widget has the focus, so the field must have received it
    // first.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
    auto *leftOut = popover->findChild<QLabel *>(QStringLiteral("leftOut"));
    ASSERT_NE(leftOut, nullptr);
    EXPECT_FALSE(leftOut->isVisible());

    // The three entries take three ways: erin goes out as a user, acme/web as the team web because
    // acme owns the repository, and other/core is left out because its owner is different.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("erin other/core acme/web"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Waiting for the request to arrive first makes sure there is one for first() to read.
    ASSERT_TRUE(waitUntil([&] { return githubServer.requests("POST", path).size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
    const QJsonObject sent = githubServer.requests("POST", path).first().json();
    EXPECT_EQ(sent.value(u"reviewers").toArray(), QJsonArray { QStringLiteral("erin") });
    EXPECT_EQ(sent.value(u"team_reviewers").toArray(), QJsonArray { QStringLiteral("web") });
    EXPECT_TRUE(leftOut->isVisible());
    EXPECT_EQ(leftOut->text(), QStringLiteral("Left out other/core: only teams of acme can be asked on this PR."));

    // A request that leaves nothing out says nothing more.
    field->setText(QStringLiteral("zed"));
    QTest::keyClick(field, Qt::Key_Return);
    // Checked before the reply is awaited: the old notice goes as soon as the new request starts.
    EXPECT_FALSE(leftOut->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !popover->status()->busy(); }));
}
