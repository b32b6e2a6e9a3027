/*
 * Drives a ReviewWindow over a model fed by the fake GitHub and checks what the window shows.
 * Selection, loading and errors in the model decide between a detail pane, an empty state and the
 * sidebar's banner. Replies and cached data are set up before the model is made, because its first
 * load starts without a further call from the test. Menu entries and key presses go the other way,
 * from the window into the model.
 */
#include "appmodel.h"
#include "commandholdmonitor.h"
#include "emptystate.h"
#include "lastupdate.h"
#include "refresherrorbanner.h"
#include "reviewwindow.h"
#include "shortcuthintspanel.h"
#include "sidebar.h"
#include "uitest.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

class WindowTest : public UiTest
{
protected:
    // Finds an entry by its exact title, or gives nullptr when the menu has none.
    QAction *action(QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
};

TEST_F(WindowTest, TheDetailColumnShowsTheSelectedPullRequestOrAnEmptyState)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    EXPECT_EQ(window.windowTitle(), u"Pull Requests"_qs);
    EXPECT_EQ(window.size(), QSize(1340, 860));
    QStringList made;
    // Stands in for the real pane and notes each pull request it is asked for, so the test can
    // count how often panes are made. The parent owns the widget.
    window.setDetailPaneFactory([&made](AppModel *, const PullRequest &pr, QWidget *parent) {
        made << pr.id;
        return new QWidget(parent);
    });
    m.setSelection(u"PR_r2"_qs);
    EXPECT_EQ(window.shownID(), u"PR_r2"_qs);
    TestSupport::runTask(m.refresh()); // the same pull request keeps its pane
    m.setSelection(u"PR_m1"_qs);
    // Looks at the last two only, so a pane made for an earlier selection does not matter.
    EXPECT_EQ(made.mid(made.size() - 2), (QStringList { u"PR_r2"_qs, u"PR_m1"_qs }));
    const qsizetype count = made.size();
    TestSupport::runTask(m.refresh());
    // An unchanged count after a refresh is the proof that the pane was kept and not built anew.
    EXPECT_EQ(made.size(), count);

    // An id that the dashboard does not hold removes the pane and brings back the empty state.
    m.setSelection(u"PR_gone"_qs);
    EXPECT_EQ(window.detailPane(), nullptr);
    EXPECT_EQ(window.emptyState()->title(), u"Select a pull request"_qs);
}

TEST_F(WindowTest, WithoutADashboardTheErrorIsShown)
{
    // No dashboard is cached here, so the failed load leaves nothing to show but the error.
    github.setSearchReply(TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502));
    AppModel &m = startedModel();
    ReviewWindow window(&m);
    ASSERT_TRUE(m.error().has_value());
    EXPECT_EQ(window.emptyState()->title(), u"Can't reach GitHub"_qs);
    EXPECT_EQ(window.emptyState()->description(), *m.error());
}

TEST_F(WindowTest, WhileTheFirstLoadRunsTheWindowSaysSo)
{
    // Must come before the model is made, or the first load could finish before the window is
    // looked at.
    github.holdSearches(true);
    AppModel &m = makeModel();
    ReviewWindow window(&m);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m.isRefreshing(); }));
    EXPECT_EQ(window.emptyState()->title(), u"Loading pull requests…"_qs);
    // Two steps: new searches are no longer held, and those already waiting get their answer.
    github.holdSearches(false);
    githubServer.releaseHeld();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !m.isRefreshing(); }));
    m.setSelection(u"PR_gone"_qs);
    EXPECT_EQ(window.emptyState()->title(), u"Select a pull request"_qs);
}

TEST_F(WindowTest, AFailedRefreshOverACachedDashboardShowsAtTheSidebarsTopUntilOneSucceeds)
{
    const Date synced = world->now.addingSeconds(-600);
    // Each search fails in the first half, so the pull request shown there can only come from this
    // cache.
    cacheDashboard(u"me"_qs, { minePR(u"M"_qs, 1) }, {}, synced);
    github.setSearchReply(TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502));
    AppModel &m = makeModel();
    ReviewWindow window(&m);
    window.show();
    auto *banner = window.sidebar()->findChild<RefreshErrorBanner *>();
    ASSERT_NE(banner, nullptr);
    // Waits for both: the error has to be there and the refresh has to be over.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m.error().has_value() && !m.isRefreshing(); }));
    ASSERT_TRUE(m.dashboard().has_value());
    EXPECT_EQ(window.shownID(), u"M"_qs);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), *m.error());
    EXPECT_EQ(banner->lastUpdate(), LastUpdate::text(synced, m.now()));
    // Checks the text itself besides the helper that makes it. The cached time is 600 seconds
    // back, so at 12:00 the banner would say 11:50, in local time.
    EXPECT_EQ(
        banner->lastUpdate(), u"Last updated at "_qs + synced.toDateTime().toLocalTime().time().toString(u"HH:mm"_qs));
    EXPECT_LT(banner->geometry().bottom(), window.sidebar()->searchField()->geometry().top());

    // Takes back the forced failure, so that the dashboard set next is served.
    github.setSearchReply(std::nullopt);
    github.setDashboard(u"me"_qs, { minePR(u"M"_qs, 1) }, {});
    TestSupport::runTask(m.refresh());
    EXPECT_FALSE(m.error().has_value());
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(WindowTest, PullRequestMenuFollowsWhatCanBePerformed)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    QMenu *menu = window.pullRequestMenu();
    EXPECT_EQ(menu->title(), u"Pull Request"_qs);
    const QList<std::pair<PRShortcut, QKeySequence>> keys { { PRShortcut::approve, QKeySequence(u"Ctrl+Shift+A"_qs) },
        { PRShortcut::merge, QKeySequence(u"Ctrl+Shift+M"_qs) },
        { PRShortcut::reviewers, QKeySequence(u"Ctrl+Shift+R"_qs) } };
    // The ids differ in what they allow, and the last is unknown. One menu is used throughout, so
    // its entries must follow each change of selection.
    for (const QString &id : { u"PR_r1"_qs, u"PR_m1"_qs, u"PR_m4"_qs, u"PR_none"_qs }) {
        m.setSelection(id);
        for (const auto &[shortcut, sequence] : keys) {
            QAction *item = action(menu, PRShortcuts::title(shortcut));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->shortcut(), sequence);
            EXPECT_EQ(item->isEnabled(), m.canPerform(shortcut)) << id.toStdString();
        }
    }
    m.setSelection(u"PR_r1"_qs);
    // Fixed expectations, as the loop above would also pass if menu and model were wrong in the
    // same way.
    EXPECT_TRUE(action(menu, u"Approve"_qs)->isEnabled());
    EXPECT_FALSE(action(menu, u"Merge"_qs)->isEnabled());
    action(menu, u"Approve"_qs)->trigger();
    ASSERT_TRUE(m.shortcutRequest().has_value());
    const QUuid first = m.shortcutRequest()->id;
    action(menu, u"Approve"_qs)->trigger();
    // Asking for the same shortcut again makes a request with a new id, which lets a repeat be
    // told from the first one.
    EXPECT_NE(m.shortcutRequest()->id, first);
    EXPECT_EQ(m.shortcutRequest()->shortcut, PRShortcut::approve);
}

TEST_F(WindowTest, RefreshReachesGitHub)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    // Taken before the trigger, since the sample model has already searched.
    const qsizetype before = github.searchCount();
    QAction *refresh = action(window.viewMenu(), u"Refresh"_qs);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->shortcut(), QKeySequence(u"Ctrl+R"_qs));
    refresh->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > before && !m.isRefreshing(); }));
}

TEST_F(WindowTest, HoldingCtrlAloneShowsTheHints)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    window.show();
    CommandHoldMonitor *hold = window.commandHold();
    ASSERT_TRUE(hold->started());
    // Shortens the hold so that the test need not sit out the normal delay.
    hold->setHoldDelay(std::chrono::milliseconds(40));

    QTest::keyPress(&window, Qt::Key_Control);
    EXPECT_TRUE(hold->timing());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hold->showing(); }));
    EXPECT_TRUE(window.hints()->isVisible());
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ControlModifier); // another modifier keeps it
    EXPECT_TRUE(hold->showing());
    // An ordinary key turns the hold into a shortcut and ends the hints, unlike the Shift press
    // before it.
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(hold->showing());
    // The monitor changes at once, but the panel may take a moment to disappear.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !window.hints()->isVisible(); }));
    // The modifiers passed with a release are those held just before it, so Shift is still among
    // them.
    QTest::keyRelease(&window, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(hold->timing()); // Ctrl alone again: a new wait
    QTest::keyRelease(&window, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(hold->timing());

    // Shift while waiting cancels the wait.
    QTest::keyPress(&window, Qt::Key_Control);
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ControlModifier);
    // Shift counts differently by phase: during the wait it cancels, while with the hints already
    // up it changes nothing.
    EXPECT_FALSE(hold->timing());
    QTest::keyRelease(&window, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(&window, Qt::Key_Control, Qt::ControlModifier);

    window.hide();
    // Hiding the window stops the monitor, and a Ctrl press after that no longer starts a wait.
    EXPECT_FALSE(hold->started());
    QTest::keyPress(&window, Qt::Key_Control);
    EXPECT_FALSE(hold->timing());
}

}
