#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The one table of symbols the views draw, by their symbol names ("checkmark.circle.fill",
// "arrow.triangle.pull"). A name is served from the icon theme where the theme has a fitting
// icon, else from the monochrome SVGs compiled into the application; either way it is drawn
// tinted in one colour.
namespace Symbols {

// Every name of the table.
QStringList names();
bool known(const QString &name);
// The symbol's icon, untinted; null for a name outside the table.
QIcon icon(const QString &name);
// The symbol drawn in `color` in a square of `size` logical pixels (cached).
QPixmap pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio = 1.0);
// An icon of the symbol in `color` (normal) and the disabled text colour (disabled).
QIcon tinted(const QString &name, const QColor &color);
// Draws the symbol into `rect` (centred, square) in `color`.
void paint(QPainter *painter, const QRectF &rect, const QString &name, const QColor &color);

}
