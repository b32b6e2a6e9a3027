/*
 * Turns a section's stacks into a flat list of sidebar rows, and works out which stacks match a
 * search and what order a move would leave. The functions keep no state; the stack's group comes
 * in through the `owner` callback. `ordered` puts a group's stacks side by side, and `rows` relies
 * on that, because it finds groups by comparing neighbouring stacks. Stack indexes count in the
 * list passed in, so they are valid for that same list only.
 */
#include "sidebarrows.h"

#include "text.h"

#include <QUuid>

#include <algorithm>

namespace SidebarRows {

QList<SidebarRow> rows(const QList<PRStack> &stacks, const Owner &owner, FocusSection section, bool expandAll)
{
    QList<SidebarRow> result;
    result.reserve(PRStack::pullRequestCount(stacks) + stacks.size());
    // The group of the stack just before, absent at the start and after an ungrouped stack. With
    // owners A, A, none, B, headers open at indexes 0 and 3. A group split into two runs would get
    // two headers with the same id.
    std::optional<QUuid> previous;
    for (int index = 0; index < stacks.size(); ++index) {
        const PRStack &stack = stacks.at(index);
        const std::optional<FocusGroup> group = owner(stack);
        if (group && (!previous || *previous != group->id)) {
            result.append(SidebarRow { QStringLiteral("group-") + rawValue(section) + QLatin1Char('-')
                    + group->id.toString(QUuid::WithoutBraces).toUpper(),
                index, group, std::nullopt, false });
        }
        // Set before the collapsed check, so that the second stack of a collapsed group does not
        // add the header again.
        previous = group ? std::optional<QUuid>(group->id) : std::nullopt;
        if (group && group->collapsed && !expandAll)
            continue;
        const bool indent = group.has_value();
        if (stack.isStack())
            result.append(
                SidebarRow { QStringLiteral("stack-") + stack.id(), index, std::nullopt, std::nullopt, indent });
        for (const PRStack::Entry &entry : stack.entries)
            result.append(SidebarRow { entry.pr.id, index, std::nullopt, entry, indent });
    }
    return result;
}

QList<PRStack> ordered(const QList<PRStack> &stacks, const QList<FocusGroup> &groups, const Owner &owner)
{
    // One owner lookup per stack, reused by both passes below. A stack whose group is not in
    // `groups` matches neither pass, so `owner` must return listed groups only.
    QList<std::optional<QUuid>> owners;
    owners.reserve(stacks.size());
    for (const PRStack &stack : stacks) {
        const auto group = owner(stack);
        owners.append(group ? std::optional<QUuid>(group->id) : std::nullopt);
    }
    QList<PRStack> result;
    result.reserve(stacks.size());
    for (const FocusGroup &group : groups) {
        for (int i = 0; i < stacks.size(); ++i) {
            if (owners.at(i) == group.id)
                result.append(stacks.at(i));
        }
    }
    for (int i = 0; i < stacks.size(); ++i) {
        if (!owners.at(i))
            result.append(stacks.at(i));
    }
    return result;
}

bool searching(const QString &query)
{
    return !Text::trimmedSpacesAndTabs(query).isEmpty();
}

QList<PRStack> filtered(
    const QList<PRStack> &stacks, const QString &query, const Owner &owner, const SearchTexts &texts)
{
    if (!searching(query))
        return stacks;
    const QStringList pieces = PullRequest::foldedPieces(query);
    QList<PRStack> result;
    for (const PRStack &stack : stacks) {
        const auto group = owner(stack);
        const QStringList extra = group ? QStringList { Text::folded(group->name) } : QStringList {};
        // One matching pull request keeps its whole stack. The group name is folded like the query
        // pieces so that the two compare alike.
        if (std::any_of(stack.entries.cbegin(), stack.entries.cend(), [&](const PRStack::Entry &entry) {
                return PullRequest::allFound(pieces, texts ? texts(entry.pr) : entry.pr.foldedSearchTexts(), extra);
            }))
            result.append(stack);
    }
    return result;
}

QString title(FocusSection section)
{
    switch (section) {
    case FocusSection::pinned:
        return QStringLiteral("Pinned");
    case FocusSection::review:
        return QStringLiteral("Review requested");
    case FocusSection::approved:
        return QStringLiteral("Approved");
    case FocusSection::waiting:
        return QStringLiteral("Waiting for reviewers");
    case FocusSection::unassigned:
        return QStringLiteral("Open, unassigned");
    case FocusSection::mine:
        return QStringLiteral("All pull requests");
    }
    return {};
}

bool showsAuthor(FocusSection section)
{
    return section == FocusSection::pinned || section == FocusSection::review;
}

// Walks the old positions and inserts the moved stacks on reaching `target`, before testing
// whether that stack itself moves, so a target inside `moved` works too. Moving {0} to target 2 of
// four stacks gives 1, 0, 2, 3.
QStringList movedOrder(const QList<PRStack> &stacks, const QList<int> &moved, int target)
{
    QList<int> order;
    for (int i = 0; i < stacks.size(); ++i) {
        if (i == target)
            order.append(moved);
        if (!moved.contains(i))
            order.append(i);
    }
    if (target >= stacks.size())
        order.append(moved);
    QStringList ids;
    for (const int index : order)
        ids.append(stacks.at(index).ids());
    return ids;
}

}
