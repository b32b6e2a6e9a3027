#pragma once

#include "taskrunner.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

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
        if (!TestSupport::waitUntil([this] { return m_server.canReadLine(); }))
            return;
        display = u":"_qs + QString::fromUtf8(m_server.readLine().trimmed());
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.start(u"openbox"_qs, {});
        // A window mapped while the window manager is still taking the screen over can stay
        // unmapped: start nothing before it manages the desktop.
        TestSupport::waitUntil([this] { return managesTheDesktop(); });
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

    // Whether a window manager answers for the desktop (sets the current desktop on the root).
    bool managesTheDesktop() const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(u"xdotool"_qs, { u"get_desktop"_qs });
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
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

    // A picture of the whole screen as the X server shows it; null when it cannot be taken.
    QImage screenshot() const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(u"import"_qs, { u"-window"_qs, u"root"_qs, u"png:-"_qs });
        tool.waitForFinished(10000);
        return QImage::fromData(tool.readAllStandardOutput(), "PNG");
    }

    QString display;

private:
    QProcess m_server;
    QProcess m_windowManager;
};
