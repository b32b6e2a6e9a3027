#pragma once

#include "pullrequest.h"

// A pull request "octo/shop#42" from feature/cart into main, by alice.
inline PullRequest samplePR()
{
    PullRequest pr;
    pr.id = QStringLiteral("PR_kwDOA1");
    pr.number = 42;
    pr.title = QStringLiteral("Cart totals");
    pr.url = QUrl(QStringLiteral("https://github.com/octo/shop/pull/42"));
    pr.repo = QStringLiteral("octo/shop");
    pr.author = QStringLiteral("alice");
    pr.headRef = QStringLiteral("feature/cart");
    pr.baseRef = QStringLiteral("main");
    return pr;
}
