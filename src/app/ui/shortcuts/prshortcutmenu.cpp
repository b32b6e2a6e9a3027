/*
 * Builds one menu action per PRShortcut case and keeps its enabled state in step with the model,
 * while a trigger only stores a request in the model.
 */
#include "prshortcutmenu.h"

#include "appmodel.h"

#include <QAction>
#include <QMenu>

namespace PRShortcutMenu {

QKeySequence keys(PRShortcut shortcut)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key(PRShortcuts::key(shortcut).toUpper().unicode()));
}

void perform(AppModel *model, PRShortcut shortcut)
{
    // Asked again at the moment of the call: an action's enabled state dates from the last signal,
    // and callers can reach this without a menu.
    if (model && model->canPerform(shortcut))
        model->setShortcutRequest(ShortcutRequest::make(shortcut));
}

QList<QAction *> add(QMenu *menu, AppModel *model)
{
    QList<QAction *> actions;
    for (const PRShortcut shortcut : EnumCases<PRShortcut>::all) {
        QAction *action = menu->addAction(PRShortcuts::title(shortcut));
        action->setShortcut(keys(shortcut));
        QObject::connect(action, &QAction::triggered, model, [model, shortcut] { perform(model, shortcut); });
        const auto update = [action, model, shortcut] { action->setEnabled(model->canPerform(shortcut)); };
        QObject::connect(model, &AppModel::selectionChanged, action, update);
        QObject::connect(model, &AppModel::dashboardChanged, action, update);
        update();
        actions.append(action);
    }
    return actions;
}

}
