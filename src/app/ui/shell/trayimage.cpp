#include "trayimage.h"

#include "symbols.h"
#include "textstyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace TrayImage {

QString text(int count)
{
    return count > 0 ? QLatin1Char(' ') + QString::number(count) : QString();
}

QImage make(int count, const QColor &color, qreal devicePixelRatio)
{
    const int symbol = pointSize + 3;
    const QFont font = TextStyle::fixed(pointSize);
    QFont medium = font;
    medium.setWeight(QFont::Medium);
    const QString label = text(count);
    const QFontMetricsF metrics(medium);
    const qreal textWidth = label.isEmpty() ? 0 : metrics.horizontalAdvance(label);
    const qreal textHeight = label.isEmpty() ? 0 : metrics.height();
    const int width = int(std::ceil(symbol + textWidth));
    const int height = qMax(symbol, int(std::ceil(textHeight)));

    QImage image(QSize(width, height) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(
        &painter, QRectF(0, (height - symbol) * 0.5, symbol, symbol), QStringLiteral("arrow.triangle.pull"), color);
    if (!label.isEmpty()) {
        painter.setFont(medium);
        painter.setPen(color);
        painter.drawText(QRectF(symbol, (height - textHeight) * 0.5, textWidth, textHeight),
            Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    return image;
}

}
