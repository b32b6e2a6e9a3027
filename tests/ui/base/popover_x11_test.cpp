/*
 * Starts a probe program on the desktop that Desktop provides, reads from its output where its
 * popover stands, and checks the corner pixels in a screenshot. The order matters: the reported
 * rectangle says where to look, and the corners are read only once the popover's centre shows the
 * fill colour.
 */
#include "palette.h"
#include "uitest.h"
#include "xdesktop.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

bool same(QRgb pixel, const QColor &expected)
{
    return std::abs(qRed(pixel) - expected.red()) <= 2 && std::abs(qGreen(pixel) - expected.green()) <= 2
        && std::abs(qBlue(pixel) - expected.blue()) <= 2;
}

// On an X11 desktop whose window manager does not composite, a popover's corners are its own
// colours, not the black of transparent pixels that nothing blends.
TEST(PopoverOnX11, HasNoBlackCornersWithoutACompositor)
{
    Desktop desktop;
    if (desktop.display.isEmpty() || QStandardPaths::findExecutable(u"import"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox, xdotool and ImageMagick are needed";
    QProcess probe;
    probe.setProcessEnvironment(desktop.environment());
    probe.start(QStringLiteral(POPOVER_PROBE), {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return probe.canReadLine(); }))
        << probe.readAllStandardError().toStdString();
    // A line such as "popover 120 100 240 160 0" splits into six fields: the word, the rectangle
    // and the compositing flag.
    const QStringList shown = QString::fromUtf8(probe.readLine()).split(u' ');
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[5].trimmed(), u"0"_qs) << "openbox does not composite";
    const QRect popover(shown[1].toInt(), shown[2].toInt(), shown[3].toInt(), shown[4].toInt());

    const QPalette light = Palette::light();
    const QColor fill = light.color(QPalette::Window);
    QImage screen;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The probe reports from its paint event, which can come before the pixels reach the
        // screen, so screenshots are retaken until the fill colour shows.
        screen = desktop.screenshot();
        return !screen.isNull() && same(screen.pixel(popover.center()), fill);
    })) << "the popover reaches the screen";
    // QRect's corners lie inside it: for 120,100 and 240 by 160 the bottom right one is 359,259.
    for (const QPoint corner : { popover.topLeft(), popover.topRight(), popover.bottomLeft(), popover.bottomRight() }) {
        const QRgb pixel = screen.pixel(corner);
        EXPECT_GT(qGray(pixel), 100) << "corner " << corner.x() << "," << corner.y() << " is "
                                     << QColor(pixel).name().toStdString();
    }
    // The probe watches its standard input and quits when it closes.
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(10000));
}

}
