/*
 * Runs Xvfb and openbox as child processes and X tools against them. The constructor learns the
 * display number from Xvfb's output, and environment() passes it to the window manager and to each
 * tool, so nothing is started on the display before the number is known.
 */
#include "xdesktop.h"

#include "taskrunner.h"

#include <QStandardPaths>

namespace {

// How long the display and its window manager may take to start on a busy machine.
constexpr int desktopWait = 30000;

}

Desktop::Desktop(QSize screen)
{
    // With a tool missing, nothing is started and `display` stays empty, which is how a caller can
    // tell.
    if (QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty() || QStandardPaths::findExecutable(u"openbox"_qs).isEmpty()
        || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        return;
    // Xvfb picks a free display itself and writes the number to standard output, the descriptor 1
    // given here: a line "99" becomes ":99" below.
    m_server.start(u"Xvfb"_qs,
        { u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs, u"%1x%2x24"_qs.arg(screen.width()).arg(screen.height()),
            u"-nolisten"_qs, u"tcp"_qs });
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
    // The window manager is a client of the server, so it ends first.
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

QImage Desktop::screenshot() const
{
    return QImage::fromData(run(u"import"_qs, { u"-window"_qs, u"root"_qs, u"png:-"_qs }), "PNG");
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The process gets five seconds to end by itself before it is killed; the last wait collects
    // it after a kill.
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(3000);
}
