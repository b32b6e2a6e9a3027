#pragma once

#include "pullrequest.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class AppModel;
class MenuBarPanel;
class QAction;
class QWidget;
class SettingsWindow;

// The application's one dashboard panel and one settings window, each made on first use and
// destroyed with the model they show. The shell opens them: the panel on a plain click of the
// tray icon, the settings window from "Settings…" (Ctrl+,) and from the panel.
class PanelWindows : public QObject
{
    Q_OBJECT

public:
    using OpenReviewWindow = std::function<void(std::optional<PullRequest>)>;

    PanelWindows(AppModel *model, OpenReviewWindow openReviewWindow, QObject *parent = nullptr);
    ~PanelWindows() override;

    // The panel and the settings window (made now when there is none yet); null once the
    // model is gone.
    MenuBarPanel *panel();
    SettingsWindow *settings();
    // Pops the panel up at the tray icon's place on screen (which may be empty); under Wayland
    // inside the shown window `owner` (see MenuBarPanel::popUp).
    void showPanel(QRect iconGeometry, QWidget *owner = nullptr);
    // Shows and raises the settings window.
    void showSettings();
    // An action that these windows answer as the review window does (Quit's Ctrl+Q): added to
    // each window, made now or later.
    void addWindowAction(QAction *action);

private:
    QPointer<AppModel> m_model;
    OpenReviewWindow m_openReviewWindow;
    QPointer<MenuBarPanel> m_panel;
    QPointer<SettingsWindow> m_settings;
    QList<QAction *> m_windowActions;
};
