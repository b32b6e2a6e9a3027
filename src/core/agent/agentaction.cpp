#include "agentaction.h"

#include <algorithm>

namespace Agent {

namespace {

// Another reviewer asked for changes or left comments.
bool hasReviewFromOthers(const PullRequest &pr)
{
    return std::any_of(pr.latestReviews.begin(), pr.latestReviews.end(), [&pr](const Review &review) {
        return review.author != pr.author
            && (review.state == u"CHANGES_REQUESTED" || review.state == u"COMMENTED");
    });
}

}

QString rawValue(Action action)
{
    switch (action) {
    case Action::fixConflicts: return QStringLiteral("fixConflicts");
    case Action::fixCI: return QStringLiteral("fixCI");
    case Action::addressReview: return QStringLiteral("addressReview");
    case Action::restack: return QStringLiteral("restack");
    case Action::custom: break;
    }
    return QStringLiteral("custom");
}

QString title(Action action)
{
    switch (action) {
    case Action::fixConflicts: return QStringLiteral("Fix merge conflicts");
    case Action::fixCI: return QStringLiteral("Fix failing CI");
    case Action::addressReview: return QStringLiteral("Address review comments");
    case Action::restack: return QStringLiteral("Rebase stack onto parent");
    case Action::custom: break;
    }
    return QStringLiteral("Ask\u2026");
}

QString symbol(Action action)
{
    switch (action) {
    case Action::fixConflicts: return QStringLiteral("arrow.triangle.merge");
    case Action::fixCI: return QStringLiteral("wrench.and.screwdriver");
    case Action::addressReview: return QStringLiteral("text.bubble");
    case Action::restack: return QStringLiteral("square.stack.3d.up");
    case Action::custom: break;
    }
    return QStringLiteral("sparkles");
}

bool isRelevant(Action action, const PullRequest &pr, bool inStack)
{
    switch (action) {
    case Action::fixConflicts: return pr.hasConflicts();
    case Action::fixCI: return pr.checks.state == CheckState::failure;
    case Action::addressReview:
        return pr.reviewDecision == ReviewDecision::changesRequested || hasReviewFromOthers(pr);
    case Action::restack: return inStack;
    case Action::custom: break;
    }
    return true;
}

}
