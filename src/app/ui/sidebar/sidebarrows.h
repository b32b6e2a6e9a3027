#pragma once

#include "focusgroup.h"
#include "focussection.h"
#include "prstack.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One row of a section in the sidebar: a group header, a stack header or a pull request.
struct SidebarRow
{
    // "group-<section>-<UUID>", "stack-<first pull request id>" or the pull request's id.
    QString id;
    // The index, in the section's ordered stack list, of the row's stack (for a group header:
    // of the stack that opened the group).
    int stack = 0;
    std::optional<FocusGroup> group;
    std::optional<PRStack::Entry> entry;
    bool indent = false;

    bool operator==(const SidebarRow &) const = default;
};

// The pure parts of the sidebar: which stacks a section shows, in which order, as which rows,
// and the saved set of collapsed sections.
namespace SidebarRows {

using Owner = std::function<std::optional<FocusGroup>(const PRStack &)>;

// The section's rows: a header above each group's stacks, a header above every stack of
// several, a row per pull request. A collapsed group shows its header alone unless `expandAll`.
QList<SidebarRow> rows(const QList<PRStack> &stacks, const Owner &owner, FocusSection section, bool expandAll);

// The section's stacks with each group's stacks together, groups in the order of `groups`,
// then the stacks of no group, each part in list order.
QList<PRStack> ordered(const QList<PRStack> &stacks, const QList<FocusGroup> &groups, const Owner &owner);

// Whether the query is a search: something is left after trimming spaces and tabs.
bool searching(const QString &query);
// The stacks of which a pull request matches the query (its group's name counts); all when
// not searching.
// `texts` gives a pull request's folded search texts (PullRequest::foldedSearchTexts), for a
// caller that keeps them between searches.
using SearchTexts = std::function<QStringList(const PullRequest &)>;
QList<PRStack> filtered(
    const QList<PRStack> &stacks, const QString &query, const Owner &owner, const SearchTexts &texts = {});

// The section's title: "Pinned", "Review requested", ...
QString title(FocusSection section);
// Whether the section's rows show the author (Pinned and Review requested).
bool showsAuthor(FocusSection section);

// The saved order after moving the stacks at `moved` in front of the stack at `target` (the
// number of stacks for the end): the ids of every pull request of every stack, in order.
QStringList movedOrder(const QList<PRStack> &stacks, const QList<int> &moved, int target);

}
