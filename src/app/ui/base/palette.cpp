/*
 * Computes colours from the application palette at each call and stores none, so a caller sees a
 * new palette at once but must ask again. Status colours go through pick(), which chooses by
 * isDark(); the foreground styles scale the alpha of the window text colour. build() fills the
 * whole palettes that light() and dark() return, without installing them.
 */
#include "palette.h"

#include <QGuiApplication>

namespace {

QPalette current()
{
    return QGuiApplication::palette();
}

QColor pick(QRgb light, QRgb dark)
{
    // fromRgb() ignores the alpha byte, so six-digit values such as 0xFF3B30 come out opaque.
    return QColor::fromRgb(Palette::isDark() ? dark : light);
}

QColor text()
{
    return current().color(QPalette::Active, QPalette::WindowText);
}

// Seven colours of one type in a row: swapped arguments still compile, so callers must keep to
// this order.
QPalette build(
    QColor window, QColor base, QColor alternate, QColor text, QColor button, QColor highlight, QColor disabledText)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::LinkVisited, highlight);
    palette.setColor(QPalette::Light, button.lighter(130));
    palette.setColor(QPalette::Midlight, button.lighter(115));
    palette.setColor(QPalette::Mid, button.darker(130));
    palette.setColor(QPalette::Dark, button.darker(160));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Must follow the calls above: setColor() without a group sets all groups and would overwrite
    // the disabled colours.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, disabledText);
    return palette;
}

}

namespace Palette {

bool isDark(const QPalette &palette)
{
    // For light() the window's lightness is 236 and the text's 30, so it is not dark. Equal values
    // count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool isDark()
{
    return isDark(current());
}

QColor red()
{
    return pick(0xFF3B30, 0xFF453A);
}
QColor green()
{
    return pick(0x28A745, 0x30D158);
}
QColor orange()
{
    return pick(0xF08C00, 0xFF9F0A);
}
QColor yellow()
{
    return pick(0xE6B800, 0xFFD60A);
}
QColor blue()
{
    return pick(0x007AFF, 0x0A84FF);
}
QColor gray()
{
    return pick(0x8E8E93, 0x98989D);
}

QColor primary()
{
    return withAlpha(text(), 0.88);
}
QColor secondary()
{
    return withAlpha(text(), 0.55);
}
QColor tertiary()
{
    return withAlpha(text(), 0.30);
}
QColor quaternary()
{
    return withAlpha(text(), 0.12);
}
QColor secondaryColor()
{
    return pick(0x6E6E73, 0x98989D);
}

QColor accent()
{
    return current().color(QPalette::Active, QPalette::Highlight);
}

QColor separator()
{
    return withAlpha(text(), 0.12);
}

QColor windowBackground()
{
    return current().color(QPalette::Active, QPalette::Window);
}

QColor controlBackground()
{
    return current().color(QPalette::Active, QPalette::Base);
}

QColor withAlpha(QColor color, qreal opacity)
{
    // Multiplies rather than replaces: a colour already at 0.5, taken at 0.55, ends at 0.275.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QColor over(const QColor &top, const QColor &base)
{
    // Black at 0.12 over white gives 0 * 0.12 + 1 * 0.88 = 0.88 in each channel. The base's own
    // alpha is ignored and the result is opaque.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)),
        float(top.greenF() * a + base.greenF() * (1 - a)), float(top.blueF() * a + base.blueF() * (1 - a)));
}

QPalette light()
{
    return build(QColor(0xECECEC), QColor(0xFFFFFF), QColor(0xF5F5F5), QColor(0x1D1D1F), QColor(0xF6F6F6),
        QColor(0x0A64D6), QColor(0xA0A0A5));
}

QPalette dark()
{
    return build(QColor(0x28282A), QColor(0x1E1E1E), QColor(0x262628), QColor(0xE8E8EA), QColor(0x3A3A3C),
        QColor(0x2F6FD6), QColor(0x6B6B70));
}

}
