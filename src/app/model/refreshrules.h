#pragma once

#include "dashboard.h"
#include "date.h"

#include <QHash>
#include <QString>

#include <optional>

// How a refresh merges what GitHub reports with what the model knew.
namespace RefreshRules {

// How long a pull request approved here stays out of the review queue, in seconds.
inline constexpr double approvalMarkLifetime = 300;

// A pull request that GitHub now reports with unknown mergeability keeps the previous
// mergeability and merge state while its head commit is unchanged.
Dashboard carryOverMergeability(const std::optional<Dashboard> &previous, Dashboard fresh);

// The approval marks younger than the lifetime whose pull requests still await review.
QHash<QString, Date> prunedApprovals(const QHash<QString, Date> &marks, const Dashboard &fresh, Date now);

// The dashboard's pull requests awaiting review less those approved here.
QList<PullRequest> reviewQueue(const Dashboard &dashboard, const QHash<QString, Date> &approved);

}
