/*
 * Checks the tray's menu and picture, the hand-over between two starts, the box for a failed
 * update check, and the assembled shell. The first groups call their subject directly; the shell
 * tests take the sample model, fill Shell::Options with small callbacks, build a Shell on both and
 * call start(). What a start brings (the detail pane, the tray or the window's own menu) arrives
 * later through events, so these tests wait on a condition before they look. The options'
 * callbacks write to locals by reference, so those locals are declared before the shell and
 * outlive it.
 */
#include "appmodel.h"
#include "emptystate.h"
#include "panelplacement.h"
#include "reviewwindow.h"
#include "shell.h"
#include "singleinstance.h"
#include "trayimage.h"
#include "traymenu.h"
#include "uitest.h"
#include "updateprompt.h"
#include "viewfactories.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <map>
#include <thread>

namespace {

// Turns a menu into plain texts with "-" for a separator, so that one comparison covers the
// entries, their order and their grouping. QMenu::actions() also returns hidden actions, so an
// entry that is merely invisible would still be listed.
QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (const QAction *action : menu.actions())
        out << (action->isSeparator() ? u"-"_qs : action->text());
    return out;
}

// Both menus are filled from one TrayMenuActions: the update entry depends on whether
// checkForUpdates holds a callback, so setting it between the two calls is the whole difference.
// The settings and quit actions are the caller's and end up in both menus.
TEST(TrayMenu, SixEntriesWithoutAnUpdaterAndSevenWithOne)
{
    QObject context;
    QAction settings(u"Settings…"_qs);
    QAction quit(u"Quit Nimbrel"_qs);
    QMenu plain;
    TrayMenuActions actions;
    actions.settings = &settings;
    actions.quit = &quit;
    TrayMenu::fill(&plain, actions, &context);
    EXPECT_EQ(titles(plain),
        (QStringList {
            u"Refresh"_qs, u"Open Review Window"_qs, u"-"_qs, u"Settings…"_qs, u"-"_qs, u"Quit Nimbrel"_qs }));
    // Counts calls of the callback. It is captured by reference, so it must outlive the menu that
    // may trigger it.
    int checks = 0;
    QMenu updating;
    actions.checkForUpdates = [&checks] { ++checks; };
    TrayMenu::fill(&updating, actions, &context);
    EXPECT_EQ(titles(updating),
        (QStringList { u"Refresh"_qs, u"Open Review Window"_qs, u"-"_qs, u"Settings…"_qs, u"Check for Updates…"_qs,
            u"-"_qs, u"Quit Nimbrel"_qs }));
    // Positions count separators: Refresh 0, Open Review Window 1, "-" 2, Settings 3, so the
    // update entry is at 4.
    updating.actions().at(4)->trigger();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(plain.actions().at(0)->shortcut(), QKeySequence(u"Ctrl+R"_qs));
    // The application's own actions, as they are (their keys are theirs).
    EXPECT_EQ(plain.actions().at(3), &settings);
    EXPECT_EQ(plain.actions().at(5), &quit);
}

// The picture's width follows the number of digits, not which digits they are, so a tray icon does
// not jitter while the count goes from 1 to 9.
TEST(TrayImage, TheCountWidensThePictureOnlyWithMoreDigits)
{
    const QImage none = TrayImage::make(0, Qt::black);
    const QImage one = TrayImage::make(1, Qt::black);
    const QImage nine = TrayImage::make(9, Qt::black);
    const QImage many = TrayImage::make(128, Qt::black);
    // A null and an empty QString compare equal, so either passes for a count of zero. Other
    // counts begin with a space, which parts the number from the symbol.
    EXPECT_EQ(TrayImage::text(0), QString());
    EXPECT_EQ(TrayImage::text(1), u" 1"_qs);
    EXPECT_EQ(TrayImage::text(128), u" 128"_qs);
    EXPECT_EQ(none.width(), none.height()); // the symbol alone
    EXPECT_GT(one.width(), none.width());
    // Equal widths for 1 and 9, and for 100 and 128 below, hold only if narrow digits take as much
    // room as wide ones.
    EXPECT_EQ(one.width(), nine.width());
    EXPECT_GT(many.width(), one.width());
    EXPECT_EQ(TrayImage::make(100, Qt::black).width(), many.width());
    // Something is drawn.
    bool inked = false;
    // Both loop conditions test the flag, so the search ends at the first pixel that is not fully
    // transparent.
    for (int x = 0; x < many.width() && !inked; ++x)
        for (int y = 0; y < many.height() && !inked; ++y)
            inked = qAlpha(many.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

// A panel's colours are not the application's: in either palette's text colour, the picture
// stands out from a dark panel and from a light one.
TEST(TrayImage, ReadsOnDarkAndOnLightPanels)
{
    for (const QColor &text : { QColor(Qt::black), QColor(Qt::white) }) {
        const QImage picture = TrayImage::make(12, text, 2.0);
        for (const QColor &panel : { QColor(0x10, 0x10, 0x10), QColor(0x80, 0x80, 0x80), QColor(0xf2, 0xf2, 0xf2) }) {
            // The panel colour is opaque, so after drawing, each pixel is the blend a user would
            // see, and its lightness can be compared with the panel's.
            QImage onPanel(picture.size(), QImage::Format_ARGB32_Premultiplied);
            onPanel.fill(panel);
            // The painter is a temporary: it ends with this statement, which finishes the painting
            // before the pixels are read below.
            QPainter(&onPanel).drawImage(0, 0, picture);
            int standingOut = 0;
            for (int y = 0; y < onPanel.height(); ++y) {
                // Adds 1 for a pixel whose lightness (0 to 255) differs from the panel's by more
                // than 100. On the middle grey, 128, that means below 28 or above 228; on the dark
                // panel, 16, it means above 116.
                for (int x = 0; x < onPanel.width(); ++x)
                    standingOut += std::abs(onPanel.pixelColor(x, y).lightness() - panel.lightness()) > 100;
            }
            // More than a fiftieth of the area must stand out: a picture of 50 × 40 has 2000
            // pixels and needs at least 41. A few stray edge pixels therefore do not pass.
            EXPECT_GT(standingOut, onPanel.width() * onPanel.height() / 50)
                << qPrintable(text.name()) << " on " << qPrintable(panel.name());
        }
    }
}

// The hand-over runs on a thread of its own, which leaves this one free to handle the first
// instance's events while it waits for the signal.
TEST(SingleInstance, ASecondStartHandsOverToTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"nimbrel.sock"_qs);
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // Written by the second thread and read here only after join(), which orders the two accesses;
    // no atomic is needed.
    bool handedOver = false;
    std::thread second([&] { handedOver = SingleInstance(path).handOver(); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown.size() == 1; }));
    second.join();
    EXPECT_TRUE(handedOver);

    // Nothing listens at this other path, so the hand-over has to report failure.
    SingleInstance nobody(dir.filePath(u"other.sock"_qs));
    EXPECT_FALSE(nobody.handOver());
}

// The view over the updater: a check that fails shows what failed in a warning that leaves the
// caller running (it is shown, not executed).
TEST(UpdatePrompt, AFailedCheckShowsWhatFailed)
{
    // A port that refuses connections: the system picks a free one for the server, and the inner
    // scope closes the server again while the number is kept.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QUrl feed(u"http://127.0.0.1:"_qs + QString::number(closedPort) + u"/feed.json"_qs);
    Updater updater(Updater::Key { QByteArray(32, 'k'), feed });
    // Made before the check starts, so that the prompt is already there when the result is
    // signalled.
    UpdatePrompt prompt(&updater);
    QSignalSpy checked(&updater, &Updater::checked);
    updater.checkForUpdates();
    ASSERT_TRUE(checked.wait(10000));
    // The signal's second argument carries the failure text. Only its beginning is compared, since
    // the rest is the reason for the failed connection, which may be worded differently from
    // system to system.
    EXPECT_TRUE(
        checked.first().at(1).toString().startsWith(u"The update feed could not be downloaded from 127.0.0.1: "_qs))
        << qPrintable(checked.first().at(1).toString());
    // The box is looked up among the top-level widgets by object name and must be visible. The
    // cast leaves null if a widget of that name is not a message box, and the assertion below
    // catches that.
    QMessageBox *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"updateFailure"_qs && widget->isVisible())
            shown = qobject_cast<QMessageBox *>(widget);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), u"Nimbrel couldn't check for updates."_qs);
    EXPECT_EQ(shown->informativeText(), checked.first().at(1).toString());
    shown->close();
    // Deferred deletions otherwise wait for an event loop. Sending them here removes a box that
    // deletes itself on closing before another test looks through the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adds nothing to UiTest; it gives these tests a suite name of their own while they use its sample
// model, github and world.
class ShellTest : public UiTest
{
};

TEST_F(ShellTest, TheSelectedPullRequestsPaneComesRightAfterTheWindowsFirstFrame)
{
    AppModel &m = sampleModel();
    ASSERT_TRUE(m.dashboard() && !m.dashboard()->toReview.isEmpty());
    // Starts from no selection, so that the selection made after the shell exists is a real change
    // that the shell has to follow.
    m.setSelection(std::nullopt);
    Shell::Options options { nullptr, std::chrono::milliseconds(0) };
    // A plain label is enough as a pane, because the test is about when it is made and for which
    // pull request, not about what it shows.
    options.detailPane
        = [](AppModel *, const PullRequest &pr, QWidget *parent) { return new QLabel(pr.title, parent); };
    Shell shell(&m, options);
    // As at a start, the cached dashboard selects a pull request before the window shows: the
    // rows are painted first, and the pane is made once a frame has been drawn.
    m.setSelection(m.dashboard()->toReview.first().id);
    // No event has been handled since the selection, so a pane here would mean it was made at
    // once, ahead of the first frame.
    EXPECT_EQ(shell.window()->detailPane(), nullptr);
    shell.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const QWidget *pane = shell.window()->detailPane();
        return pane && pane->isVisible();
    }));
    EXPECT_EQ(shell.window()->shownID(), m.selection());
}

TEST_F(ShellTest, WithoutATrayTheWindowShowsAndCarriesTheTrayEntries)
{
    AppModel &m = sampleModel();
    int panels = 0;
    // Receives the rectangle the shell hands over when it asks for the panel; the placement checks
    // below start from it.
    QRect anchor;
    Shell::Options options { nullptr, std::chrono::milliseconds(0) };
    options.showDashboardPanel = [&](QRect place) {
        ++panels;
        anchor = place;
    };
    Shell shell(&m, options);
    shell.start();
    // The desktop is asked for a tray once the window has drawn its first frame.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shell.window()->applicationMenu()->menuAction()->isVisible(); }));
    EXPECT_EQ(shell.tray(), nullptr);
    EXPECT_TRUE(shell.window()->isVisible());
    // With no tray icon to bring the window back, closing the last window has to end the
    // application.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(shell.window()->applicationMenu()->menuAction()->isVisible());
    auto windowTitles = titles(*shell.window()->applicationMenu());
    ASSERT_FALSE(windowTitles.isEmpty());
    // Removing the extra first entry leaves exactly what the tray menu holds, so the two lists can
    // be compared whole. The six are the entries of a menu without an updater, separators
    // included.
    EXPECT_EQ(windowTitles.takeFirst(), QStringLiteral("Show Dashboard"));
    EXPECT_EQ(windowTitles, titles(*shell.trayMenu()));
    EXPECT_EQ(shell.trayMenu()->actions().size(), 6);

    // Without a tray the dashboard panel opens from the window's menu, under that menu's title.
    shell.window()->applicationMenu()->actions().at(0)->trigger();
    EXPECT_EQ(panels, 1);
    const QMenuBar *bar = shell.window()->menuBar();
    const QRect title = bar->actionGeometry(shell.window()->applicationMenu()->menuAction());
    const QPoint titleCentre = bar->mapToGlobal(title.center());
    // The placement functions take the screen as an argument, so a chosen 1600 × 1000 rectangle
    // keeps the result independent of the display the test runs on.
    const QRect screen(0, 0, 1600, 1000);
    // Far from the menu's title, so that a panel placed by the pointer instead of the anchor would
    // miss the title's centre.
    const QPoint pointerElsewhere(1500, 900);
    // However tall the panel would be, it stays under the menu bar and inside the screen.
    for (const int height : { 300, 2000 }) {
        // The height is cut to the room there is before placing: 2000 cannot fit a screen 1000
        // high, while 300 is kept if the room allows it.
        const int fits = std::min(height, PanelPlacement::room(anchor, pointerElsewhere, screen));
        const QRect panel = PanelPlacement::place(anchor, pointerElsewhere, QSize(420, fits), screen);
        // The bar's last pixel row is its height minus one, and the panel's top must lie strictly
        // below it.
        EXPECT_GT(panel.top(), bar->mapToGlobal(QPoint(0, bar->height() - 1)).y()) << height;
        EXPECT_LE(panel.left(), titleCentre.x()) << height;
        EXPECT_GE(panel.right(), titleCentre.x()) << height;
        EXPECT_TRUE(screen.contains(panel)) << height;
    }

    // Taken before the trigger, since the shell's start may have searched already; a higher count
    // and a finished refresh together show that this entry did the work.
    const qsizetype before = github.searchCount();
    shell.trayMenu()->actions().at(0)->trigger(); // Refresh
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > before && !m.isRefreshing(); }));
    // Hidden first, so that the entry has a window to bring back.
    shell.window()->hide();
    shell.trayMenu()->actions().at(1)->trigger(); // Open Review Window
    EXPECT_EQ(world->windowPresented, 1);
}

// The title names the pull request the window shows; once that one is closed and the column
// goes back to its empty state, the title is the window's own again.
TEST_F(ShellTest, ClosingTheShownPullRequestGivesTheWindowItsOwnTitleBack)
{
    AppModel &m = sampleModel();
    const FakePR shown = SampleDashboard::mine().first();
    Shell::Options options { nullptr, std::chrono::milliseconds(0) };
    options.detailPane = ViewFactories::detailPane();
    Shell shell(&m, options);
    m.setSelection(shown.id);
    shell.start();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return shell.window()->windowTitle().contains(u" #"_qs + QString::number(shown.number)); }));

    // The answer must be in place before close() sends its PATCH to the pull request's path. An
    // empty JSON object is enough of a body here.
    github.answer("PATCH", FakeGitHub::pullPath(shown), TestSupport::FakeReply::json(QByteArray("{}")));
    TestSupport::runTask(m.close({ shown.toPullRequest() }));
    // If the model still held the pull request, the title checks below would say nothing about a
    // closed one.
    ASSERT_FALSE(m.pr(shown.id).has_value());
    EXPECT_EQ(shell.window()->emptyState()->title(), u"Select a pull request"_qs);
    EXPECT_EQ(shell.window()->windowTitle(), u"Pull Requests"_qs);
}

// A key that the review window answers, and how its effect shows.
struct WindowKey
{
    // Serves both as the trace label and as the key into the map of expected effects below, so a
    // new row here needs an entry of the same name there.
    const char *name;
    QKeySequence keys;
    // The pull request selected when the key is pressed (some keys act on it).
    QString selected;
};

// Every key the README lists works in the review window, whether a tray took the window's
// "Nimbrel" menu (and its entries) or not.
TEST_F(ShellTest, EveryListedKeyWorksInTheWindowWithATrayAndWithout)
{
    const WindowKey keys[] {
        { "refresh", QKeySequence(u"Ctrl+R"_qs), u"PR_r1"_qs },
        { "approve", QKeySequence(u"Ctrl+Shift+A"_qs), u"PR_r1"_qs },
        { "merge", QKeySequence(u"Ctrl+Shift+M"_qs), u"PR_m1"_qs },
        { "reviewers", QKeySequence(u"Ctrl+Shift+R"_qs), u"PR_r1"_qs },
        { "settings", QKeySequence(u"Ctrl+,"_qs), u"PR_r1"_qs },
        { "quit", QKeySequence(u"Ctrl+Q"_qs), u"PR_r1"_qs },
    };
    AppModel &m = sampleModel();
    // Both rounds share one model, but each has its own shell, destroyed at the end of the round.
    for (const bool withTray : { false, true }) {
        SCOPED_TRACE(withTray ? "with a tray" : "without a tray");
        int settings = 0;
        Shell::Options options { nullptr, std::chrono::milliseconds(0) };
        options.showSettings = [&settings] { ++settings; };
        options.trayAvailable = [withTray] { return withTray; };
        Shell shell(&m, options);
        QSignalSpy quits(shell.quitAction(), &QAction::triggered);
        ReviewWindow *window = shell.window();
        shell.start();
        // Qt matches shortcuts against the active window, so the keys may be sent only once the
        // window is active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The sign that the start has settled differs: a tray object in one round, the window's
        // own menu in the other.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return withTray ? shell.tray() != nullptr : window->applicationMenu()->menuAction()->isVisible(); }));
        EXPECT_EQ(window->applicationMenu()->menuAction()->isVisible(), !withTray);

        for (const WindowKey &key : keys) {
            SCOPED_TRACE(key.name);
            m.setSelection(key.selected);
            // These four values are the state before the key. The model and the counters carry
            // over from key to key, so an effect is judged by its change, never by its absolute
            // value.
            const qsizetype searches = github.searchCount();
            const std::optional<ShortcutRequest> request = m.shortcutRequest();
            const int settingsBefore = settings;
            const qsizetype quitsBefore = quits.size();
            QTest::keySequence(window, key.keys);
            // A request left by an earlier key does not count: after "approve", the press of
            // "merge" must bring a request that differs from the old one and names merge.
            const auto asked = [&](PRShortcut shortcut) {
                return m.shortcutRequest() && m.shortcutRequest() != request
                    && m.shortcutRequest()->shortcut == shortcut;
            };
            // Built anew for each key, because the conditions capture that key's starting values
            // by reference. The lookup below uses at(), which throws for a name that has no
            // condition.
            const std::map<std::string, std::function<bool()>> happened {
                { "refresh", [&] { return github.searchCount() > searches && !m.isRefreshing(); } },
                { "approve", [&] { return asked(PRShortcut::approve); } },
                { "merge", [&] { return asked(PRShortcut::merge); } },
                { "reviewers", [&] { return asked(PRShortcut::reviewers); } },
                { "settings", [&] { return settings == settingsBefore + 1; } },
                { "quit", [&] { return quits.size() == quitsBefore + 1; } },
            };
            // Expected rather than asserted, so that one key without effect does not keep the
            // others from being tried.
            EXPECT_TRUE(TestSupport::waitUntil(happened.at(key.name), 5000));
        }
    }
}

// In a tile narrower than both columns (640 × 720, as a tiling compositor gives it), the
// sidebar gives way and the pull request's header keeps its title and its actions whole inside
// the window.
TEST_F(ShellTest, ANarrowTileKeepsTheHeadersTitleAndActionsInsideTheWindow)
{
    AppModel &m = sampleModel();
    Shell::Options options { nullptr, std::chrono::milliseconds(0) };
    options.detailPane = ViewFactories::detailPane();
    Shell shell(&m, options);
    m.setSelection(m.dashboard()->toReview.first().id);
    shell.start();
    ReviewWindow *window = shell.window();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window->detailPane() && window->detailPane()->isVisible(); }));
    EXPECT_LE(window->minimumWidth(), 640);
    // The size is set on the native window, as a compositor would do it, and the widget takes it
    // over when the resize event arrives; hence the wait.
    window->windowHandle()->resize(640, 720);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return window->size() == QSize(640, 720); }));
    // Delivers layout requests that are still queued, so the geometry read below is the final one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect inside = window->rect();
    const QWidget *header = window->findChild<QWidget *>(u"prHeader"_qs);
    ASSERT_NE(header, nullptr);
    // At or above its minimum hint, the header's layout has the width it says it needs; the
    // position checks below then rule out parts pushed past the window's edge.
    EXPECT_GE(header->width(), header->minimumSizeHint().width());
    for (const QString &name : { u"title"_qs, u"reviewButton"_qs }) {
        const QWidget *part = header->window()->findChild<QWidget *>(name);
        ASSERT_NE(part, nullptr) << name.toStdString();
        EXPECT_TRUE(part->isVisible()) << name.toStdString();
        EXPECT_TRUE(inside.contains(QRect(part->mapTo(window, QPoint(0, 0)), part->size()))) << name.toStdString();
    }
    const auto open = window->findChildren<QToolButton *>();
    // This button is found by its text. The list is a named const copy, so both iterators belong
    // to the same container and stay valid for the check.
    const auto onGitHub = std::find_if(
        open.cbegin(), open.cend(), [](const QToolButton *button) { return button->text() == u"Open on GitHub"_qs; });
    ASSERT_NE(onGitHub, open.cend());
    EXPECT_TRUE(inside.contains(QRect((*onGitHub)->mapTo(window, QPoint(0, 0)), (*onGitHub)->size())));
}

}
