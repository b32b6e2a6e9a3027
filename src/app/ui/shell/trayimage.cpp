#include "trayimage.h"

#include "symbols.h"
#include "textstyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace TrayImage {

namespace {

// The rim's width around the symbol and the digits, in logical pixels.
constexpr qreal rim = 1.5;
// The directions the rim is spread in: enough for a round edge at this width.
constexpr int rimSteps = 16;

// A panel has colours of its own, dark or light whatever the application's palette is: the
// picture's colour is kept apart from the panel by a rim of the opposite tone.
QColor rimColor(const QColor &color)
{
    return color.lightnessF() < 0.5 ? QColor(255, 255, 255, 235) : QColor(0, 0, 0, 235);
}

QImage blank(QSize size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

// `ink` spread by the rim's width in every direction, in the one colour `color`.
QImage spread(const QImage &ink, const QColor &color)
{
    QImage out = blank(ink.deviceIndependentSize().toSize(), ink.devicePixelRatio());
    QPainter painter(&out);
    for (int step = 0; step < rimSteps; ++step) {
        const qreal angle = 2 * std::numbers::pi * step / rimSteps;
        painter.drawImage(QPointF(rim * std::cos(angle), rim * std::sin(angle)), ink);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

}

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
    const int margin = int(std::ceil(rim));
    const int width = int(std::ceil(symbol + textWidth)) + 2 * margin;
    const int height = qMax(symbol, int(std::ceil(textHeight))) + 2 * margin;

    QImage ink = blank(QSize(width, height), devicePixelRatio);
    {
        QPainter painter(&ink);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(&painter, QRectF(margin, (height - symbol) * 0.5, symbol, symbol),
            QStringLiteral("arrow.triangle.pull"), color);
        if (!label.isEmpty()) {
            painter.setFont(medium);
            painter.setPen(color);
            painter.drawText(QRectF(margin + symbol, (height - textHeight) * 0.5, textWidth, textHeight),
                Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }
    QImage image = spread(ink, rimColor(color));
    QPainter painter(&image);
    painter.drawImage(QPointF(0, 0), ink);
    return image;
}

}
