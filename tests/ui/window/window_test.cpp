#include "activation.h"
#include "appmodel.h"
#include "columnsplitter.h"
#include "commandholdmonitor.h"
#include "emptystate.h"
#include "lastupdate.h"
#include "refresherrorbanner.h"
#include "reviewwindow.h"
#include "shortcuthintspanel.h"
#include "sidebar.h"
#include "sidebarlist.h"
#include "splitview.h"
#include "textstyle.h"
#include "uitest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

class WindowTest : public UiTest
{
protected:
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
    window.setDetailPaneFactory([&made](AppModel *, const PullRequest &pr, QWidget *parent) {
        made << pr.id;
        return new QWidget(parent);
    });
    m.setSelection(u"PR_r2"_qs);
    EXPECT_EQ(window.shownID(), u"PR_r2"_qs);
    TestSupport::runTask(m.refresh()); // the same pull request keeps its pane
    m.setSelection(u"PR_m1"_qs);
    EXPECT_EQ(made.mid(made.size() - 2), (QStringList { u"PR_r2"_qs, u"PR_m1"_qs }));
    const qsizetype count = made.size();
    TestSupport::runTask(m.refresh());
    EXPECT_EQ(made.size(), count);

    m.setSelection(u"PR_gone"_qs);
    EXPECT_EQ(window.detailPane(), nullptr);
    EXPECT_EQ(window.emptyState()->title(), u"Select a pull request"_qs);
}

TEST_F(WindowTest, WithoutADashboardTheErrorIsShown)
{
    github.setSearchReply(TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502));
    AppModel &m = startedModel();
    ReviewWindow window(&m);
    ASSERT_TRUE(m.error().has_value());
    EXPECT_EQ(window.emptyState()->title(), u"Can't reach GitHub"_qs);
    EXPECT_EQ(window.emptyState()->description(), *m.error());
}

TEST_F(WindowTest, WhileTheFirstLoadRunsTheWindowSaysSo)
{
    github.holdSearches(true);
    AppModel &m = makeModel();
    ReviewWindow window(&m);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m.isRefreshing(); }));
    EXPECT_EQ(window.emptyState()->title(), u"Loading pull requests…"_qs);
    github.holdSearches(false);
    githubServer.releaseHeld();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !m.isRefreshing(); }));
    m.setSelection(u"PR_gone"_qs);
    EXPECT_EQ(window.emptyState()->title(), u"Select a pull request"_qs);
}

TEST_F(WindowTest, AFailedRefreshOverACachedDashboardShowsUnderTheSidebarsListUntilOneSucceeds)
{
    const Date synced = world->now.addingSeconds(-600);
    cacheDashboard(u"me"_qs, { minePR(u"M"_qs, 1) }, {}, synced);
    github.setSearchReply(TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502));
    AppModel &m = makeModel();
    ReviewWindow window(&m);
    window.show();
    auto *banner = window.sidebar()->findChild<RefreshErrorBanner *>();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m.error().has_value() && !m.isRefreshing(); }));
    ASSERT_TRUE(m.dashboard().has_value());
    EXPECT_EQ(window.shownID(), u"M"_qs);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), *m.error());
    EXPECT_EQ(banner->lastUpdate(), LastUpdate::text(synced, m.now()));
    EXPECT_EQ(
        banner->lastUpdate(), u"Last updated at "_qs + synced.toDateTime().toLocalTime().time().toString(u"HH:mm"_qs));
    // Under the list, where its coming and going moves no row.
    EXPECT_GT(banner->mapTo(window.sidebar(), QPoint(0, 0)).y(), window.sidebar()->list()->geometry().bottom());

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
    EXPECT_TRUE(action(menu, u"Approve"_qs)->isEnabled());
    EXPECT_FALSE(action(menu, u"Merge"_qs)->isEnabled());
    action(menu, u"Approve"_qs)->trigger();
    ASSERT_TRUE(m.shortcutRequest().has_value());
    const QUuid first = m.shortcutRequest()->id;
    action(menu, u"Approve"_qs)->trigger();
    EXPECT_NE(m.shortcutRequest()->id, first);
    EXPECT_EQ(m.shortcutRequest()->shortcut, PRShortcut::approve);
}

TEST_F(WindowTest, RefreshReachesGitHub)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    const qsizetype before = github.searchCount();
    QAction *refresh = action(window.viewMenu(), u"Refresh"_qs);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->shortcut(), QKeySequence(u"Ctrl+R"_qs));
    refresh->trigger();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > before && !m.isRefreshing(); }));
}

// Keys as the window system hands them to the application: each event goes through Qt's own
// delivery (shortcuts, the focus widget, its parents), one event per key.
class Keyboard
{
public:
    explicit Keyboard(QWidget *window)
        : m_window(window->windowHandle())
    { }

    void press(int key, Qt::KeyboardModifiers modifiers = {}) { send(QEvent::KeyPress, key, modifiers); }
    void release(int key, Qt::KeyboardModifiers modifiers = {}) { send(QEvent::KeyRelease, key, modifiers); }

private:
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::simulateEvent(m_window, type == QEvent::KeyPress, key, modifiers, QString(), false);
    }

    QWindow *m_window;
};

// Shows the window and waits until it has the keyboard, with a short hold.
CommandHoldMonitor *shownWithShortHold(ReviewWindow &window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    CommandHoldMonitor *hold = window.commandHold();
    EXPECT_TRUE(hold->started());
    hold->setHoldDelay(std::chrono::milliseconds(40));
    return hold;
}

TEST_F(WindowTest, HoldingCtrlAloneShowsTheHints)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    CommandHoldMonitor *hold = shownWithShortHold(window);
    Keyboard keys(&window);

    keys.press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(hold->timing());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hold->showing(); }));
    EXPECT_TRUE(window.hints()->isVisible());
    keys.press(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier); // another modifier keeps it
    EXPECT_TRUE(hold->showing());
    keys.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(hold->showing());
    keys.release(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !window.hints()->isVisible(); }));
    keys.release(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(hold->timing()); // Ctrl alone again: a new wait
    keys.release(Qt::Key_Control);
    EXPECT_FALSE(hold->timing());

    // Shift while waiting cancels the wait; releasing it with Ctrl still held waits anew.
    keys.press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(hold->timing());
    keys.press(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(hold->timing());
    keys.release(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(hold->timing());
    keys.release(Qt::Key_Control);
    EXPECT_FALSE(hold->timing());

    window.hide();
    EXPECT_FALSE(hold->started());
    keys.press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(hold->timing());
}

// Qt builds consecutive key events at the same address: each is a key of its own.
TEST_F(WindowTest, KeyEventsAtOneAddressAreToldApartByWhatTheyAre)
{
    QWidget target;
    CommandHoldMonitor hold;
    hold.start();
    std::optional<QKeyEvent> slot; // every event below lives at this one address
    const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        slot.emplace(type, key, modifiers);
        QApplication::sendEvent(&target, &*slot);
        slot.reset();
    };
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(hold.timing());
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(hold.timing());
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(hold.timing());
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(hold.timing());
}

TEST_F(WindowTest, TheHintsLieOverTheSplitViewAndTakeNoSpace)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    CommandHoldMonitor *hold = shownWithShortHold(window);
    QSplitter *splitter = window.splitter();
    const QList<int> sizes = splitter->sizes();
    const QRect sidebar = window.sidebar()->geometry();
    ASSERT_EQ(splitter->count(), 2);

    Keyboard keys(&window);
    keys.press(Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hold->showing() && window.hints()->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->sizes(), sizes);
    EXPECT_EQ(window.sidebar()->geometry(), sidebar);
    EXPECT_EQ(window.hints()->parentWidget(), window.splitView());
    const auto atCorner = [&] {
        const QRect view = window.splitView()->rect();
        const QRect hints = window.hints()->geometry();
        return hints.right() == view.right() - 20 && hints.bottom() == view.bottom() - 20;
    };
    EXPECT_TRUE(atCorner());
    const QSize before = window.splitView()->size();
    window.resize(window.width() - 150, window.height() - 100);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window.splitView()->size() != before; }));
    EXPECT_TRUE(atCorner());
    EXPECT_EQ(splitter->count(), 2);
    keys.release(Qt::Key_Control);
    EXPECT_FALSE(hold->showing());
}

// A shortcut opens a popover: the hints never come up over it, and a popover that opens or
// closes while they show takes them away.
TEST_F(WindowTest, TheHintsNeverShowOverAPopover)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    CommandHoldMonitor *hold = shownWithShortHold(window);
    Keyboard keys(&window);
    QWidget popover(&window, Qt::Popup);
    popover.resize(200, 120);

    // Ctrl+Shift+A opens the popover; Shift comes up first, Ctrl stays down.
    keys.press(Qt::Key_Control, Qt::ControlModifier);
    keys.press(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    keys.press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    popover.show();
    keys.release(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    keys.release(Qt::Key_Shift, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !hold->timing(); }));
    EXPECT_FALSE(hold->showing());
    // Closing the popover by a click leaves no hints behind.
    popover.hide();
    EXPECT_FALSE(hold->showing());
    EXPECT_FALSE(hold->timing());
    keys.release(Qt::Key_Control);

    // Hints showing: a popover that opens hides them.
    keys.press(Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hold->showing(); }));
    popover.show();
    EXPECT_FALSE(hold->showing());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !window.hints()->isVisible(); }));
    popover.hide();
    keys.release(Qt::Key_Control);
}

// The monitor is the window's child and goes after the window's own part of the destruction:
// it must tell that window nothing then.
TEST_F(WindowTest, ClosingTheWindowWhileTheHintsShowReachesNothingOfIt)
{
    AppModel &m = sampleModel();
    auto *window = new ReviewWindow(&m);
    CommandHoldMonitor *hold = shownWithShortHold(*window);
    Keyboard keys(window);
    keys.press(Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return hold->showing(); }));
    int reached = 0;
    QObject::connect(hold, &CommandHoldMonitor::showingChanged, window, [&] { ++reached; });
    delete window;
    EXPECT_EQ(reached, 0);
}

// Every title stands whole on one line beside its "Ctrl" "Shift" caps.
TEST_F(WindowTest, EveryHintTitleFitsOnOneLine)
{
    AppModel &m = sampleModel();
    ShortcutHintsPanel panel(&m);
    panel.resize(panel.sizeHint());
    EXPECT_GE(panel.width(), 250);
    const QFontMetrics body(TextStyle::font(TextStyle::Style::body));
    for (const PRShortcut shortcut : EnumCases<PRShortcut>::all) {
        const QRect title = panel.titleArea(shortcut);
        EXPECT_GE(title.width(), body.horizontalAdvance(PRShortcuts::title(shortcut)))
            << PRShortcuts::title(shortcut).toStdString();
        EXPECT_GE(title.left(), 16);
    }
}

// The window asks for 1340 × 860 where the screen has room; on a smaller screen (the test's is
// 800 × 800) it opens, and comes back after it was closed larger, inside the screen's available
// area, its frame included, and its minimum fits there too.
TEST_F(WindowTest, TheWindowFitsItsScreenWhenItShowsAndWhenItComesBack)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m);
    const QRect available = window.screen()->availableGeometry();
    ASSERT_LT(available.width(), 1340);
    const auto expectFits = [&](const char *when) {
        EXPECT_LE(window.frameGeometry().width(), available.width()) << when;
        EXPECT_LE(window.frameGeometry().height(), available.height()) << when;
        EXPECT_LE(window.minimumWidth(), window.width()) << when;
        EXPECT_LE(window.minimumHeight(), window.height()) << when;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    expectFits("at the first show");
    EXPECT_GE(window.frameGeometry().width(), available.width() - 16); // as large as the screen allows

    window.hide();
    window.resize(1340, 860);
    window.show();
    expectFits("shown again");
}

// The sidebar gives way where both columns do not fit (a tiling compositor's narrow tile), and
// comes back where they do; the window's minimum is then what the detail column needs.
TEST_F(WindowTest, TheSidebarGivesWayWhereBothColumnsDoNotFit)
{
    AppModel &m = sampleModel();
    ReviewWindow window(&m, [](AppModel *, const PullRequest &, QWidget *parent) {
        auto *pane = new QWidget(parent);
        pane->setMinimumWidth(591);
        return pane;
    });
    m.setSelection(u"PR_r1"_qs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LT(window.minimumWidth(), 640);
    for (const auto &[width, shown] : { std::pair { 1200, true }, std::pair { 640, false }, std::pair { 900, true } }) {
        // The size a compositor gives, whatever the window's minimum.
        window.windowHandle()->resize(width, 720);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return window.width() == width; })) << width;
        EXPECT_EQ(window.splitter()->sidebarShown(), shown) << width;
        EXPECT_EQ(window.sidebar()->isVisible(), shown) << width;
        if (shown) {
            EXPECT_GE(window.sidebar()->width(), 280) << width;
        }
        EXPECT_GE(window.detailPane()->width(), 591) << width;
        EXPECT_LE(window.detailPane()->mapTo(&window, QPoint(window.detailPane()->width(), 0)).x(), width) << width;
    }
}

// The time of the launcher's action, at the end of an X11 startup id.
TEST(Activation, AStartupIdCarriesItsLaunchersTime)
{
    const QList<std::pair<QByteArray, std::optional<quint32>>> cases {
        { "xdg-launch-1234-host-nimbrel_TIME5678", 5678 },
        { "a_TIME12_TIME34", 34 },
        { "edge_TIME4294967295", 4294967295U },
        { "edge_TIME4294967296", std::nullopt }, // no 32-bit time
        { "launcher_TIME0", std::nullopt }, // no time at all
        { "launcher_TIMEsoon", std::nullopt },
        { "launcher_TIME", std::nullopt },
        { "no-time-given", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[id, time] : cases)
        EXPECT_EQ(Activation::launchTime(id), time) << id.constData();
}

}
