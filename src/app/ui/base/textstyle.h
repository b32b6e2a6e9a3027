#pragma once

#include <QFont>

// The text styles the views use, as fonts in logical pixels.
namespace TextStyle {

enum class Style { title2, title3, headline, body, callout, subheadline, caption, caption2 };

QFont font(Style style);
// A style at another weight.
QFont font(Style style, QFont::Weight weight);
// The fixed-pitch system font at a pixel size: for code and for digits of fixed width.
QFont fixed(int pixelSize);
// The system font at a pixel size and weight.
QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);

}
