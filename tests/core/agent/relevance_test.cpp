/*
 * Checks when an agent action is offered for a pull request. Each row takes a fresh samplePR,
 * applies one small change to it and asks isRelevant about a single action, so the row shows
 * exactly which field tips the answer. Rows with a negative answer mark the limits: states that
 * come close but must not count.
 */
#include "agentaction.h"
#include "samplepr.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Agent::Action;

struct RelevanceCase
{
    const char *name;
    // Edits the pull request in place; an empty function leaves the plain sample as it is.
    std::function<void(PullRequest &)> change;
    // Handed to isRelevant separately, as the pull request is not what tells whether it belongs to
    // a stack.
    bool inStack;
    Action action;
    bool relevant;
};

Review review(const char *author, const char *state)
{
    return Review { QString::fromUtf8(author), QString::fromUtf8(state) };
}

TEST(AgentAction, RelevanceToAPullRequest)
{
    // For conflicts, either mergeable or mergeState is enough. For reviews, a requested change in
    // reviewDecision is enough by itself; otherwise some latest review must be a comment or a
    // change request by someone other than the author, alice. Both names and states are compared
    // with their case, so Alice counts as another person and commented as no known state.
    const RelevanceCase cases[] = {
        { "plain PR, conflicts", [](PullRequest &) {}, false, Action::fixConflicts, false },
        { "conflicting", [](PullRequest &pr) { pr.mergeable = Mergeable::conflicting; }, false, Action::fixConflicts,
            true },
        { "dirty while mergeability unknown", [](PullRequest &pr) { pr.mergeState = MergeState::dirty; }, false,
            Action::fixConflicts, true },
        { "behind is no conflict", [](PullRequest &pr) { pr.mergeState = MergeState::behind; }, false,
            Action::fixConflicts, false },
        { "checks failed", [](PullRequest &pr) { pr.checks.state = CheckState::failure; }, false, Action::fixCI, true },
        { "checks pending", [](PullRequest &pr) { pr.checks.state = CheckState::pending; }, false, Action::fixCI,
            false },
        { "changes requested", [](PullRequest &pr) { pr.reviewDecision = ReviewDecision::changesRequested; }, false,
            Action::addressReview, true },
        { "comment by another reviewer", [](PullRequest &pr) { pr.latestReviews = { review("bob", "COMMENTED") }; },
            false, Action::addressReview, true },
        { "changes requested by another reviewer",
            [](PullRequest &pr) { pr.latestReviews = { review("bob", "CHANGES_REQUESTED") }; }, false,
            Action::addressReview, true },
        { "only the author's own comment", [](PullRequest &pr) { pr.latestReviews = { review("alice", "COMMENTED") }; },
            false, Action::addressReview, false },
        { "author's own comment but changes requested",
            [](PullRequest &pr) {
                // The author's own comment alone gives a negative answer in the row before; here
                // the decision outweighs it.
                pr.latestReviews = { review("alice", "COMMENTED") };
                pr.reviewDecision = ReviewDecision::changesRequested;
            },
            false, Action::addressReview, true },
        { "approved and dismissed reviews",
            [](PullRequest &pr) {
                // Two reviews by others, yet neither state asks the author for anything.
                pr.latestReviews = { review("bob", "APPROVED"), review("carol", "DISMISSED") };
            },
            false, Action::addressReview, false },
        { "review state compared exactly", [](PullRequest &pr) { pr.latestReviews = { review("bob", "commented") }; },
            false, Action::addressReview, false },
        { "author compared exactly", [](PullRequest &pr) { pr.latestReviews = { review("Alice", "COMMENTED") }; },
            false, Action::addressReview, true },
        { "in a stack", [](PullRequest &) {}, true, Action::restack, true },
        { "alone", [](PullRequest &) {}, false, Action::restack, false },
        { "custom always", [](PullRequest &) {}, false, Action::custom, true },
    };
    for (const RelevanceCase &c : cases) {
        // Built anew for each row, so no change carries over into the next.
        PullRequest pr = samplePR();
        c.change(pr);
        EXPECT_EQ(Agent::isRelevant(c.action, pr, c.inStack), c.relevant) << c.name;
    }
}

}
