/*
 * Draws each symbol of the table at 16 by 16 in red and inspects the pixels, then checks a fixed
 * list of names against the table. Together they catch a symbol that draws nothing, one that
 * ignores the asked colour, and a listed name that the table lacks.
 */
#include "symbols.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Whether any pixel of the picture is drawn.
bool drawsSomething(const QPixmap &pixmap)
{
    // Alpha decides, not colour, so that a symbol drawn in black would count as well.
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(Symbols, EveryNameOfTheTableDrawsInTheAskedColour)
{
    const QStringList names = Symbols::names();
    ASSERT_GT(names.size(), 50);
    for (const QString &name : names) {
        EXPECT_FALSE(Symbols::icon(name).isNull()) << name.toStdString();
        const QPixmap pixmap = Symbols::pixmap(name, 16, QColor(255, 0, 0));
        // The pixel loops below run to 16 in both directions, so another size has to end the test
        // here.
        ASSERT_EQ(pixmap.size(), QSize(16, 16)) << name.toStdString();
        EXPECT_TRUE(drawsSomething(pixmap)) << name.toStdString();
        const QImage image = pixmap.toImage();
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only opaque pixels are compared: those on smoothed edges are partly transparent,
                // and their stored colour can be off by rounding.
                if (qAlpha(pixel) == 255) {
                    EXPECT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)), qRgb(255, 0, 0)) << name.toStdString();
                }
            }
        }
    }
}

TEST(Symbols, NamesTheViewsUseAreInTheTable)
{
    for (const char *name : { "arrow.triangle.pull", "arrow.clockwise", "macwindow", "gearshape",
             "checkmark.circle.fill", "xmark.circle.fill", "clock.fill", "minus.circle", "exclamationmark.triangle",
             "exclamationmark.triangle.fill", "checkmark.seal.fill", "questionmark.circle", "lock.fill",
             "arrow.down.circle", "exclamationmark.circle", "pencil.circle", "checkmark.circle",
             "arrow.uturn.backward.circle", "eye", "xmark", "arrow.uturn.backward", "checkmark", "pencil", "pin",
             "pin.slash", "sparkles", "square.on.square", "arrow.up.right", "chevron.right", "chevron.down", "person.2",
             "arrow.triangle.merge", "text.bubble", "doc.text", "safari" })
        EXPECT_TRUE(Symbols::known(QString::fromUtf8(name))) << name;
    // An unknown name is refused by known() and gives a null icon, not some substitute picture.
    EXPECT_FALSE(Symbols::known(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Symbols::icon(QStringLiteral("no.such.symbol")).isNull());
}

}
