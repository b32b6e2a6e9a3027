// The review window on a laptop's screen, 1366 × 768 less a panel: it opens inside the work
// area that the window manager leaves beside the panel, its frame included.
#include "endtoend.h"
#include "traypanel.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// The desktop's work area (_NET_WORKAREA of the current desktop): the screen less the panels.
QRect workArea(const Desktop &desktop)
{
    // "_NET_WORKAREA(CARDINAL) = x, y, width, height, ..." (one rectangle per desktop)
    const QStringList values = QString::fromUtf8(desktop.run(u"xprop"_qs, { u"-root"_qs, u"_NET_WORKAREA"_qs }))
                                   .section(u'=', 1)
                                   .split(u',');
    if (values.size() < 4)
        return {};
    return { values[0].trimmed().toInt(), values[1].trimmed().toInt(), values[2].trimmed().toInt(),
        values[3].trimmed().toInt() };
}

// The smallest size the window lets the window manager give it (WM_NORMAL_HINTS).
QSize minimumOf(const Desktop &desktop, const QString &window)
{
    // "program specified minimum size: 595 by 364"
    const QString hints = QString::fromUtf8(desktop.run(u"xprop"_qs, { u"-id"_qs, window, u"WM_NORMAL_HINTS"_qs }));
    const QString line = hints.section(u"minimum size:"_qs, 1).section(u'\n', 0, 0);
    return { line.section(u"by"_qs, 0, 0).trimmed().toInt(), line.section(u"by"_qs, 1).trimmed().toInt() };
}

TEST_F(EndToEndTest, OnALaptopScreenWithAPanelTheWindowOpensInsideTheWorkArea)
{
    const QRect screen(0, 0, 1366, 768);
    Desktop desktop(screen.size());
    if (desktop.display.isEmpty() || QStandardPaths::findExecutable(u"tint2"_qs).isEmpty()
        || QStandardPaths::findExecutable(u"xprop"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox, xdotool, xprop and tint2 are needed";
    const TrayPanel panel(desktop, dir.path());
    ASSERT_TRUE(panel.started);
    const QRect area = workArea(desktop);
    ASSERT_EQ(area, QRect(0, 0, screen.width(), screen.height() - TrayPanel::height));

    QProcess app;
    ASSERT_FALSE(startOnSample(desktop, app).isEmpty());
    // The review window, not the tray's icon.
    QString window;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (const QString &id : shownWindows(desktop, app)) {
            if (geometryOf(desktop, id).width() > 300)
                window = id;
        }
        return !window.isEmpty();
    }));
    // Framed and placed by the window manager.
    QRect frame;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        frame = frameOf(desktop, window);
        return frame.height() > geometryOf(desktop, window).height();
    }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > 0; }, 15000));
    if (const QString shots = qEnvironmentVariable("NIMBREL_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(1000); // drawn, for the picture only
        desktop.screenshot().save(shots + u"/window-1366x768.png"_qs);
    }
    EXPECT_TRUE(area.contains(frame)) << "a frame at " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " in a work area of " << area.width() << "x"
                                      << area.height();
    const QSize minimum = minimumOf(desktop, window);
    EXPECT_LE(minimum.width(), area.width());
    EXPECT_LE(minimum.height(), area.height());
    // Nearly all of the work area is used.
    EXPECT_GE(frame.height(), area.height() - 60);
    stop(app);
}

}
