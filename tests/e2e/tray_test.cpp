#include "endtoend.h"
#include "traypanel.h"

#include <QColor>
#include <QImage>
#include <QStandardPaths>

namespace {

// How many pixels of `picture` stand out from `background`: as far from it in lightness as
// a legible mark is.
int standingOut(const QImage &picture, const QColor &background)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (std::abs(picture.pixelColor(x, y).lightness() - background.lightness()) > 100)
                ++count;
        }
    }
    return count;
}

// An icon of the application in the tray at the bottom of the screen, once it is there.
QString trayIcon(const Desktop &desktop, const QProcess &app, int screenBottom)
{
    QString icon;
    TestSupport::waitUntil([&] {
        for (const QString &id : shownWindows(desktop, app)) {
            const QRect frame = geometryOf(desktop, id);
            if (frame.size() == QSize(22, 22) && frame.bottom() > screenBottom - TrayPanel::height)
                icon = id;
        }
        return !icon.isEmpty();
    });
    return icon;
}

// The screen of the desktops of these tests.
const QRect desktopScreen(0, 0, 1600, 1000);

struct PanelTone
{
    const char *name;
    QColor background;
};

// In a real tray the icon is embedded at the tray's size and reads on a dark panel and on a
// light one; a click on it opens the dashboard panel over it, inside the screen.
TEST_F(EndToEndTest, TheTrayIconReadsOnDarkAndLightPanelsAndOpensTheDashboard)
{
    Desktop desktop;
    if (desktop.display.isEmpty() || QStandardPaths::findExecutable(u"tint2"_qs).isEmpty()
        || QStandardPaths::findExecutable(u"import"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox, xdotool, tint2 and ImageMagick are needed";
    const QRect &screen = desktopScreen;
    for (const PanelTone &tone :
        { PanelTone { "dark", QColor(0x10, 0x10, 0x10) }, PanelTone { "light", QColor(0xf2, 0xf2, 0xf2) } }) {
        SCOPED_TRACE(tone.name);
        const TrayPanel panel(desktop, dir.path(), tone.background);
        ASSERT_TRUE(panel.started);
        QProcess app;
        const QString window = startOnSample(desktop, app);
        ASSERT_FALSE(window.isEmpty());

        // The icon: the application's window of the tray's size, in the panel at the bottom.
        const QString icon = trayIcon(desktop, app, screen.bottom());
        ASSERT_FALSE(icon.isEmpty());
        const QRect iconFrame = geometryOf(desktop, icon);

        // Its pixels on screen against the panel's, once the count has come: the tray may draw the icon's window onto
        // the panel itself (with an alpha channel), so the screen is read, not the window.
        const QString crop = u"%1x%2+%3+%4"_qs.arg(iconFrame.width())
                                 .arg(iconFrame.height())
                                 .arg(iconFrame.left())
                                 .arg(iconFrame.top());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > 0; }, 15000));
        QImage picture;
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                picture = QImage::fromData(
                    desktop.run(u"import"_qs, { u"-window"_qs, u"root"_qs, u"-crop"_qs, crop, u"png:-"_qs }), "PNG");
                return !picture.isNull() && standingOut(picture, tone.background) > 40;
            },
            10000))
            << standingOut(picture, tone.background) << " pixels stand out";
        // Kept to look at where the run asks for the pictures.
        if (const QString pictures = qEnvironmentVariable("NIMBREL_TEST_PICTURES"); !pictures.isEmpty())
            picture.save(pictures + u"/tray-%1.png"_qs.arg(QString::fromLatin1(tone.name)));

        // A click opens the dashboard above the icon, inside the screen.
        QString dashboard;
        for (int attempt = 0; attempt < 5 && dashboard.isEmpty(); ++attempt) {
            desktop.xdotool({ u"mousemove"_qs, QString::number(iconFrame.center().x()),
                QString::number(iconFrame.center().y()), u"click"_qs, u"1"_qs });
            TestSupport::waitUntil([&] { return !(dashboard = otherWindow(desktop, app, window)).isEmpty(); }, 2000);
        }
        ASSERT_FALSE(dashboard.isEmpty());
        const QRect frame = geometryOf(desktop, dashboard);
        EXPECT_TRUE(screen.contains(frame));
        EXPECT_LE(frame.bottom(), iconFrame.top());
        stop(app);
    }
}

// What a key does in the review window, as seen from outside.
struct KeyEffect
{
    const char *keys;
    std::function<bool()> shows;
};

// A tray takes the window's "Nimbrel" menu and its entries; the keys still work in the review
// window: Ctrl+R refreshes, Ctrl+Shift+R opens the reviewers popover, Ctrl+, the settings
// window, and Ctrl+Q quits.
TEST_F(EndToEndTest, WithATrayTheReviewWindowStillAnswersItsKeys)
{
    Desktop desktop;
    if (desktop.display.isEmpty() || QStandardPaths::findExecutable(u"tint2"_qs).isEmpty())
        GTEST_SKIP() << "Xvfb, openbox, xdotool and tint2 are needed";
    const TrayPanel panel(desktop, dir.path());
    ASSERT_TRUE(panel.started);
    QProcess app;
    const QString window = startOnSample(desktop, app);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(trayIcon(desktop, app, desktopScreen.bottom()).isEmpty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > 0; }, 15000));
    // A pull request is selected (its header answers the shortcuts).
    desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
    desktop.xdotool({ u"mousemove"_qs, u"--window"_qs, window, u"150"_qs, u"110"_qs, u"click"_qs, u"1"_qs });

    const qsizetype shown = shownWindows(desktop, app).size();
    qsizetype searches = 0;
    const KeyEffect effects[] {
        { "ctrl+r", [&] { return github.searchCount() > searches; } },
        { "ctrl+shift+r", [&] { return shownWindows(desktop, app).size() > shown; } },
        { "ctrl+comma",
            [&] {
                return !desktop
                            .xdotool({ u"search"_qs, u"--all"_qs, u"--onlyvisible"_qs, u"--pid"_qs,
                                QString::number(app.processId()), u"--name"_qs, u"^Settings$"_qs })
                            .isEmpty();
            } },
        { "ctrl+q", [&] { return app.state() == QProcess::NotRunning; } },
    };
    for (const KeyEffect &effect : effects) {
        SCOPED_TRACE(effect.keys);
        searches = github.searchCount();
        // Tried a few times: a refresh asked while one runs is dropped.
        bool done = false;
        for (int attempt = 0; attempt < 5 && !done; ++attempt) {
            desktop.xdotool({ u"windowactivate"_qs, u"--sync"_qs, window });
            desktop.xdotool({ u"key"_qs, QString::fromLatin1(effect.keys) });
            done = TestSupport::waitUntil(effect.shows, 2000);
        }
        EXPECT_TRUE(done);
        desktop.xdotool({ u"key"_qs, u"Escape"_qs });
    }
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    stop(app);
}

}
