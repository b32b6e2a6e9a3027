/*
 * Filters the agent actions down to those that fit a pull request and adds them to a menu twice:
 * as entries that run the action through the model, and in a submenu whose entries only copy the
 * prompt. Both loops walk one list, so the two groups show the same actions in the same order. The
 * list and the title are worked out as the menu is built and do not change while it is open.
 */
#include "agentactionitems.h"

#include "appmodel.h"
#include "palette.h"
#include "prompts.h"
#include "rowactions.h"
#include "symbols.h"

#include <QMenu>

namespace AgentActionItems {

QList<Agent::Action> offered(const AppModel &model, const PullRequest &pr)
{
    const bool inStack = model.stackContaining(pr).has_value();
    QList<Agent::Action> actions;
    for (const Agent::Action action : EnumCases<Agent::Action>::all) {
        if (action != Agent::Action::custom && Agent::isRelevant(action, pr, inStack))
            actions.append(action);
    }
    return actions;
}

QString sectionTitle(const AppModel &model, const PullRequest &pr)
{
    const Harness harness = model.harness();
    if (Harnesses::linkedSession(harness, pr.body))
        return QStringLiteral("Send to this PR's ") + Harnesses::name(harness) + QLatin1Char(' ')
            + Harnesses::sessionNoun(harness);
    return QStringLiteral("Start ") + Harnesses::aSession(harness) + QStringLiteral(" on ") + pr.repo;
}

bool add(QMenu *menu, AppModel *model, const PullRequest &pr)
{
    const QList<Agent::Action> actions = offered(*model, pr);
    // Returns before the menu is touched, so a pull request without fitting actions leaves no lone
    // title or empty submenu behind.
    if (actions.isEmpty())
        return false;
    // The title heads the actions as a greyed entry of its own, inside the menu's margins like
    // every other entry (a style's section header is drawn on the menu's frame).
    QAction *title = menu->addAction(sectionTitle(*model, pr));
    title->setObjectName(QStringLiteral("agentSectionTitle"));
    title->setEnabled(false);
    for (const Agent::Action action : actions) {
        QAction *item
            = menu->addAction(Symbols::tinted(Agent::symbol(action), Palette::primary()), Agent::title(action));
        // The lambda keeps its own copy of the pull request, since the caller's reference may be
        // gone by the time the entry is clicked. With the model as context, the connection ends if
        // the model is destroyed first.
        QObject::connect(
            item, &QAction::triggered, model, [model, action, pr] { model->runAgent(action, pr, QString()); });
    }
    QMenu *copy = menu->addMenu(QStringLiteral("Copy prompt"));
    for (const Agent::Action action : actions) {
        QAction *item = copy->addAction(Agent::title(action));
        QObject::connect(item, &QAction::triggered, item,
            [action, pr] { RowActions::copyToClipboard(Agent::prompt(action, pr, {})); });
    }
    return true;
}

}
