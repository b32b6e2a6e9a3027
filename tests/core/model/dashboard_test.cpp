/*
 * Checks the lists a dashboard derives from the user's own pull requests. The helper builds pull
 * requests that differ in the three inputs that matter: the review decision, a requested reviewer
 * and an existing review. The derived lists are compared by id, which also pins their order. They
 * may overlap, and a pull request may be in none of them.
 */
#include "dashboard.h"
#include "samples.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PullRequest mine(const QString &id, ReviewDecision decision, bool requested, bool reviewed)
{
    PullRequest pr = Samples::pullRequest(id);
    pr.reviewDecision = decision;
    pr.requestedReviewers = requested ? QStringList { u"dev-b"_s } : QStringList();
    pr.latestReviews = reviewed ? QList { Review { u"dev-c"_s, u"COMMENTED"_s } } : QList<Review>();
    return pr;
}

QStringList ids(const QList<PullRequest> &prs)
{
    QStringList out;
    for (const PullRequest &pr : prs)
        out.append(pr.id);
    return out;
}

TEST(Dashboard, DerivedListsComeFromMineInItsOrder)
{
    // Waiting means a reviewer is requested and the decision is not approved. Unassigned means
    // neither a requested reviewer nor a review, whatever the decision, so approvedAlone stands in
    // two lists and reviewedChanges in none. The last list holds a pull request that would count
    // as approved and unassigned if it were read by mistake.
    const Dashboard dashboard { u"me"_s,
        { mine(u"approvedAndRequested"_s, ReviewDecision::approved, true, false),
            mine(u"waitingNone"_s, ReviewDecision::none, true, false),
            mine(u"unassignedRequired"_s, ReviewDecision::reviewRequired, false, false),
            mine(u"approvedAlone"_s, ReviewDecision::approved, false, false),
            mine(u"reviewedChanges"_s, ReviewDecision::changesRequested, false, true),
            mine(u"waitingReviewed"_s, ReviewDecision::changesRequested, true, true) },
        { mine(u"toReview"_s, ReviewDecision::approved, false, false) } };

    EXPECT_EQ(ids(dashboard.waitingOnOthers()), (QStringList { u"waitingNone"_s, u"waitingReviewed"_s }));
    EXPECT_EQ(ids(dashboard.approved()), (QStringList { u"approvedAndRequested"_s, u"approvedAlone"_s }));
    EXPECT_EQ(ids(dashboard.unassigned()), (QStringList { u"unassignedRequired"_s, u"approvedAlone"_s }));
}

TEST(Dashboard, NoPullRequestsOfMineGiveEmptyLists)
{
    const Dashboard dashboard { u"me"_s, {}, { mine(u"x"_s, ReviewDecision::approved, false, false) } };
    EXPECT_TRUE(dashboard.waitingOnOthers().isEmpty());
    EXPECT_TRUE(dashboard.approved().isEmpty());
    EXPECT_TRUE(dashboard.unassigned().isEmpty());
}

}
