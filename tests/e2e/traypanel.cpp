/*
 * Writes a tint2 configuration into the caller's folder, runs tint2 on it in the desktop's
 * environment and ties that process to the object's life; `started` tells whether its window came
 * up.
 */
#include "traypanel.h"

#include "taskrunner.h"

#include <QFile>

TrayPanel::TrayPanel(const Desktop &desktop, const QString &folder, const QColor &background)
{
    const QString config = folder + u"/tint2rc"_qs;
    QFile file(config);
    // On failure `started` stays false and no process is run.
    if (!file.open(QIODevice::WriteOnly))
        return;
    // With the default colour, %1 gives "#101010 100" and %2 gives "100% 32"; the bare % is no
    // place marker and stays.
    file.write(u"rounded = 0\n"
               "border_width = 0\n"
               "background_color = %1 100\n"
               "border_color = %1 0\n"
               "panel_items = S\n"
               "panel_position = bottom center horizontal\n"
               "panel_size = 100% %2\n"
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
                   .arg(height)
                   .toUtf8());
    // Flushes the buffered text, so tint2 finds the whole file.
    file.close();
    // Only a later start() takes this environment.
    m_process.setProcessEnvironment(desktop.environment());
    m_process.start(u"tint2"_qs, { u"-c"_qs, config });
    // The panel holds the tray once its window is there.
    started = TestSupport::waitUntil([&] {
        return !desktop.xdotool({ u"search"_qs, u"--onlyvisible"_qs, u"--class"_qs, u"tint2"_qs }).isEmpty();
    });
}

TrayPanel::~TrayPanel()
{
    stop(m_process);
}
