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

QList<FocusGroup> FocusGroups::moving(const QList<FocusGroup> &groups, const QSet<QString> &ids, const QUuid &groupID)
{
    return changedKeepingNonEmpty(groups, [&](FocusGroup &group) {
        if (group.id == groupID)
            group.prIDs.unite(ids);
        else
            group.prIDs.subtract(ids);
    });
}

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
    for (const FocusGroup &group : groups) {
        for (const PRStack::Entry &entry : stack.entries) {
            if (group.prIDs.contains(entry.pr.id))
                return group;
        }
    }
    return std::nullopt;
}
