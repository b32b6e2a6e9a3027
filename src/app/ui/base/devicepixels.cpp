/*
 * Maps rectangles into device space, rounds their edges there and maps them back, so that painting
 * in logical units still meets whole pixels. The drawing helpers all start from snapped(), and
 * those that draw lines take their thickness from hairline(). The results hold for the painter's
 * transform at the time of the call, so they should not be kept for another painter or position.
 */
#include "devicepixels.h"

#include <QPainter>

#include <cmath>

namespace DevicePixels {

namespace {

// Rounds half up, as Qt rounds the edges of the area a widget paints.
qreal boundary(qreal device)
{
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(device + 0.5);
}

// The device pixels per logical unit along each axis.
qreal scale(const QPainter &painter)
{
    // Uses the vertical factor, without its sign so that a flipped painter works too. The lower
    // bound of 1 keeps hairline() from dividing by zero.
    return std::max(qreal(1), std::abs(painter.deviceTransform().m22()));
}

}

QRectF snapped(const QPainter &painter, const QRectF &rect)
{
    const QTransform &toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(rect.normalized());
    const qreal left = boundary(device.left());
    const qreal top = boundary(device.top());
    // Keeps a thin rectangle from rounding away to nothing. At a scale of 1.25, edges at 1 and 2
    // lie at 1.25 and 2.5 on the device, round to 1 and 3, and come back as 0.8 and 2.4.
    const qreal right = std::max(left + 1, boundary(device.right()));
    const qreal bottom = std::max(top + 1, boundary(device.bottom()));
    return toDevice.inverted().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

qreal hairline(const QPainter &painter)
{
    const qreal ratio = scale(painter);
    // A scale of 1.5 gives one device pixel, or 1 / 1.5 = 0.67 units; a scale of 2.5 gives two, or
    // 0.8 units.
    return std::max(qreal(1), std::floor(ratio)) / ratio;
}

void fill(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.fillRect(snapped(painter, rect), color);
}

void edge(QPainter &painter, const QRectF &rect, Qt::Edge side, const QColor &color)
{
    const QRectF box = snapped(painter, rect);
    const qreal width = hairline(painter);
    QRectF line = box;
    switch (side) {
    case Qt::TopEdge:
        line.setBottom(box.top() + width);
        break;
    case Qt::BottomEdge:
        line.setTop(box.bottom() - width);
        break;
    case Qt::LeftEdge:
        line.setRight(box.left() + width);
        break;
    case Qt::RightEdge:
        line.setLeft(box.right() - width);
        break;
    }
    painter.fillRect(line, color);
}

QPainterPath roundedRect(const QPainter &painter, const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(snapped(painter, rect), radius, radius);
    return path;
}

void panel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &border)
{
    const QRectF outer = snapped(painter, rect);
    const qreal width = hairline(painter);
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    // Shrinking the radius by the border's width keeps both arcs around the same centre, so the
    // border is equally thick in the corners. A radius below the border's width becomes a square
    // corner.
    const qreal innerRadius = std::max(qreal(0), radius - width);
    QPainterPath inside;
    inside.addRoundedRect(inner, innerRadius, innerRadius);
    QPainterPath band;
    // With this rule the inner shape cuts a hole into the outer one, leaving just the band between
    // them.
    band.setFillRule(Qt::OddEvenFill);
    band.addRoundedRect(outer, radius, radius);
    band.addPath(inside);
    painter.save();
    // Square panels have their edges on pixel boundaries already; only curves need smoothing.
    painter.setRenderHint(QPainter::Antialiasing, radius > 0);
    painter.fillPath(inside, fill);
    painter.fillPath(band, border);
    painter.restore();
}

}
