/*
 * Works out new lists of focus groups and leaves the given one untouched. The edits differ only in
 * the change made to a group's id set; they share one helper, which drops groups left with no ids.
 * Looking up a stack's group goes through the index even for a single question, so both ways of
 * asking agree.
 */
#include "focusgroups.h"

namespace {

template<class Change>
QList<FocusGroup> changedKeepingNonEmpty(const QList<FocusGroup> &groups, Change change)
{
    QList<FocusGroup> out;
    for (FocusGroup group : groups) {
        change(group);
        if (!group.prIDs.isEmpty())
            out.append(std::move(group));
    }
    return out;
}

}

QList<FocusGroup> FocusGroups::without(const QList<FocusGroup> &groups, const QSet<QString> &ids)
{
    return changedKeepingNonEmpty(groups, [&](FocusGroup &group) { group.prIDs.subtract(ids); });
}

// When no group has `groupID`, the ids simply leave every group.
QList<FocusGroup> FocusGroups::moving(const QList<FocusGroup> &groups, const QSet<QString> &ids, const QUuid &groupID)
{
    return changedKeepingNonEmpty(groups, [&](FocusGroup &group) {
        if (group.id == groupID)
            group.prIDs.unite(ids);
        else
            group.prIDs.subtract(ids);
    });
}

// With "Group 1" and "Group 3" taken, the search stops at n = 2.
QString FocusGroups::newName(const QList<FocusGroup> &groups)
{
    QSet<QString> taken;
    for (const FocusGroup &group : groups)
        taken.insert(group.name);
    for (qint64 n = 1;; ++n) {
        QString name = QStringLiteral("Group ") + QString::number(n);
        if (!taken.contains(name))
            return name;
    }
}

QList<FocusGroup> FocusGroups::pruned(const QList<FocusGroup> &groups, const QSet<QString> &present)
{
    return changedKeepingNonEmpty(groups, [&](FocusGroup &group) { group.prIDs.intersect(present); });
}

std::optional<FocusGroup> FocusGroups::holding(const QList<FocusGroup> &groups, const PRStack &stack)
{
    return Index(groups).holding(stack);
}

// Holds a reference to the list, so the list must outlive the index and stay unchanged: m_first
// stores positions in it.
FocusGroups::Index::Index(const QList<FocusGroup> &groups)
    : m_groups(groups)
{
    // Going backwards lets an earlier group overwrite a later one: an id in groups 0 and 2 ends up
    // mapped to 0.
    for (qsizetype g = groups.size() - 1; g >= 0; --g) {
        for (const QString &id : groups.at(g).prIDs)
            m_first.insert(id, g);
    }
}

std::optional<FocusGroup> FocusGroups::Index::holding(const PRStack &stack) const
{
    qsizetype best = -1;
    for (const PRStack::Entry &entry : stack.entries) {
        const auto found = m_first.constFind(entry.pr.id);
        if (found != m_first.cend() && (best < 0 || *found < best))
            best = *found;
    }
    if (best < 0)
        return std::nullopt;
    return m_groups.at(best);
}
