/*
 * Derives three lists from the user's own pull requests through one shared filter; each call scans
 * again and returns copies.
 */
#include "dashboard.h"

namespace {

template<class Predicate>
QList<PullRequest> filtered(const QList<PullRequest> &prs, Predicate predicate)
{
    QList<PullRequest> out;
    out.reserve(prs.size()); // room never filled is never touched
    std::copy_if(prs.cbegin(), prs.cend(), std::back_inserter(out), predicate);
    return out;
}

}

QList<PullRequest> Dashboard::waitingOnOthers() const
{
    return filtered(mine, [](const PullRequest &pr) {
        // Requested changes do not exclude a pull request here; only an approval does.
        return !pr.requestedReviewers.isEmpty() && pr.reviewDecision != ReviewDecision::approved;
    });
}

QList<PullRequest> Dashboard::approved() const
{
    return filtered(mine, [](const PullRequest &pr) { return pr.reviewDecision == ReviewDecision::approved; });
}

QList<PullRequest> Dashboard::unassigned() const
{
    // With no reviewer requested, an existing review that is not an approval keeps a pull request
    // out of all three lists.
    return filtered(
        mine, [](const PullRequest &pr) { return pr.requestedReviewers.isEmpty() && pr.latestReviews.isEmpty(); });
}
