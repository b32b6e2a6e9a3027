#include "endtoend.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

namespace {

// A tint2 panel along the bottom of the screen that holds only a system tray, in one colour.
class TrayPanel
{
public:
    TrayPanel(const Desktop &desktop, const QString &folder, const QColor &background)
    {
        const QString config = folder + u"/tint2rc"_qs;
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(u"rounded = 0\n"
                   "border_width = 0\n"
                   "background_color = %1 100\n"
                   "border_color = %1 0\n"
                   "panel_items = S\n"
                   "panel_position = bottom center horizontal\n"
                   "panel_size = 100% 32\n"
                   "panel_margin = 0 0\n"
                   "panel_padding = 0 0 0\n"
                   "panel_background_id = 1\n"
                   "panel_dock = 0\n"
                   "panel_layer = top\n"
                   "autohide = 0\n"
                   "systray_padding = 4 4 4\n"
                   "systray_background_id = 0\n"
                   "systray_icon_size = 22\n"
                   "systray_icon_asb = 100 0 0\n"_qs.arg(background.name())
                       .toUtf8());
        file.close();
        m_process.setProcessEnvironment(desktop.environment());
        m_process.start(u"tint2"_qs, { u"-c"_qs, config });
        // The panel holds the tray once its window is there.
        started = TestSupport::waitUntil([&] {
            return !desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--class"_qs, u"tint2"_qs }).isEmpty();
        });
    }
    ~TrayPanel() { stop(m_process); }

    bool started = false;

private:
    QProcess m_process;
};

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
    const QRect screen(0, 0, 1600, 1000);
    for (const PanelTone &tone :
        { PanelTone { "dark", QColor(0x10, 0x10, 0x10) }, PanelTone { "light", QColor(0xf2, 0xf2, 0xf2) } }) {
        SCOPED_TRACE(tone.name);
        const TrayPanel panel(desktop, dir.path(), tone.background);
        ASSERT_TRUE(panel.started);
        QProcess app;
        const QString window = startOnSample(desktop, app);
        ASSERT_FALSE(window.isEmpty());

        // The icon: the application's window of the tray's size, in the panel at the bottom.
        QString icon;
        QRect iconFrame;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            for (const QString &id : shownWindows(desktop, app)) {
                const QRect frame = geometryOf(desktop, id);
                if (frame.size() == QSize(22, 22) && frame.bottom() > screen.bottom() - 32) {
                    icon = id;
                    iconFrame = frame;
                }
            }
            return !icon.isEmpty();
        }));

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

}
