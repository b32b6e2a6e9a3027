#include "uitest.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// A throwaway X display with a window manager; empty when the tools are missing.
class Desktop
{
public:
    Desktop()
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty()
            || QStandardPaths::findExecutable(u"openbox"_qs).isEmpty()
            || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
            return;
        m_server.start(u"Xvfb"_qs,
            { u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"1600x1000x24"_qs, u"-nolisten"_qs, u"tcp"_qs });
        if (!TestSupport::waitUntil([this] { return m_server.canReadLine(); }, 10000))
            return;
        display = u":"_qs + QString::fromUtf8(m_server.readLine().trimmed());
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.start(u"openbox"_qs, {});
    }
    ~Desktop()
    {
        for (QProcess *process : { &m_windowManager, &m_server }) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, display);
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        return env;
    }

    // Runs xdotool and gives its output.
    QString xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(u"xdotool"_qs, arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString display;

private:
    QProcess m_server;
    QProcess m_windowManager;
};

class EndToEndTest : public UiTest
{
protected:
    QProcessEnvironment appEnvironment(const Desktop &desktop)
    {
        QProcessEnvironment env = desktop.environment();
        QDir(dir.path()).mkpath(u"run"_qs);
        QFile::setPermissions(dir.filePath(u"run"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(u"XDG_DATA_HOME"_qs, dir.filePath(u"data"_qs));
        env.insert(u"XDG_CONFIG_HOME"_qs, dir.filePath(u"config"_qs));
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.filePath(u"run"_qs));
        env.insert(u"HOME"_qs, dir.path());
        env.insert(u"NIMBREL_GITHUB_API_URL"_qs, githubServer.url().toString());
        env.insert(u"NIMBREL_GITHUB_TOKEN"_qs, u"ghp_test"_qs);
        env.remove(u"GH_TOKEN"_qs);
        env.remove(u"GITHUB_TOKEN"_qs);
        return env;
    }
};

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
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            window
                = desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) });
            return !window.isEmpty();
        },
        15000));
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
    ASSERT_TRUE(TestSupport::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(app.state(), QProcess::Running);

    app.terminate();
    if (!app.waitForFinished(5000))
        app.kill();
}

}
