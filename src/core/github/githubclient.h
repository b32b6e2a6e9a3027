#pragma once

#include "checks.h"
#include "dashboard.h"
#include "dashboardsearch.h"
#include "draftcomment.h"
#include "githuberror.h"
#include "githubtransport.h"
#include "networkerror.h"
#include "pullrequest.h"
#include "reviewcomment.h"
#include "reviewerrequest.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

// Everything the application asks of GitHub, with the user's token. A cheap value: copies
// share one network manager; use it on the thread that made it (the main thread). Every
// operation is a task that may be awaited after the client itself is gone.
//
// Failures: GitHubError (a non-2xx status with GitHub's message, or a GraphQL reply without
// data), NetworkError (no reply), DecodingError (a reply of the wrong shape), MessageError (a
// repository name that cannot form a request path; nothing is sent). Each error's
// description() is the text to show.
class GitHubClient
{
public:
    // `apiUrl` names the GitHub to talk to: the public API, an Enterprise Server's address, or a
    // local stand-in for the public API (GitHubEndpoints::forApiUrl).
    // A request that waits `timeout` for any part of its answer fails (GitHubTransport).
    explicit GitHubClient(QString token, QUrl apiUrl = GitHubTransport::defaultApiUrl(),
        std::chrono::milliseconds timeout = GitHubTransport::defaultTimeout);

    // The token from the environment or the GitHub command-line tool, or nothing. Blocks
    // while the tool runs (at most 10 seconds a candidate): call it away from the main thread.
    static std::optional<QString> discoverToken();

    // The dashboard within the repository filter ("owner/name" or an organisation per entry).
    QCoro::Task<Dashboard> dashboard(QStringList repos) const;
    QCoro::Task<SearchResult> search(QString query, int maxPages) const;
    static QString scopeQualifiers(const QStringList &repos);

    QCoro::Task<CheckSummary> checks(PullRequest pr) const;
    QCoro::Task<QString> descriptionHTML(PullRequest pr) const;
    QCoro::Task<QByteArray> diff(PullRequest pr) const;

    QCoro::Task<QList<ReviewComment>> reviewComments(PullRequest pr) const;
    QCoro::Task<void> submitReview(PullRequest pr, ReviewEvent event, QString body, QList<DraftComment> drafts) const;
    QCoro::Task<ReviewComment> comment(PullRequest pr, DraftComment draft) const;
    QCoro::Task<ReviewComment> reply(PullRequest pr, qint64 commentId, QString body) const;
    static QJsonObject commentPayload(const DraftComment &draft);

    QCoro::Task<QString> renderMarkdown(QString markdown, QString repo) const;
    QCoro::Task<void> updateDescription(PullRequest pr, QString body) const;
    QCoro::Task<void> requestReviewers(PullRequest pr, ReviewerRequest request) const;
    QCoro::Task<void> removeReviewer(PullRequest pr, QString reviewer) const;
    QCoro::Task<void> merge(PullRequest pr, MergeMethod method) const;
    QCoro::Task<void> close(PullRequest pr) const;

private:
    GitHubTransport m_transport;
};
