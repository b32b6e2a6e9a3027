#include "panelplacement.h"

#include <algorithm>

namespace PanelPlacement {

namespace {

// Moves the frame into the area, its top-left corner first when it is larger.
QRect keptInside(QRect frame, const QRect &area)
{
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    return frame;
}

}

QRect place(const QRect &icon, QPoint pointer, QSize size, const QRect &available)
{
    const QRect anchor = icon.isEmpty() ? QRect(pointer, QSize(1, 1)) : icon;
    QRect frame(QPoint(0, 0), size);
    // Centred under the anchor unless the anchor lies beside the available area (a panel at
    // the left or right edge) or in its lower half (a panel at the bottom).
    frame.moveLeft(anchor.center().x() - size.width() / 2);
    frame.moveTop(anchor.bottom() + 1);
    if (anchor.right() < available.left() || anchor.left() > available.right()) {
        frame.moveTop(anchor.center().y() - size.height() / 2);
        if (anchor.right() < available.left())
            frame.moveLeft(anchor.right() + 1);
        else
            frame.moveRight(anchor.left() - 1);
    } else if (anchor.center().y() > available.center().y()) {
        frame.moveBottom(anchor.top() - 1);
    }
    return keptInside(frame, available);
}

}
