#include "panelwindows.h"

#include "appmodel.h"
#include "menubarpanel.h"
#include "settingswindow.h"

namespace {

// Made on first use; destroyed with the model they show.
template<class Widget, class Make>
Widget *ownedByModel(QPointer<Widget> &slot, AppModel *model, Make make)
{
    if (!model)
        return nullptr;
    if (!slot) {
        slot = make();
        QObject::connect(model, &QObject::destroyed, slot, [widget = slot] { delete widget.data(); });
    }
    return slot;
}

}

PanelWindows::PanelWindows(AppModel *model, OpenReviewWindow openReviewWindow, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_openReviewWindow(std::move(openReviewWindow))
{ }

PanelWindows::~PanelWindows()
{
    delete m_panel.data();
    delete m_settings.data();
}

SettingsWindow *PanelWindows::settings()
{
    return ownedByModel(m_settings, m_model, [this] { return new SettingsWindow(m_model); });
}

MenuBarPanel *PanelWindows::panel()
{
    return ownedByModel(m_panel, m_model, [this] {
        return new MenuBarPanel(m_model, m_openReviewWindow, [alive = QPointer<PanelWindows>(this)] {
            if (alive)
                alive->showSettings();
        });
    });
}

void PanelWindows::showPanel(QRect iconGeometry)
{
    if (MenuBarPanel *shown = panel())
        shown->popUp(iconGeometry);
}

void PanelWindows::showSettings()
{
    if (SettingsWindow *shown = settings())
        shown->showAndRaise();
}
