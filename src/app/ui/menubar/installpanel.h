#pragma once

#include "pullrequest.h"

#include <functional>
#include <optional>

class AppModel;
class MenuBarPanel;
class SettingsWindow;

// Makes the tray's left click open the dashboard panel and "Settings…" (Ctrl+,) open the
// settings window: one panel and one settings window for the model, made on first use and
// destroyed with the model.
void installPanelAndSettings(AppModel *model, std::function<void(std::optional<PullRequest>)> openReviewWindow);

// The panel and the settings window made for the model (made now when there are none yet).
MenuBarPanel *dashboardPanel(AppModel *model, std::function<void(std::optional<PullRequest>)> openReviewWindow);
SettingsWindow *settingsWindow(AppModel *model);
