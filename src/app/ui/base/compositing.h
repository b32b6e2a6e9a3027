#pragma once

// Whether the desktop blends translucent windows over what lies behind them. An X11 window
// manager without a compositor shows the transparent pixels of a window as black; Wayland and
// the offscreen platform always compose.
namespace Compositing {

// Asks the display each time: a compositor can start or stop while the application runs.
bool active();

}
