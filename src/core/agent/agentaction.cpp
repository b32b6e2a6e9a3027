/*
 * Gives each agent action its stored name, title and symbol from one table, and decides from a
 * pull request's state whether the action is worth offering. The three text functions all read the
 * table through texts.
 */
#include "agentaction.h"

#include <algorithm>

namespace Agent {

namespace {

struct ActionTexts
{
    QStringView raw, title, symbol;
};

// In the order of the cases.
constexpr ActionTexts actionTexts[] = {
    { u"fixConflicts", u"Fix merge conflicts", u"arrow.triangle.merge" },
    { u"fixCI", u"Fix failing CI", u"wrench.and.screwdriver" },
    { u"addressReview", u"Address review comments", u"text.bubble" },
    { u"restack", u"Rebase stack onto parent", u"square.stack.3d.up" },
    { u"custom", u"Ask\u2026", u"sparkles" },
};

const ActionTexts &texts(Action action)
{
    // The enum's value is the row number, so a new case needs its row at the same position.
    return actionTexts[size_t(action)];
}

// Another reviewer asked for changes or left comments.
bool hasReviewFromOthers(const PullRequest &pr)
{
    return std::any_of(pr.latestReviews.begin(), pr.latestReviews.end(), [&pr](const Review &review) {
        // The author's own reviews do not count, nor does an approval by someone else.
        return review.author != pr.author && (review.state == u"CHANGES_REQUESTED" || review.state == u"COMMENTED");
    });
}

}

QString rawValue(Action action)
{
    return texts(action).raw.toString();
}

QString title(Action action)
{
    return texts(action).title.toString();
}

QString symbol(Action action)
{
    return texts(action).symbol.toString();
}

bool isRelevant(Action action, const PullRequest &pr, bool inStack)
{
    switch (action) {
    case Action::fixConflicts:
        return pr.hasConflicts();
    case Action::fixCI:
        return pr.checks.state == CheckState::failure;
    case Action::addressReview:
        return pr.reviewDecision == ReviewDecision::changesRequested || hasReviewFromOthers(pr);
    case Action::restack:
        return inStack;
    case Action::custom:
        // A custom request depends on no state and is relevant for any pull request.
        break;
    }
    return true;
}

}
