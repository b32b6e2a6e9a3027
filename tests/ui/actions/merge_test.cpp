/*
 * Drives the merge button and its popover against a fake GitHub, from the rules that disable the
 * button to the request a merge sends. A test that merges first scripts the server's answer to the
 * PUT on the merge path, then opens the popover through the button, triggers the merge and waits
 * for the button to stop being busy. The count of dashboard searches, taken before the merge,
 * shows whether the model refreshed: one more after a success, none after a refusal.
 */
#include "actionstatus.h"
#include "mergepopover.h"
#include "mergetoolbarbutton.h"
#include "plaintext.h"
#include "uitest.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using TestSupport::FakeReply;
using TestSupport::waitUntil;

class MergeTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The dashboard has to be served before the model starts, so that `pr()` can find M
        // afterwards.
        github.setDashboard(QStringLiteral("me"), { m }, {});
        startedModel();
    }

    // Takes the pull request by value, so a test can alter its copy of M and leave the model's
    // dashboard as served. The caller owns the button and must let it go before the model.
    std::unique_ptr<MergeToolbarButton> button(PullRequest shown)
    {
        auto made = std::make_unique<MergeToolbarButton>(model.get(), std::move(shown));
        made->show();
        return made;
    }

    // Stays above `path`, whose initialiser reads it: members are initialised in the order they
    // are declared.
    FakePR m = minePR(QStringLiteral("M"), 12345);
    const QString path = FakeGitHub::pullPath(m, u"/merge");
};

TEST_F(MergeTest, SaysWhyItCannotMerge)
{
    PullRequest draft = pr(QStringLiteral("M"));
    draft.isDraft = true;
    // Both obstacles at once: the draft's explanation must win over the one about conflicts.
    draft.mergeable = Mergeable::conflicting;
    EXPECT_EQ(MergeToolbarButton::help(draft), QStringLiteral("Drafts can't be merged"));
    EXPECT_FALSE(MergeToolbarButton::canMerge(draft));
    PullRequest conflicting = pr(QStringLiteral("M"));
    conflicting.mergeable = Mergeable::conflicting;
    EXPECT_EQ(MergeToolbarButton::help(conflicting), QStringLiteral("Resolve the merge conflicts first"));
    PullRequest none = pr(QStringLiteral("M"));
    // With no method to merge by, the button is disabled though its tooltip keeps the ordinary
    // text.
    none.mergeMethods.clear();
    const auto disabled = button(none);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(disabled->toolTip(), PlainText::toolTip(QStringLiteral("Merge this pull request")));
}

TEST_F(MergeTest, ChoosesTheDefaultOnlyWhenTheRepositoryAllowsIt)
{
    PullRequest shown = pr(QStringLiteral("M"));
    shown.mergeMethods = { MergeMethod::squash, MergeMethod::rebase };
    // The default, merge, is not among squash and rebase, so the first allowed method, squash, is
    // chosen. Once the default is rebase, it wins although it stands second in the list.
    shown.defaultMergeMethod = MergeMethod::merge;
    EXPECT_EQ(button(shown)->chosenMethod(), MergeMethod::squash);
    shown.defaultMergeMethod = MergeMethod::rebase;
    EXPECT_EQ(button(shown)->chosenMethod(), MergeMethod::rebase);
    shown.mergeMethods = { MergeMethod::rebase };
    const auto onlyRebase = button(shown);
    onlyRebase->openPopover();
    EXPECT_EQ(onlyRebase->popover()->mergeButton()->text(), QStringLiteral("Rebase and merge"));
    EXPECT_EQ(onlyRebase->popover()->methods()->buttons().size(), 1);
    EXPECT_EQ(onlyRebase->popover()->findChild<QLabel *>(QStringLiteral("headline"))->text(),
        QStringLiteral("Merge #12345 into main"));
}

class MergeMethodTest : public MergeTest, public ::testing::WithParamInterface<MergeMethod>
{
};

TEST_P(MergeMethodTest, MergesWithThePickedMethodAndClosesAfterTheRefresh)
{
    github.answer("PUT", path, FakeReply::json(QByteArray(R"({"merged":true})")));
    const auto merge = button(pr(QStringLiteral("M")));
    QTest::mouseClick(merge.get(), Qt::LeftButton);
    MergePopover *popover = merge->popover();
    ASSERT_NE(popover, nullptr);
    // The method buttons' ids in their group are the enum's values, so the parameter finds its
    // button directly.
    popover->methods()->button(int(GetParam()))->click();
    EXPECT_EQ(popover->mergeButton()->text(), MergeMethods::title(GetParam()));
    const qsizetype searches = github.searchCount();
    QTest::keyClick(popover, Qt::Key_Return);
    // Checked without a wait after the key press: the merge must mark itself busy at once, not
    // when the reply arrives.
    EXPECT_TRUE(merge->busy());
    EXPECT_FALSE(popover->mergeButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !merge->busy(); }));
    EXPECT_EQ(githubServer.requests("PUT", path).first().json().value(u"merge_method").toString(),
        MergeMethods::id(GetParam()).toLower());
    // Compared without a further wait, so the button has to stay busy until the refresh has sent
    // its search.
    EXPECT_EQ(github.searchCount(), searches + 1);
    // The popover may close a little after the busy state ends, hence a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return merge->popover() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Methods, MergeMethodTest,
    ::testing::Values(MergeMethod::merge, MergeMethod::squash, MergeMethod::rebase),
    [](const auto &info) { return MergeMethods::id(info.param).toStdString(); });

TEST_F(MergeTest, ARefusalShowsGitHubsMessageAndKeepsItAcrossReopening)
{
    github.fail("PUT", path, 405, "Pull Request is not mergeable");
    const auto merge = button(pr(QStringLiteral("M")));
    merge->openPopover();
    const qsizetype searches = github.searchCount();
    QTest::mouseClick(merge->popover()->mergeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !merge->busy(); }));
    EXPECT_EQ(merge->error(), QStringLiteral("GitHub returned 405: Pull Request is not mergeable"));
    // The button and the popover report the same error; the button's copy is what a reopened
    // popover is checked against below.
    EXPECT_EQ(*merge->popover()->status()->error(), *merge->error());
    EXPECT_EQ(github.searchCount(), searches);
    EXPECT_TRUE(model->dashboard()->mine.size() == 1);

    QTest::keyClick(merge->popover(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return merge->popover() == nullptr; }));
    merge->openPopover();
    EXPECT_EQ(merge->popover()->status()->error(), merge->error());
}

TEST_F(MergeTest, TheMergeCommandOpensThePopoverOnANewRequestOnly)
{
    // This request is older than the button, which must not act on it when it is made.
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::merge));
    const auto merge = button(pr(QStringLiteral("M")));
    EXPECT_EQ(merge->popover(), nullptr);
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::approve));
    EXPECT_EQ(merge->popover(), nullptr);
    // The same command as the first one, but made anew while the button exists, so it counts.
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::merge));
    ASSERT_NE(merge->popover(), nullptr);
    EXPECT_TRUE(merge->popover()->isVisible());
}

TEST_F(MergeTest, CancelDuringAMergeClosesThePopoverAndTheMergeStillRefreshes)
{
    github.answer("PUT", path, FakeReply::json(QByteArray(R"({"merged":true})")).hold());
    const auto merge = button(pr(QStringLiteral("M")));
    merge->openPopover();
    const qsizetype searches = github.searchCount();
    QTest::mouseClick(merge->popover()->mergeButton(), Qt::LeftButton);
    // Cancelling before the request has reached the server would test something else, so wait
    // until the reply is held.
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    QTest::mouseClick(merge->popover()->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return merge->popover() == nullptr; }));
    // The busy state belongs to the button and outlives the popover; the merge is still waiting
    // for its reply.
    EXPECT_TRUE(merge->busy());
    githubServer.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !merge->busy(); }));
    EXPECT_EQ(merge->error(), std::nullopt);
    EXPECT_EQ(github.searchCount(), searches + 1);
}
