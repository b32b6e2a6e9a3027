/*
 * Gives the application one entry point to GitHub by forwarding each operation to the namespace
 * that carries it out. The client's only state is its transport, which is handed to the operations
 * that talk to GitHub; the static functions do without it. The functions here are not coroutines
 * themselves: they return the task they are given, so its result or failure reaches the caller
 * unchanged.
 */
#include "githubclient.h"

#include "diffdownload.h"
#include "pullrequestedits.h"
#include "pullrequestqueries.h"
#include "reviewcomments.h"
#include "tokendiscovery.h"

// Nothing is sent and the token is not checked here: one that holds a control character fails only
// at the first request, with GitHubError::noToken.
GitHubClient::GitHubClient(QString token, QUrl apiUrl, std::chrono::milliseconds timeout)
    : m_transport(std::move(token), std::move(apiUrl), timeout)
{ }

std::optional<QString> GitHubClient::discoverToken()
{
    return TokenDiscovery::discover();
}

QCoro::Task<Dashboard> GitHubClient::dashboard(QStringList repos) const
{
    // The task takes the transport by value, so it keeps a share of the network manager even when
    // this client is destroyed before the searches end.
    return DashboardSearch::dashboard(m_transport, std::move(repos));
}

QCoro::Task<SearchResult> GitHubClient::search(QString query, int maxPages) const
{
    // No Cancellation is passed, so the default one applies and a caller of the client has no
    // handle to stop the search by. The page limit is the caller's, not dashboardPages.
    return DashboardSearch::search(m_transport, std::move(query), maxPages);
}

QString GitHubClient::scopeQualifiers(const QStringList &repos)
{
    return DashboardSearch::scopeQualifiers(repos);
}

QCoro::Task<CheckSummary> GitHubClient::checks(PullRequest pr) const
{
    return PullRequestQueries::checks(m_transport, std::move(pr));
}

QCoro::Task<QString> GitHubClient::descriptionHTML(PullRequest pr) const
{
    return PullRequestQueries::descriptionHTML(m_transport, std::move(pr));
}

QCoro::Task<QByteArray> GitHubClient::diff(PullRequest pr) const
{
    // One call may cost many requests: the diff itself and, after a 406 or 422, up to 30 pages of
    // the file list.
    return DiffDownload::diff(m_transport, std::move(pr));
}

QCoro::Task<QList<ReviewComment>> GitHubClient::reviewComments(PullRequest pr) const
{
    return ReviewComments::list(m_transport, std::move(pr));
}

QCoro::Task<void> GitHubClient::submitReview(
    PullRequest pr, ReviewEvent event, QString body, QList<DraftComment> drafts) const
{
    return ReviewComments::submitReview(m_transport, std::move(pr), event, std::move(body), std::move(drafts));
}

QCoro::Task<ReviewComment> GitHubClient::comment(PullRequest pr, DraftComment draft) const
{
    return ReviewComments::comment(m_transport, std::move(pr), std::move(draft));
}

QCoro::Task<ReviewComment> GitHubClient::reply(PullRequest pr, qint64 commentId, QString body) const
{
    return ReviewComments::reply(m_transport, std::move(pr), commentId, std::move(body));
}

QJsonObject GitHubClient::commentPayload(const DraftComment &draft)
{
    return ReviewComments::commentPayload(draft);
}

QCoro::Task<QString> GitHubClient::renderMarkdown(QString markdown, QString repo) const
{
    return PullRequestEdits::renderMarkdown(m_transport, std::move(markdown), std::move(repo));
}

QCoro::Task<void> GitHubClient::updateDescription(PullRequest pr, QString body) const
{
    return PullRequestEdits::updateDescription(m_transport, std::move(pr), std::move(body));
}

QCoro::Task<void> GitHubClient::requestReviewers(PullRequest pr, ReviewerRequest request) const
{
    return PullRequestEdits::requestReviewers(m_transport, std::move(pr), std::move(request));
}

QCoro::Task<void> GitHubClient::removeReviewer(PullRequest pr, QString reviewer) const
{
    return PullRequestEdits::removeReviewer(m_transport, std::move(pr), std::move(reviewer));
}

QCoro::Task<void> GitHubClient::merge(PullRequest pr, MergeMethod method) const
{
    return PullRequestEdits::merge(m_transport, std::move(pr), method);
}

QCoro::Task<void> GitHubClient::close(PullRequest pr) const
{
    return PullRequestEdits::close(m_transport, std::move(pr));
}
