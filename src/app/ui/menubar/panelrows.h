#pragma once

#include "prstack.h"
#include "pullrequest.h"

class AppModel;
class QMenu;
class QWidget;

// The row views the dashboard panel shows, in their compact form, and the menu of a row.
namespace PanelRows {

// The row of a pull request that stands alone.
QWidget *prRow(AppModel *model, const PullRequest &pr, bool showAuthor, QWidget *parent);
// The row of one entry of a stack of several pull requests.
QWidget *stackEntryRow(
    AppModel *model, const PRStack &stack, const PRStack::Entry &entry, bool showAuthor, QWidget *parent);
// The header over a stack's entries.
QWidget *stackHeader(AppModel *model, const PRStack &stack, QWidget *parent);
// A row's context menu: the agent actions, copying, pinning and closing, for that pull request.
void fillMenu(QMenu *menu, AppModel *model, const PullRequest &pr);

}
