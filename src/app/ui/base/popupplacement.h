#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a popup opens. On X11 a popup is kept inside the screen. Under Wayland the client does
// not know where its window is on the screen (see WindowSystem): a popup is kept inside its own
// window where it fits, which is on the screen as far as the window is, and the compositor
// slides or flips it where it does not.
namespace PopupPlacement {

// The area, in global coordinates, that a popup opened from `owner` is kept inside.
QRect area(const QWidget *owner);

// The top-left of a popup of `size` under `anchor` (global coordinates): its left edge on the
// anchor's, `gap` below it, or above it when it does not fit below; then moved into `area`.
QPoint below(const QRect &anchor, QSize size, int gap, const QRect &area);

}
