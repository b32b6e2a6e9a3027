#pragma once

#include <QColor>
#include <QPalette>

// The system colours and hierarchical foreground styles the views draw with, derived from the
// application palette at the moment of the call, so light and dark follow the palette. Widgets
// that keep a colour recompute it on QEvent::PaletteChange.
namespace Palette {

// Whether the palette is a dark one (its window darker than its text).
bool isDark(const QPalette &palette);
bool isDark();

// Standard status colours, in the light or dark variant that the palette asks for.
QColor red();
QColor green();
QColor orange();
QColor yellow();
QColor blue();
QColor gray();

// Hierarchical styles: the text colour at decreasing strength.
QColor primary();
QColor secondary();
QColor tertiary();
QColor quaternary();
// The system's secondary label colour (a fixed gray), not the hierarchical style.
QColor secondaryColor();

QColor accent();
QColor separator();
QColor windowBackground();
QColor controlBackground(); // the background of text views and lists
// A colour at an opacity, for fills behind tinted content (pills, highlights).
QColor withAlpha(QColor color, qreal opacity);
// A translucent colour laid over an opaque one, as one opaque colour: what is filled once looks
// the same whatever lies behind it.
QColor over(const QColor &top, const QColor &base);

// Whole palettes for a fixed appearance (the screenshot tour and the tests use them).
QPalette light();
QPalette dark();

}
