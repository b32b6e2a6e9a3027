/*
 * Fills a context menu for a set of pull-request ids. build first looks the ids up in the
 * dashboard and goes on with those it finds; if there are none, it leaves the menu untouched and
 * returns false. Agent items and Reset Order are for a single pull request, the other entries for
 * one or several. The handlers connected here capture ids and sections by value, because they run
 * after build has returned.
 */
#include "sidebarcontextmenu.h"

#include "agentactionitems.h"
#include "appmodel.h"
#include "rowactions.h"

#include <QMenu>

#include <algorithm>

namespace {

// The sections holding the pull request whose saved order is not empty.
QList<FocusSection> orderedSections(const AppModel &model, const QString &prID)
{
    QList<FocusSection> sections;
    for (const FocusSection section : model.focusSections(prID)) {
        if (!model.settings()->focusOrder(section).isEmpty())
            sections.append(section);
    }
    return sections;
}

void addGrouping(QMenu *menu, AppModel *model, const QSet<QString> &ids)
{
    const QString groupTitle = ids.size() == 1
        ? QStringLiteral("Group")
        : QStringLiteral("Group ") + QString::number(ids.size()) + QStringLiteral(" Pull Requests");
    QObject::connect(menu->addAction(groupTitle), &QAction::triggered, model, [model, ids] { model->group(ids); });

    QList<FocusGroup> offered;
    bool inAnyGroup = false;
    for (const FocusGroup &group : model->groups()) {
        // A group is offered as long as one of the ids is outside it. With a and b selected, a
        // group holding only a is offered, and it also counts for Remove from Group below; one
        // holding both is not offered.
        if (!std::all_of(ids.cbegin(), ids.cend(), [&](const QString &id) { return group.prIDs.contains(id); }))
            offered.append(group);
        if (group.prIDs.intersects(ids))
            inAnyGroup = true;
    }
    if (!offered.isEmpty()) {
        QMenu *add = menu->addMenu(QStringLiteral("Add to Group"));
        for (const FocusGroup &group : offered) {
            // Copied out because the list of offered groups is gone by the time the action is
            // triggered.
            const QUuid groupID = group.id;
            QObject::connect(add->addAction(group.name), &QAction::triggered, model,
                [model, ids, groupID] { model->add(ids, groupID); });
        }
    }
    if (inAnyGroup)
        QObject::connect(menu->addAction(QStringLiteral("Remove from Group")), &QAction::triggered, model,
            [model, ids] { model->ungroup(ids); });
}

}

namespace SidebarContextMenu {

QList<PullRequest> resolve(const AppModel &model, const QSet<QString> &ids)
{
    QList<PullRequest> prs;
    if (!model.dashboard())
        return prs;
    const Dashboard &dashboard = *model.dashboard();
    for (const QString &id : ids) {
        // The search stops at the first list with a match, so a pull request in both appears once.
        // The result follows the set's iteration order, which is unspecified.
        for (const QList<PullRequest> *list : { &dashboard.toReview, &dashboard.mine }) {
            const auto found
                = std::find_if(list->cbegin(), list->cend(), [&](const PullRequest &pr) { return pr.id == id; });
            if (found != list->cend()) {
                prs.append(*found);
                break;
            }
        }
    }
    return prs;
}

bool build(QMenu *menu, AppModel *model, const QSet<QString> &ids)
{
    const QList<PullRequest> prs = resolve(*model, ids);
    if (prs.isEmpty())
        return false;
    // Can be smaller than ids: of three ids with one no longer in the dashboard, two remain and
    // the entry reads "Group 2 Pull Requests".
    QSet<QString> resolved;
    for (const PullRequest &pr : prs)
        resolved.insert(pr.id);

    // The separator is added only if the call reports true, so the menu does not begin with a bare
    // line.
    if (prs.size() == 1 && AgentActionItems::add(menu, model, prs.first()))
        menu->addSeparator();
    RowActions::addCopyItems(menu, prs);
    menu->addSeparator();
    RowActions::addPin(menu, model, resolved);
    addGrouping(menu, model, resolved);
    if (prs.size() == 1) {
        const QList<FocusSection> sections = orderedSections(*model, prs.first().id);
        QAction *reset = menu->addAction(QStringLiteral("Reset Order"));
        // Without a saved order the entry stays in the menu, disabled.
        reset->setEnabled(!sections.isEmpty());
        QObject::connect(reset, &QAction::triggered, model, [model, sections] { model->resetOrder(sections); });
    }
    menu->addSeparator();
    RowActions::addClose(menu, model, prs);
    return true;
}

}
