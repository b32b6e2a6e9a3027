#pragma once

#include <QColor>
#include <QImage>

// The tray icon's picture: the pull-request symbol followed by " 12", the number of pull
// requests awaiting review (nothing for 0), in digits of fixed width, so the picture widens
// only when the number gains a digit. A rim of the opposite tone keeps it legible on a panel
// of any colour.
namespace TrayImage {

constexpr int pointSize = 13;

QImage make(int count, const QColor &color, qreal devicePixelRatio = 1.0);
// The text after the symbol: " 12", or empty for 0 and less.
QString text(int count);

}
