/*
 * Creates the panel and the settings window on demand and shows them. Both go through
 * ownedByModel(), which ties each window's life to the model and gives it the actions collected so
 * far.
 */
#include "panelwindows.h"

#include "appmodel.h"
#include "menubarpanel.h"
#include "settingswindow.h"

namespace {

// Made on first use, answering the window actions; destroyed with the model they show.
template<class Widget, class Make>
Widget *ownedByModel(QPointer<Widget> &slot, AppModel *model, const QList<QAction *> &actions, Make make)
{
    if (!model)
        return nullptr;
    // The slot is a QPointer, so a window destroyed elsewhere reads as null and is made anew.
    if (!slot) {
        slot = make();
        slot->addActions(actions);
        // With the window as context, the connection ends when the window goes first.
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
    // The windows are made without a parent, so they are deleted here; a null pointer is harmless.
    delete m_panel.data();
    delete m_settings.data();
}

SettingsWindow *PanelWindows::settings()
{
    return ownedByModel(m_settings, m_model, m_windowActions, [this] { return new SettingsWindow(m_model); });
}

MenuBarPanel *PanelWindows::panel()
{
    return ownedByModel(m_panel, m_model, m_windowActions, [this] {
        // The panel's callback checks that this object still exists before using it.
        return new MenuBarPanel(m_model, m_openReviewWindow, [alive = QPointer<PanelWindows>(this)] {
            if (alive)
                alive->showSettings();
        });
    });
}

void PanelWindows::showPanel(QRect iconGeometry, QWidget *owner)
{
    if (MenuBarPanel *shown = panel())
        shown->popUp(iconGeometry, owner);
}

void PanelWindows::showSettings()
{
    if (SettingsWindow *shown = settings())
        shown->showAndRaise();
}

void PanelWindows::addWindowAction(QAction *action)
{
    m_windowActions << action;
    // Windows not made yet receive the action from m_windowActions later.
    for (QWidget *window : { static_cast<QWidget *>(m_panel.data()), static_cast<QWidget *>(m_settings.data()) }) {
        if (window)
            window->addAction(action);
    }
}
