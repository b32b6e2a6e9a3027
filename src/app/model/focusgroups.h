#pragma once

#include "focusgroup.h"
#include "prstack.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

// List operations on the user's focus groups. The ids given are already whole stacks.
namespace FocusGroups {

// Every group without the ids; groups left empty (or empty already) are dropped.
QList<FocusGroup> without(const QList<FocusGroup> &groups, const QSet<QString> &ids);

// The group `groupID` gains the ids, every other group loses them; empty groups are dropped.
QList<FocusGroup> moving(const QList<FocusGroup> &groups, const QSet<QString> &ids, const QUuid &groupID);

// "Group n" for the smallest n from 1 that no group is named exactly.
QString newName(const QList<FocusGroup> &groups);

// Every group keeps only the ids still present; groups left empty are dropped.
QList<FocusGroup> pruned(const QList<FocusGroup> &groups, const QSet<QString> &present);

// The first group that holds any pull request of the stack.
std::optional<FocusGroup> holding(const QList<FocusGroup> &groups, const PRStack &stack);

// The same question for many stacks: each pull request's first group is looked up once, so a
// list's stacks are placed without walking every group for each of them.
class Index
{
public:
    explicit Index(const QList<FocusGroup> &groups);
    std::optional<FocusGroup> holding(const PRStack &stack) const;

private:
    const QList<FocusGroup> &m_groups;
    QHash<QString, qsizetype> m_first;
};

}
