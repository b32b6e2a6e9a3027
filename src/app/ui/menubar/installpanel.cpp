/*
 * Fills two shell hooks with functions that make the dashboard panel or the settings window when
 * first needed and then show it. Both accessors keep their widget in a static slot, so while it
 * exists a further call returns it and ignores the arguments.
 */
#include "installpanel.h"

#include "appmodel.h"
#include "menubarpanel.h"
#include "settingswindow.h"
#include "shellhooks.h"

#include <QPointer>

namespace {

// Made on first use; destroyed with the model they show.
template<class Widget, class Make>
Widget *ownedByModel(QPointer<Widget> &slot, AppModel *model, Make make)
{
    if (!slot) {
        slot = make();
        // The slot clears itself when the widget is deleted, so a later call makes a new one. As
        // context the widget also ends this connection if it goes first.
        QObject::connect(model, &QObject::destroyed, slot, [widget = slot] { delete widget.data(); });
    }
    return slot;
}

QPointer<MenuBarPanel> &panelSlot()
{
    static QPointer<MenuBarPanel> panel;
    return panel;
}

QPointer<SettingsWindow> &settingsSlot()
{
    static QPointer<SettingsWindow> window;
    return window;
}

}

SettingsWindow *settingsWindow(AppModel *model)
{
    return ownedByModel(settingsSlot(), model, [model] { return new SettingsWindow(model); });
}

MenuBarPanel *dashboardPanel(AppModel *model, std::function<void(std::optional<PullRequest>)> openReviewWindow)
{
    return ownedByModel(panelSlot(), model, [model, openReviewWindow] {
        const QPointer<AppModel> alive(model);
        return new MenuBarPanel(model, openReviewWindow, [alive] {
            if (alive)
                settingsWindow(alive)->showAndRaise();
        });
    });
}

void installPanelAndSettings(AppModel *model, std::function<void(std::optional<PullRequest>)> openReviewWindow)
{
    // The hooks can outlive the model; they then do nothing.
    const QPointer<AppModel> alive(model);
    shellHooks().showDashboardPanel = [alive, openReviewWindow](QRect iconGeometry) {
        if (alive)
            dashboardPanel(alive, openReviewWindow)->popUp(iconGeometry);
    };
    shellHooks().showSettings = [alive] {
        if (alive)
            settingsWindow(alive)->showAndRaise();
    };
}
