/*
 * Picks the rectangle a popup must stay within and then a top-left corner that fits it. Both
 * results are in global coordinates, so one feeds the other directly.
 */
#include "popupplacement.h"

#include "windowsystem.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace PopupPlacement {

QRect area(const QWidget *owner)
{
    if (!WindowSystem::screenPositionsKnown()) {
        const QWidget *window = owner->window();
        return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    }
    const QScreen *screen = owner->screen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint below(const QRect &anchor, QSize size, int gap, const QRect &area)
{
    QPoint at(anchor.x(), anchor.y() + anchor.height() + gap);
    // An empty area, as for an owner without a screen, means no limits.
    if (area.isEmpty())
        return at;
    if (at.x() + size.width() > area.x() + area.width())
        at.setX(area.x() + area.width() - size.width());
    if (at.y() + size.height() > area.y() + area.height())
        at.setY(anchor.y() - gap - size.height());
    // These clamps come last, so a popup larger than the area keeps its top-left corner inside and
    // overflows right or down.
    at.setX(std::max(at.x(), area.x()));
    at.setY(std::max(at.y(), area.y()));
    return at;
}

}
