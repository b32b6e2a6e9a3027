#include "endtoend.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>

namespace {

// The processes that `pid` started and that still run.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QDir tasks(u"/proc/%1/task"_qs.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + u"/children"_qs));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : file.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                children << child.trimmed().toLongLong();
        }
    }
    return children;
}

// Where the pointer is on screen.
QPoint pointerOf(const Desktop &desktop)
{
    QPoint at;
    for (const QString &field : desktop.xdotool({ u"getmouselocation"_qs }).split(u' ')) {
        if (field.startsWith(u"x:"_qs))
            at.setX(field.mid(2).toInt());
        else if (field.startsWith(u"y:"_qs))
            at.setY(field.mid(2).toInt());
    }
    return at;
}

TEST_F(EndToEndTest, TheApplicationShowsItsCachedDashboardRefreshesAndHandsOver)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";

    SampleDashboard::serve(github);
    cacheDashboard(SampleDashboard::viewer(), SampleDashboard::mine(), SampleDashboard::toReview(), world->now);
    github.holdSearches(true); // the network does not answer yet
    github.serveBody(u"PR_r1"_qs, u"<p>Parses</p>"_qs);

    QProcess app;
    app.setProcessEnvironment(appEnvironment(desktop));
    app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    ASSERT_TRUE(app.waitForStarted());

    // The review window appears (its title names the pull request it shows, which may already be
    // chosen from the cache when it first shows).
    QString window;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        window = desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) });
        return !window.isEmpty();
    }));
    window = window.section(u'\n', 0, 0);

    // The cached dashboard is listed while the search is still held: resting the pointer on
    // the first row prefetches that pull request's description.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return githubServer.heldCount() > 0; }));
    const QStringList geometry = desktop.xdotool({ u"getwindowgeometry"_qs, u"--shell"_qs, window }).split(u'\n');
    int x = 0, y = 0;
    for (const QString &line : geometry) {
        if (line.startsWith(u"X="_qs))
            x = line.mid(2).toInt();
        if (line.startsWith(u"Y="_qs))
            y = line.mid(2).toInt();
    }
    bool prefetched = false;
    for (int attempt = 0; attempt < 20 && !prefetched; ++attempt) {
        desktop.xdotool({ u"mousemove"_qs, QString::number(x + 150 + attempt % 3), QString::number(y + 110) });
        prefetched = TestSupport::waitUntil([&] { return !githubServer.graphQLRequests(u"Body"_qs).isEmpty(); }, 500);
    }
    EXPECT_TRUE(prefetched);
    EXPECT_GT(githubServer.heldCount(), 0); // the search is still unanswered

    // The network answers; then Ctrl+R asks for another refresh.
    github.holdSearches(false);
    githubServer.releaseHeld([](const TestSupport::RecordedRequest &) { return true; });
    // A refresh asked while the first one still runs is dropped: ask until one arrives.
    const qsizetype before = github.searchCount();
    bool refreshed = false;
    for (int attempt = 0; attempt < 10 && !refreshed; ++attempt) {
        desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
        desktop.xdotool({ u"key"_qs, u"ctrl+r"_qs });
        refreshed = TestSupport::waitUntil([&] { return github.searchCount() > before; }, 1000);
    }
    EXPECT_TRUE(refreshed);

    // A second start hands over to the first and ends with 0.
    QProcess second;
    second.setProcessEnvironment(appEnvironment(desktop));
    second.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(app.state(), QProcess::Running);

    // Quitting ends the process at once with 0, and the processes it started (the web
    // engine's) go with it.
    const QList<qint64> children = childrenOf(app.processId());
    desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
    desktop.xdotool({ u"key"_qs, u"ctrl+q"_qs });
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return std::none_of(children.cbegin(), children.cend(),
            [](qint64 child) { return QFileInfo::exists(u"/proc/%1"_qs.arg(child)); });
    }));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"run/nimbrel.lock"_qs)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"run/nimbrel.sock"_qs)));

    // The ended process took its lock and its socket away: the next start becomes the
    // instance and shows its window.
    QProcess next;
    next.setProcessEnvironment(appEnvironment(desktop));
    next.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    ASSERT_TRUE(next.waitForStarted());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(next.processId()) })
                    .isEmpty();
    }));
    EXPECT_EQ(next.state(), QProcess::Running);
    next.terminate();
    if (!next.waitForFinished(5000))
        next.kill();
}

// Without a tray the window's own menu opens the dashboard panel: under the menu, where the
// pointer chose it, inside the window where the window holds it (as under Wayland) and so
// inside the screen, not over the window's title bar nor at the screen's edge left of it.
TEST_F(EndToEndTest, ShowDashboardFromTheWindowsMenuOpensThePanelUnderTheMenu)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    QProcess app;
    const QString window = startOnSample(desktop, app);
    ASSERT_FALSE(window.isEmpty());
    // The window away from the screen's left edge.
    desktop.xdotool({ u"windowmove"_qs, u"--sync"_qs, window, u"131"_qs, u"60"_qs });
    desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
    const QRect windowFrame = frameOf(desktop, window);
    ASSERT_GT(windowFrame.left(), 100);

    // The first menu of the menu bar ("Nimbrel"), then its first entry ("Show Dashboard").
    QString panel;
    QPoint title;
    for (int attempt = 0; attempt < 10 && panel.isEmpty(); ++attempt) {
        desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"24"_qs, u"10"_qs });
        title = pointerOf(desktop);
        desktop.xdotool({ u"click"_qs, u"1"_qs });
        desktop.xdotool({ u"key"_qs, u"Down"_qs, u"Return"_qs });
        TestSupport::waitUntil([&] { return !(panel = otherWindow(desktop, app, window)).isEmpty(); }, 2000);
    }
    ASSERT_FALSE(panel.isEmpty());
    const QRect frame = geometryOf(desktop, panel);
    if (const QString shots = qEnvironmentVariable("NIMBREL_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(500); // drawn, for the picture only
        desktop.screenshot().save(shots + u"/show-dashboard-x11.png"_qs);
    }
    EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(frame));
    EXPECT_TRUE(windowFrame.contains(frame))
        << "the panel at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
        << " beside a window at " << windowFrame.x() << "," << windowFrame.y() << " " << windowFrame.width() << "x"
        << windowFrame.height();
    EXPECT_GT(frame.top(), title.y()); // under the menu, clear of the title bar
    EXPECT_LE(frame.left(), title.x());
    EXPECT_GE(frame.right(), title.x());

    app.terminate();
    if (!app.waitForFinished(5000))
        app.kill();
}

// Real keys through a real X server: releasing Shift with Ctrl still held waits anew, and a
// shortcut that opens a popover brings no hints over it, nor after it closes.
TEST_F(EndToEndTest, CtrlHoldsShowTheHintsButNeverOverAPopover)
{
    Desktop desktop;
    if (desktop.display.isEmpty())
        GTEST_SKIP() << "Xvfb, openbox and xdotool are needed";
    QProcess app;
    const QString window = startOnSample(desktop, app, true);
    ASSERT_FALSE(window.isEmpty());
    Log log(app);
    const QString waits = u"Ctrl held alone: the hints wait"_qs;
    const QString shows = u"The hints show"_qs;
    const QString endsWithout = u"The wait ended without the hints"_qs;
    const auto key = [&](const QString &action, const QString &keys) { desktop.xdotool({ action, keys }); };

    // A pull request is selected (its header answers the shortcuts).
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > 0; }));
    desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
    desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"110"_qs, u"click"_qs, u"1"_qs });

    // Ctrl, Shift, Shift up with Ctrl still down: two waits, and the hints show.
    key(u"keydown"_qs, u"ctrl"_qs);
    ASSERT_TRUE(log.reaches(waits, 1));
    key(u"keydown"_qs, u"shift"_qs);
    key(u"keyup"_qs, u"shift"_qs);
    EXPECT_TRUE(log.reaches(waits, 2));
    EXPECT_TRUE(log.reaches(shows, 1));
    key(u"keyup"_qs, u"ctrl"_qs);

    // Ctrl+Shift+R opens the reviewers popover; Shift comes up first and Ctrl stays down:
    // the wait that starts ends without the hints over the popover.
    key(u"keydown"_qs, u"ctrl"_qs);
    key(u"keydown"_qs, u"shift"_qs);
    key(u"key"_qs, u"r"_qs);
    key(u"keyup"_qs, u"shift"_qs);
    EXPECT_TRUE(log.reaches(endsWithout, 1));
    key(u"keyup"_qs, u"ctrl"_qs);
    // A click closes the popover; still no hints.
    desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"300"_qs, u"click"_qs, u"1"_qs });
    key(u"keydown"_qs, u"ctrl"_qs);
    EXPECT_TRUE(log.reaches(shows, 2)); // only the next real hold shows them
    key(u"keyup"_qs, u"ctrl"_qs);
    EXPECT_EQ(log.count(shows), 2);

    app.terminate();
    if (!app.waitForFinished(5000))
        app.kill();
}

}
