/*
 * Builds a pull request and a review comment from fixed values, varied only by the arguments.
 * Equal arguments give equal records, so a test can compare what it read back with a freshly built
 * sample.
 */
#pragma once

#include "pullrequest.h"
#include "reviewcomment.h"

// Records with every field filled, for round trips and as the base of a table's cases.
namespace Samples {

// The id and the number are independent: a call that passes only an id still gets number 1 and its
// URL. Tests that need a pull request ready for review must reset isDraft, the requested reviewers
// and the reviews.
inline PullRequest pullRequest(const QString &id = QStringLiteral("PR_kwDOA1"), qint64 number = 1)
{
    PullRequest pr;
    pr.id = id;
    pr.number = number;
    pr.title = QStringLiteral("Fix the Login form");
    pr.url = QUrl(u"https://github.com/octo/widgets/pull/" + QString::number(number));
    pr.repo = QStringLiteral("octo/widgets");
    pr.author = QStringLiteral("dev-a");
    pr.isDraft = true;
    // The fraction goes below milliseconds, so a round trip that rounds the time shows up.
    pr.updatedAt = Date { 757382400.123456789 };
    pr.additions = 12;
    pr.deletions = 3;
    pr.changedFiles = 2;
    // Line breaks, quotes, backslashes and characters outside ASCII exercise both JSON escaping
    // and UTF-8; the emoji takes a surrogate pair in a QString.
    pr.body = QStringLiteral("Résumé:\n\n- keeps \"quotes\" and \\ back-slashes\n- 日本語 and 🎉");
    pr.baseRef = QStringLiteral("main");
    pr.headRef = QStringLiteral("dev-a/login-form");
    pr.headSha = QStringLiteral("3f786850e387550fdab836ed7e6dc881de23001b");
    pr.mergeable = Mergeable::conflicting;
    pr.mergeState = MergeState::hasHooks;
    pr.reviewDecision = ReviewDecision::changesRequested;
    pr.requestedReviewers = { QStringLiteral("dev-b"), QStringLiteral("octo/core") };
    pr.latestReviews = { Review { QStringLiteral("dev-c"), QStringLiteral("CHANGES_REQUESTED") },
        Review { QStringLiteral("dev-d"), QStringLiteral("SOMETHING_NEW") } };
    // One run has a link and one has none, so both states of the optional are covered. The %20
    // must stay encoded.
    pr.checks = CheckSummary { CheckState::failure,
        { CheckRun { QStringLiteral("build"), CheckState::failure,
              QUrl(QStringLiteral("https://github.com/octo/widgets/actions/runs/7?x=%20")) },
            CheckRun { QStringLiteral("lint"), CheckState::skipped, std::nullopt } } };
    pr.labels = { QStringLiteral("bug"), QStringLiteral("ui") };
    pr.mergeMethods = { MergeMethod::squash, MergeMethod::rebase };
    pr.defaultMergeMethod = MergeMethod::squash;
    return pr;
}

inline ReviewComment comment(qint64 id, double createdAt = 100, std::optional<qint64> inReplyTo = std::nullopt)
{
    // The text has a backslash followed by the letter n as well as a real line break, which must
    // not turn into each other.
    return ReviewComment { id, QStringLiteral("src/login.cpp"), 42, 40, DiffSide::left,
        QStringLiteral("Why `\\n`?\nSee: 🎉"), QStringLiteral("dev-b"), Date { createdAt }, inReplyTo,
        QUrl(u"https://github.com/octo/widgets/pull/1#discussion_r" + QString::number(id)) };
}

}
