/*
 * Builds the widgets for rows and stack headers and fills a row's context menu; the functions keep
 * no state of their own and hand the work to the row widgets and the shared action code.
 */
#include "panelrows.h"

#include "agentactionitems.h"
#include "appmodel.h"
#include "prrowwidget.h"
#include "rowactions.h"
#include "stackheaderwidget.h"

#include <QMenu>

namespace PanelRows {

QWidget *prRow(AppModel *model, const PullRequest &pr, bool showAuthor, QWidget *parent)
{
    return new PRRowWidget(model, pr, PRRowOptions { true, showAuthor, std::nullopt }, parent);
}

QWidget *stackEntryRow(
    AppModel *model, const PRStack &stack, const PRStack::Entry &entry, bool showAuthor, QWidget *parent)
{
    return new PRRowWidget(model, stack, entry, true, showAuthor, parent);
}

QWidget *stackHeader(AppModel *, const PRStack &stack, QWidget *parent)
{
    return new StackHeaderWidget(stack, parent);
}

void fillMenu(QMenu *menu, AppModel *model, const PullRequest &pr)
{
    // The separator depends on the result, so a menu that got no agent items does not start with
    // one.
    if (AgentActionItems::add(menu, model, pr))
        menu->addSeparator();
    RowActions::addCopyItems(menu, { pr });
    menu->addSeparator();
    RowActions::addPin(menu, model, { pr.id });
    menu->addSeparator();
    RowActions::addClose(menu, model, { pr });
}

}
