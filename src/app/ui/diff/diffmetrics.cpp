/*
 * Measures the fixed-pitch fonts once, when the struct is built, and mixes the diff's colours anew
 * on each call. The line, gutter and word tints are palette hues with a low alpha, rising in that
 * order, so a gutter stands out from its line and a changed word from both.
 */
#include "diffmetrics.h"

#include "palette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPalette>

#include <cmath>

namespace {

// A palette colour with its alpha replaced (not scaled) by the stated one.
QColor atAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

DiffMetrics::DiffMetrics()
{
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    numberFont = font;
    numberFont.setPixelSize(10);
    const QFontMetricsF metrics(font);
    const QFontMetricsF numbers(numberFont);
    charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    numberCharWidth = numbers.horizontalAdvance(QLatin1Char('0'));
    // Centres the text in the visual line, rounding down: an ascent and descent of 14 together
    // leave (19 - 14) / 2 = 2.5, so 2. A font taller than the line gives a negative inset and
    // spills evenly over both edges.
    textInset = int(std::floor((lineHeight - (metrics.ascent() + metrics.descent())) / 2));
    ascent = int(std::round(metrics.ascent()));
    numberAscent = int(std::round(numbers.ascent()));
}

QColor DiffMetrics::addBackground()
{
    return atAlpha(Palette::green(), 0.10);
}
QColor DiffMetrics::addGutter()
{
    return atAlpha(Palette::green(), 0.20);
}
QColor DiffMetrics::addWord()
{
    return atAlpha(Palette::green(), 0.32);
}
QColor DiffMetrics::deleteBackground()
{
    return atAlpha(Palette::red(), 0.09);
}
QColor DiffMetrics::deleteGutter()
{
    return atAlpha(Palette::red(), 0.18);
}
QColor DiffMetrics::deleteWord()
{
    return atAlpha(Palette::red(), 0.30);
}
QColor DiffMetrics::gutterBackground()
{
    return atAlpha(Palette::primary(), 0.035);
}
QColor DiffMetrics::hunkBackground()
{
    return atAlpha(Palette::blue(), 0.07);
}
QColor DiffMetrics::composerRange()
{
    return atAlpha(Palette::yellow(), 0.25);
}
QColor DiffMetrics::textBackground()
{
    return Palette::controlBackground();
}
QColor DiffMetrics::selection()
{
    // QColor::lighter darkens for factors below 100, so the highlight is dimmed in dark mode and
    // brightened in light mode, and the text drawn over it stays readable.
    return QApplication::palette().color(QPalette::Highlight).lighter(Palette::isDark() ? 80 : 160);
}
QColor DiffMetrics::keyword()
{
    return Palette::isDark() ? QColor(0xFF375F) : QColor(0xFF2D55);
}
QColor DiffMetrics::string()
{
    return Palette::orange();
}
QColor DiffMetrics::comment()
{
    return Palette::secondaryColor();
}
QColor DiffMetrics::number()
{
    return Palette::blue();
}
QColor DiffMetrics::type()
{
    return Palette::isDark() ? QColor(0x40C8E0) : QColor(0x30B0C7);
}
