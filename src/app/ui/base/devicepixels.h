#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// Lines and frames that land on whole device pixels at any screen scale. At 125 % or 150 % a
// 1-point line at a logical position falls between device pixels: it blurs, vanishes under a
// neighbouring widget or leaves a gap beside one, and a half-covered edge pixel blends its
// colour twice. Here every edge goes to the nearest device pixel boundary under the painter's
// transform (the widget's place in its window included), rounding as Qt rounds a widget's own
// area, so that neighbours sharing a logical edge share a device edge and a line drawn at a
// widget's edge stays inside the area the widget may paint.
namespace DevicePixels {

// `rect` with each edge moved to the nearest device pixel boundary, at least one device pixel
// across each way; in the painter's logical coordinates.
QRectF snapped(const QPainter &painter, const QRectF &rect);

// The width of a hairline in logical units: the whole number of device pixels nearest to one
// point without exceeding it, and at least one.
qreal hairline(const QPainter &painter);

// Fills `rect` snapped to device pixels.
void fill(QPainter &painter, const QRectF &rect, const QColor &color);

// A hairline inside `rect` along one of its edges, flush with that edge.
void edge(QPainter &painter, const QRectF &rect, Qt::Edge side, const QColor &color);

// The rounded outline of `rect` snapped to device pixels, as a path to fill.
QPainterPath roundedRect(const QPainter &painter, const QRectF &rect, qreal radius);

// A rounded panel: `fill` inside a hairline border of `border`, both within `rect` snapped to
// device pixels. The border is painted as the band between two shapes rather than stroked, so
// that no pixel takes its colour twice and a translucent border shows the same colour at every
// scale, over the panel's fill as over the window behind.
void panel(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill, const QColor &border);

}
