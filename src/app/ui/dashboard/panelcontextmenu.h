#pragma once

#include "pullrequest.h"

class AppModel;
class QMenu;

// The menu of a row of the dashboard panel: the agent actions, copying, pinning and closing,
// for that row's pull request.
namespace PanelContextMenu {

void build(QMenu *menu, AppModel *model, const PullRequest &pr);

}
