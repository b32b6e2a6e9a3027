/*
 * Maps the named styles to pixel sizes and weights. Both `font` overloads end in `system`, which
 * copies the application font current at the call and so keeps its family.
 */
#include "textstyle.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace TextStyle {

QFont system(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont font(Style style, QFont::Weight weight)
{
    switch (style) {
    case Style::title2:
        return system(17, weight);
    case Style::title3:
        return system(15, weight);
    case Style::headline:
    case Style::body:
        return system(13, weight);
    case Style::callout:
        return system(12, weight);
    case Style::subheadline:
        return system(11, weight);
    case Style::caption:
    case Style::caption2:
        return system(10, weight);
    }
    // The switch covers each enumerator, so this serves only a value from outside the enum.
    return system(13, weight);
}

QFont font(Style style)
{
    // Headline and body share 13 pixels; the default weight is what sets them apart.
    return font(style, style == Style::headline ? QFont::DemiBold : QFont::Normal);
}

QFont fixed(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

}
