#pragma once

#include "uitest.h"
#include "xdesktop.h"

#include <QProcess>
#include <QRect>

// A window's frame on screen, as xdotool reports it (right for windows that the window
// manager does not frame, such as the panel).
QRect geometryOf(const Desktop &desktop, const QString &window);
// A managed window's outer frame on screen: its geometry and the window manager's decorations
// around it (_NET_FRAME_EXTENTS).
QRect frameOf(const Desktop &desktop, const QString &window);

// The application's visible windows.
QStringList shownWindows(const Desktop &desktop, const QProcess &app);
// A visible window of the application beside `window` and as wide as the dashboard panel or
// the settings window; empty when none shows.
QString otherWindow(const Desktop &desktop, const QProcess &app, const QString &window);

class EndToEndTest : public UiTest
{
protected:
    QProcessEnvironment appEnvironment(const Desktop &desktop);
    // `env` with the test's own settings, data and runtime folders and the fake GitHub.
    QProcessEnvironment ownWorld(QProcessEnvironment env);
    // Starts the application on the sample dashboard and gives its review window's id.
    QString startOnSample(const Desktop &desktop, QProcess &app, bool logUi = false);
};

// What the application has written to its error channel so far, line by line.
class Log
{
public:
    explicit Log(QProcess &app)
        : m_app(app)
    { }
    qsizetype count(const QString &line);
    // Waits until `line` has been written `times` times in all.
    bool reaches(const QString &line, qsizetype times);

private:
    QProcess &m_app;
    QString m_text;
};
