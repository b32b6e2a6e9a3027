/*
 * Merges a fresh dashboard with what was known before: fills in mergeability the fresh data lacks,
 * drops outdated approval marks and hides marked pull requests from the review queue. The
 * functions keep no state of their own; prunedApprovals returns marks in the form reviewQueue
 * takes.
 */
#include "refreshrules.h"

namespace {

void carryOver(QList<PullRequest> &prs, const QHash<QString, PullRequest> &previous)
{
    for (PullRequest &pr : prs) {
        if (pr.mergeable != Mergeable::unknown)
            continue;
        const auto old = previous.constFind(pr.id);
        // A new head commit may merge differently, so the old answer counts only for the same sha.
        if (old == previous.cend() || old->headSha != pr.headSha)
            continue;
        pr.mergeable = old->mergeable;
        pr.mergeState = old->mergeState;
    }
}

}

Dashboard RefreshRules::carryOverMergeability(const std::optional<Dashboard> &previous, Dashboard fresh)
{
    if (!previous)
        return fresh;
    // One table serves both lists, so a pull request that moved from one to the other still finds
    // its old values.
    QHash<QString, PullRequest> byID;
    for (const QList<PullRequest> *list : { &previous->mine, &previous->toReview }) {
        for (const PullRequest &pr : *list) {
            if (!byID.contains(pr.id)) // the first copy of an id wins
                byID.insert(pr.id, pr);
        }
    }
    carryOver(fresh.mine, byID);
    carryOver(fresh.toReview, byID);
    return fresh;
}

QHash<QString, Date> RefreshRules::prunedApprovals(const QHash<QString, Date> &marks, const Dashboard &fresh, Date now)
{
    QSet<QString> awaiting;
    for (const PullRequest &pr : fresh.toReview)
        awaiting.insert(pr.id);
    QHash<QString, Date> kept;
    for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark) {
        // The comparison is strict: a mark 299 seconds old is kept, one of exactly 300 is dropped.
        if (awaiting.contains(mark.key()) && now.secondsSince(mark.value()) < approvalMarkLifetime)
            kept.insert(mark.key(), mark.value());
    }
    return kept;
}

QList<PullRequest> RefreshRules::reviewQueue(const Dashboard &dashboard, const QHash<QString, Date> &approved)
{
    QList<PullRequest> queue;
    queue.reserve(dashboard.toReview.size());
    for (const PullRequest &pr : dashboard.toReview) {
        if (!approved.contains(pr.id))
            queue.append(pr);
    }
    return queue;
}
