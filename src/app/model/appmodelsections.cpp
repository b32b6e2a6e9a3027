// Focus sections, selection, pinning and groups.

#include "appmodel.h"

#include "focusgroups.h"
#include "refreshrules.h"

#include <algorithm>

namespace {

bool holds(const PRStack &stack, const QString &prID)
{
    for (const PRStack::Entry &entry : stack.entries) {
        if (entry.pr.id == prID)
            return true;
    }
    return false;
}

}

// Worked out anew from the current approval marks at each call; empty while there is no dashboard.
QList<PullRequest> AppModel::reviewQueue() const
{
    return m_dashboard ? RefreshRules::reviewQueue(*m_dashboard, m_approved) : QList<PullRequest>();
}

// Rebuilds the sections on the calling thread from the current pins, marks and saved orders. Call
// it after changing one of these; without a dashboard it does nothing.
void AppModel::applyFocusOrder()
{
    if (!m_dashboard)
        return;
    setSections(FocusSections::build(*m_dashboard, reviewQueue(), m_pinned,
        [this](FocusSection section) { return m_settings->focusOrder(section); }));
}

// Extends the ids to every member of the stacks they touch, so that a stack is pinned or grouped
// as a unit. With a stack of A and B, {A, X} becomes {A, B, X}; an id found in no stack is kept.
QSet<QString> AppModel::wholeStacks(const QSet<QString> &ids) const
{
    QSet<QString> whole = ids;
    for (const QList<PRStack> *section : { &m_sections.pinned, &m_sections.review, &m_sections.mine }) {
        for (const PRStack &stack : *section) {
            const QStringList stackIDs = stack.ids();
            // Tests the ids passed in and not the growing result, so a stack added here does not
            // pull in further ones.
            if (std::any_of(stackIDs.cbegin(), stackIDs.cend(), [&](const QString &id) { return ids.contains(id); }))
                whole.unite(QSet<QString>(stackIDs.cbegin(), stackIDs.cend()));
        }
    }
    return whole;
}

// Unpinning widens the ids too: unpinning one member unpins its whole stack.
void AppModel::setPinned(const QSet<QString> &ids, bool pinned)
{
    QSet<QString> changed = m_pinned;
    if (pinned)
        changed.unite(wholeStacks(ids));
    else
        changed.subtract(wholeStacks(ids));
    replacePinned(std::move(changed));
}

void AppModel::group(const QSet<QString> &ids)
{
    const QSet<QString> whole = wholeStacks(ids);
    // Taken out of their old groups first, so that no pull request ends up in two. The name is
    // then chosen against the groups that remain.
    ungroup(whole);
    QList<FocusGroup> groups = m_groups;
    groups.append(FocusGroup { QUuid::createUuid(), FocusGroups::newName(m_groups), whole, false });
    setGroups(std::move(groups));
}

void AppModel::ungroup(const QSet<QString> &ids)
{
    setGroups(FocusGroups::without(m_groups, wholeStacks(ids)));
}

void AppModel::add(const QSet<QString> &ids, const QUuid &groupID)
{
    setGroups(FocusGroups::moving(m_groups, wholeStacks(ids), groupID));
}

std::optional<FocusGroup> AppModel::groupOf(const PRStack &stack) const
{
    return FocusGroups::holding(m_groups, stack);
}

void AppModel::setFocusOrder(FocusSection section, const QStringList &ids)
{
    // Stored first, because applyFocusOrder reads the order back from the settings.
    m_settings->setFocusOrder(section, ids);
    applyFocusOrder();
}

// Removes the orders first and rebuilds the sections once at the end, not once per section.
void AppModel::resetOrder(const QList<FocusSection> &sections)
{
    for (FocusSection section : sections)
        m_settings->removeFocusOrder(section);
    applyFocusOrder();
}

// A pull request can be in several sections; they come back in the order of EnumCases.
QList<FocusSection> AppModel::focusSections(const QString &prID) const
{
    QList<FocusSection> found;
    for (FocusSection section : EnumCases<FocusSection>::all) {
        const QList<PRStack> &stacks = m_sections.section(section);
        if (std::any_of(stacks.cbegin(), stacks.cend(), [&](const PRStack &stack) { return holds(stack, prID); }))
            found.append(section);
    }
    return found;
}

// Returns a copy of the first match, so changing it does not change the model.
std::optional<PullRequest> AppModel::pr(const std::optional<QString> &id) const
{
    if (!id)
        return std::nullopt;
    for (const QList<PullRequest> *list : prLists()) {
        for (const PullRequest &pr : *list) {
            if (pr.id == *id)
                return pr;
        }
    }
    return std::nullopt;
}

// Passes over entries for which isStack is false, even when they hold the pull request. The pinned
// section is searched first, so its stack wins over one in another section.
std::optional<PRStack> AppModel::stackContaining(const PullRequest &pr) const
{
    for (const QList<PRStack> *section : { &m_sections.pinned, &m_sections.mine, &m_sections.review }) {
        for (const PRStack &stack : *section) {
            if (stack.isStack() && holds(stack, pr.id))
                return stack;
        }
    }
    return std::nullopt;
}

void AppModel::showReviewWindow(const std::optional<PullRequest> &pr)
{
    // Selected before the window is presented, so that it opens on this pull request. Without one,
    // the current selection stays.
    if (pr)
        setSelection(pr->id);
    if (m_environment.presentReviewWindow)
        m_environment.presentReviewWindow();
}

// Judges the selected pull request, and gives false when the selected id is no longer in the
// lists.
bool AppModel::canPerform(PRShortcut shortcut) const
{
    const std::optional<PullRequest> selected = pr(m_selection);
    if (!selected)
        return false;
    // Ownership is decided by the author, not by the list the pull request is in.
    const bool mine = m_dashboard && m_dashboard->viewer == selected->author;
    switch (shortcut) {
    case PRShortcut::approve:
        return !mine;
    case PRShortcut::merge:
        // The user's own pull request with no draft state and no conflicts still cannot be merged
        // when it has no merge method.
        return mine && !selected->isDraft && !selected->hasConflicts() && !selected->mergeMethods.isEmpty();
    case PRShortcut::reviewers:
        return true;
    }
    Q_UNREACHABLE();
}
