#pragma once

#include "dashboard.h"
#include "focussection.h"
#include "prstack.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// The six sidebar sections, each a list of stacks, built from a dashboard.
struct FocusSections
{
    QList<PRStack> pinned;
    QList<PRStack> review;
    QList<PRStack> approved;
    QList<PRStack> waiting;
    QList<PRStack> unassigned;
    QList<PRStack> mine;

    using SavedOrder = std::function<QStringList(FocusSection)>;

    // A pinned pull request takes its whole stack to Pinned and out of every other section;
    // the user's own pull requests also stand alone under Approved, Waiting or Unassigned.
    // `reviewQueue` is the dashboard's review list without the pull requests just approved.
    static FocusSections build(const Dashboard &dashboard, const QList<PullRequest> &reviewQueue,
        const QSet<QString> &pinnedIDs, const SavedOrder &savedOrder);

    const QList<PRStack> &section(FocusSection section) const;

    bool operator==(const FocusSections &) const = default;
};
