/*
 * Fills the caller's menu in a fixed order with a separator between the groups; the first
 * separator depends on AgentActionItems::add returning true, so that the menu does not start with
 * one.
 */
#include "panelcontextmenu.h"

#include "agentactionitems.h"
#include "rowactions.h"

#include <QMenu>

namespace PanelContextMenu {

void build(QMenu *menu, AppModel *model, const PullRequest &pr)
{
    if (AgentActionItems::add(menu, model, pr))
        menu->addSeparator();
    RowActions::addCopyItems(menu, { pr });
    menu->addSeparator();
    RowActions::addPin(menu, model, { pr.id });
    menu->addSeparator();
    RowActions::addClose(menu, model, { pr });
}

}
