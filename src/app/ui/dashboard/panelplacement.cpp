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

enum class Side { below, above, beside };

QRect anchorOf(const QRect &icon, QPoint pointer)
{
    return icon.isEmpty() ? QRect(pointer, QSize(1, 1)) : icon;
}

// Below the anchor unless the anchor lies beside the available area (a panel at the left or
// right edge) or in its lower half (a panel at the bottom).
Side sideOf(const QRect &anchor, const QRect &available)
{
    if (anchor.right() < available.left() || anchor.left() > available.right())
        return Side::beside;
    return anchor.center().y() > available.center().y() ? Side::above : Side::below;
}

}

QRect place(const QRect &icon, QPoint pointer, QSize size, const QRect &available)
{
    const QRect anchor = anchorOf(icon, pointer);
    QRect frame(QPoint(0, 0), size);
    frame.moveLeft(anchor.center().x() - size.width() / 2);
    switch (sideOf(anchor, available)) {
    case Side::below:
        frame.moveTop(anchor.bottom() + 1);
        break;
    case Side::above:
        frame.moveBottom(anchor.top() - 1);
        break;
    case Side::beside:
        frame.moveTop(anchor.center().y() - size.height() / 2);
        if (anchor.right() < available.left())
            frame.moveLeft(anchor.right() + 1);
        else
            frame.moveRight(anchor.left() - 1);
        break;
    }
    return keptInside(frame, available);
}

int room(const QRect &icon, QPoint pointer, const QRect &available)
{
    const QRect anchor = anchorOf(icon, pointer);
    switch (sideOf(anchor, available)) {
    case Side::below:
        return std::clamp(available.bottom() - anchor.bottom(), 0, available.height());
    case Side::above:
        return std::clamp(anchor.top() - available.top(), 0, available.height());
    case Side::beside:
        break;
    }
    return available.height();
}

}
