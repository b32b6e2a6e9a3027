#pragma once

#include "shortcutrequest.h"

#include <QKeySequence>
#include <QList>

class AppModel;
class QAction;
class QMenu;

// The "Pull Request" menu: Approve, Merge and Set Reviewers on the selected pull request, on
// Ctrl+Shift+A, M and R. An item is enabled while the model can perform it; choosing it
// publishes a one-shot request that the matching control of the header answers.
namespace PRShortcutMenu {

QKeySequence keys(PRShortcut shortcut);
// Adds the three items; they follow the model's selection and dashboard.
QList<QAction *> add(QMenu *menu, AppModel *model);
// Publishes the request when the model can perform the command; nothing otherwise.
void perform(AppModel *model, PRShortcut shortcut);

}
