#pragma once

#include "xdesktop.h"

#include <QColor>
#include <QProcess>
#include <QString>

// A tint2 panel along the bottom of the screen that holds only a system tray, in one colour.
// The window manager keeps other windows off it: the screen's work area ends above it.
class TrayPanel
{
public:
    static constexpr int height = 32;

    TrayPanel(const Desktop &desktop, const QString &folder, const QColor &background = QColor(0x10, 0x10, 0x10));
    ~TrayPanel();

    bool started = false;

private:
    QProcess m_process;
};
