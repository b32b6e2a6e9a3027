#pragma once

#include "pullrequest.h"

#include <QList>
#include <QSet>
#include <QString>

class AppModel;
class QMenu;

// The menu of the sidebar's selected rows: the agent items for one pull request, the copy
// items, pin, the grouping entries, "Reset Order" and close.
namespace SidebarContextMenu {

// The pull requests the ids name, each once, from the review list first; ids of header rows
// and of pull requests no longer listed resolve to nothing.
QList<PullRequest> resolve(const AppModel &model, const QSet<QString> &ids);
// Fills the menu; false (and nothing added) when no id resolves.
bool build(QMenu *menu, AppModel *model, const QSet<QString> &ids);

}
