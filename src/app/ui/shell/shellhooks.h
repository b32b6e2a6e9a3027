#pragma once

#include <QRect>

#include <functional>

// What the application shell opens through others' views: the dashboard panel on a plain
// click of the tray icon (at the icon's place on screen, which may be empty), and the settings
// window. Unset hooks fall back to the review window and to nothing.
struct ShellHooks
{
    std::function<void(QRect iconGeometry)> showDashboardPanel;
    std::function<void()> showSettings;
};

ShellHooks &shellHooks();
