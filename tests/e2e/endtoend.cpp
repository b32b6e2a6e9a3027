#include "endtoend.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

// How long the display and its window manager may take to start on a busy machine.
constexpr int desktopWait = 30000;

}

Desktop::Desktop()
{
    if (QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty() || QStandardPaths::findExecutable(u"openbox"_qs).isEmpty()
        || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        return;
    m_server.start(u"Xvfb"_qs,
        { u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"1600x1000x24"_qs, u"-nolisten"_qs, u"tcp"_qs });
    if (!TestSupport::waitUntil([this] { return m_server.canReadLine(); }, desktopWait))
        return;
    display = u":"_qs + QString::fromUtf8(m_server.readLine().trimmed());
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start(u"openbox"_qs, {});
    // A window mapped while the window manager is still taking the screen over can stay
    // unmapped: start nothing before it manages the desktop.
    TestSupport::waitUntil([this] { return managesTheDesktop(); }, desktopWait);
}

Desktop::~Desktop()
{
    stop(m_windowManager);
    stop(m_server);
}

QProcessEnvironment Desktop::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, display);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    return env;
}

bool Desktop::managesTheDesktop() const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(u"xdotool"_qs, { u"get_desktop"_qs });
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QByteArray Desktop::run(const QString &program, const QStringList &arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

QString Desktop::xdotool(const QStringList &arguments) const
{
    return QString::fromUtf8(run(u"xdotool"_qs, arguments)).trimmed();
}

QRect geometryOf(const Desktop &desktop, const QString &window)
{
    QRect frame;
    for (const QString &line : desktop.xdotool({ u"getwindowgeometry"_qs, u"--shell"_qs, window }).split(u'\n')) {
        const QString value = line.section(u'=', 1);
        if (line.startsWith(u"X="_qs))
            frame.moveLeft(value.toInt());
        else if (line.startsWith(u"Y="_qs))
            frame.moveTop(value.toInt());
        else if (line.startsWith(u"WIDTH="_qs))
            frame.setWidth(value.toInt());
        else if (line.startsWith(u"HEIGHT="_qs))
            frame.setHeight(value.toInt());
    }
    return frame;
}

QStringList shownWindows(const Desktop &desktop, const QProcess &app)
{
    return desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) })
        .split(u'\n', Qt::SkipEmptyParts);
}

QString otherWindow(const Desktop &desktop, const QProcess &app, const QString &window)
{
    const QStringList shown = shownWindows(desktop, app);
    const auto other = std::find_if(shown.cbegin(), shown.cend(),
        [&](const QString &id) { return id != window && geometryOf(desktop, id).width() > 300; });
    return other == shown.cend() ? QString() : *other;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(3000);
}

QProcessEnvironment EndToEndTest::appEnvironment(const Desktop &desktop)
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

QString EndToEndTest::startOnSample(const Desktop &desktop, QProcess &app, bool logUi)
{
    SampleDashboard::serve(github);
    QProcessEnvironment env = appEnvironment(desktop);
    if (logUi)
        env.insert(u"QT_LOGGING_RULES"_qs, u"nimbrel.ui.debug=true"_qs);
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(NIMBREL_EXECUTABLE), {});
    if (!app.waitForStarted())
        return {};
    // The review window is the application's first visible window; its title may already name
    // the pull request it shows.
    QString window;
    TestSupport::waitUntil([&] {
        window = desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(app.processId()) });
        return !window.isEmpty();
    });
    return window.section(u'\n', 0, 0);
}

qsizetype Log::count(const QString &line)
{
    m_text += QString::fromUtf8(m_app.readAllStandardError());
    return m_text.count(line);
}

bool Log::reaches(const QString &line, qsizetype times)
{
    return TestSupport::waitUntil([&] { return count(line) >= times; }, 15000);
}
