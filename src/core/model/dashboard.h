#pragma once

#include "pullrequest.h"

#include <QList>
#include <QString>

// One refresh's result: who the user is, the user's own open pull requests and those that
// await the user's review. The derived lists are drawn from `mine` alone, in its order.
struct Dashboard
{
    QString viewer;
    QList<PullRequest> mine;
    QList<PullRequest> toReview;

    // Reviewers requested and not yet approved.
    QList<PullRequest> waitingOnOthers() const;
    // Approved, whatever reviewers are requested.
    QList<PullRequest> approved() const;
    // Nobody requested and no review yet.
    QList<PullRequest> unassigned() const;
};
