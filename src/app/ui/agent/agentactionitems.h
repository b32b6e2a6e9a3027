#pragma once

#include "agentaction.h"
#include "pullrequest.h"

#include <QList>
#include <QString>

class AppModel;
class QMenu;

// The coding-agent items of a pull request's context menu: a section titled with where the
// work goes, one item per hand-off action that fits the pull request, and a "Copy prompt"
// submenu that copies an action's prompt instead of running it. Built afresh with each menu,
// so it follows the agent chosen in the settings.
namespace AgentActionItems {

// The actions offered, in menu order: every action but the custom one that fits the pull
// request (a stack counts only when it holds several pull requests).
QList<Agent::Action> offered(const AppModel &model, const PullRequest &pr);
// "Send to this PR's Amp thread" when the description links a session of the chosen agent,
// else "Start an Amp thread on owner/repo".
QString sectionTitle(const AppModel &model, const PullRequest &pr);
// Adds the section, its items and the submenu; nothing when no action fits. Whether anything
// was added.
bool add(QMenu *menu, AppModel *model, const PullRequest &pr);

}
