#pragma once

#include "cancellation.h"
#include "dashboard.h"
#include "githubtransport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// One search's result: the signed-in user's login and the pull requests found, each once.
struct SearchResult
{
    QString viewer;
    QList<PullRequest> prs;

    bool operator==(const SearchResult &) const = default;
};

// The dashboard: the user's own open pull requests and those awaiting the user's review, each
// list from one GitHub search read 50 hits a page.
namespace DashboardSearch {

// The pages of one search a dashboard reads at most.
inline constexpr int dashboardPages = 10;

// "repo:owner/name" for an entry with a slash, "org:owner" for one without, joined by blanks;
// entries are trimmed of spaces and tabs and blank ones dropped.
QString scopeQualifiers(const QStringList &repos);

// Runs both searches at once. When the own search fails, the other is cancelled and the
// dashboard fails with the own search's error; otherwise a failing review search fails it.
QCoro::Task<Dashboard> dashboard(GitHubTransport github, QStringList repos);

// Reads up to `maxPages` pages of one search, one after another.
QCoro::Task<SearchResult> search(GitHubTransport github, QString query, int maxPages, Cancellation cancellation = {});

}
