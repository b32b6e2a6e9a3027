#pragma once

#include "detailpanefactory.h"
#include "traymenu.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>

class AppModel;
class QAction;
class QMenu;
class QSystemTrayIcon;
class ReviewWindow;
class Updater;

// The application around the one model: the tray icon with the review-queue count and its
// menu, the review window, and the updater when the application is packaged with an update
// key. Without a tray (a bare X server, GNOME without an extension) the review window carries
// the tray's entries in its "Nimbrel" menu and closing it quits; with a tray, closing the
// window leaves the application running there.
class Shell : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The updater, when the application has one.
        std::shared_ptr<Updater> updater;
        // How long to wait for a tray to appear after start.
        std::chrono::milliseconds trayWait { std::chrono::seconds(5) };
        // The review window's detail pane for a pull request.
        DetailPaneFactory detailPane;
        // Opens the dashboard panel at the tray icon's place on screen (which may be empty) on a
        // plain click of the icon; without it, the click opens the review window.
        std::function<void(QRect iconGeometry)> showDashboardPanel;
        // Opens the settings window.
        std::function<void()> showSettings;
        // Whether the desktop shows a system tray now; empty to ask the desktop.
        std::function<bool()> trayAvailable;
    };

    Shell(AppModel *model, Options options, QObject *parent = nullptr);
    ~Shell() override;

    // Shows the review window and starts looking for the tray.
    void start();
    // Shows, raises and activates the review window.
    void presentReviewWindow(const QByteArray &activationToken = {});

    AppModel *model() const;
    ReviewWindow *window() const { return m_window; }
    QSystemTrayIcon *tray() const { return m_tray; }
    QMenu *trayMenu() const { return m_trayMenu; }
    // "Quit Nimbrel" (Ctrl+Q): in the menus, and answered by every window that adds it.
    QAction *quitAction() const { return m_quit; }
    // The callbacks behind the tray menu's entries.
    TrayMenuActions trayActions();

private:
    void lookForTray();
    // Where the window's menu `menu` has its title on screen; empty when unknown.
    QRect menuTitleOnScreen(QMenu *menu) const;
    void useTray();
    void updateTrayIcon();

    QPointer<AppModel> m_model;
    Options m_options;
    ReviewWindow *m_window;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu;
    QAction *m_quit;
    // "Settings…" (Ctrl+,): in the menus, and answered by the review window, with or without a
    // tray.
    QAction *m_settings;
    QTimer m_trayPoll;
    int m_trayPolls = 0;
    bool m_windowMenuFilled = false;
};
