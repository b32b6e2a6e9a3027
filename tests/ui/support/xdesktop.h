#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

// A throwaway X display with a window manager; `display` is empty when the tools are missing.
class Desktop
{
public:
    explicit Desktop(QSize screen = QSize(1600, 1000));
    ~Desktop();

    QProcessEnvironment environment() const;
    // Whether a window manager answers for the desktop (sets the current desktop on the root).
    bool managesTheDesktop() const;
    // Runs a tool on the display and gives its standard output.
    QByteArray run(const QString &program, const QStringList &arguments) const;
    // Runs xdotool and gives its output.
    QString xdotool(const QStringList &arguments) const;
    // A picture of the whole screen as the X server shows it; null when it cannot be taken.
    QImage screenshot() const;

    QString display;

private:
    QProcess m_server;
    QProcess m_windowManager;
};

// Ends a process that a test started and that may still run.
void stop(QProcess &process);
