#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the dashboard panel opens: under the tray icon (or the window menu's title), or over
// it when the icon sits in a panel at the bottom of the screen, beside it for a panel at the
// left or right; at the pointer when the icon's place is not known; always inside the
// screen's available area.
namespace PanelPlacement {

// The panel's frame for an icon at `icon` (empty when unknown), the pointer at `pointer`, on
// a screen whose available area is `available`.
QRect place(const QRect &icon, QPoint pointer, QSize size, const QRect &available);

// The height the panel has on the side of the icon where it opens: a taller panel gives up
// the difference rather than covering the icon.
int room(const QRect &icon, QPoint pointer, const QRect &available);

}
