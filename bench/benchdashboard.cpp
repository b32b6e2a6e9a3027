/*
 * Builds a dashboard from nothing but a count and can store it in a cache file, so equal counts
 * give equal data. The fields of each pull request come from remainders of its index, which spread
 * states over both lists without random numbers. `cache` saves what `make` returns and waits for
 * the save to end.
 */
#include "benchdashboard.h"

#include "store.h"
#include "taskrunner.h"

namespace BenchDashboard {

Dashboard make(int count)
{
    Dashboard dashboard;
    dashboard.viewer = QStringLiteral("me");
    for (int i = 0; i < count; ++i) {
        PullRequest pr;
        pr.id = QStringLiteral("PR_") + QString::number(i);
        pr.number = 1000 + i;
        pr.repo = QStringLiteral("acme/repo-") + QString::number(i % 20);
        pr.title = QStringLiteral("Fix the login form when the session expires, case ") + QString::number(i);
        pr.url = QUrl(
            QStringLiteral("https://github.com/") + pr.repo + QStringLiteral("/pull/") + QString::number(pr.number));
        pr.author = i % 2 ? QStringLiteral("me") : QStringLiteral("sofia");
        pr.headRef = QStringLiteral("branch-") + QString::number(i);
        pr.baseRef = i % 10 == 1 ? QStringLiteral("branch-") + QString::number(i - 1) : QStringLiteral("main");
        // Index 0 is the newest and each later one a minute older, so both lists run from newest
        // to oldest.
        pr.updatedAt = Date::fromUnix(1714557600 - i * 60);
        pr.additions = 10 + i;
        pr.deletions = i % 7;
        pr.mergeState = i % 5 == 0 ? MergeState::blocked : MergeState::clean;
        pr.mergeable = Mergeable::mergeable;
        pr.checks.state = i % 3 == 0 ? CheckState::failure : CheckState::success;
        pr.reviewDecision = i % 4 == 0 ? ReviewDecision::approved : ReviewDecision::reviewRequired;
        pr.labels = { QStringLiteral("area-") + QString::number(i % 9) };
        // Such an index is odd, so only the user's own get a requested reviewer: 7 does, 8 does
        // not.
        if (i % 6 == 1)
            pr.requestedReviewers = { QStringLiteral("kenji") };
        (i % 2 ? dashboard.mine : dashboard.toReview).append(pr);
    }
    return dashboard;
}

void cache(const QString &path, int count)
{
    Store::createFolder(path);
    const std::unique_ptr<Store> store = Store::open(path);
    // Run to its end here, because the store is destroyed on return.
    TestSupport::runTask(store->saveDashboard(make(count), Date::fromUnix(1714557600)));
}

}
