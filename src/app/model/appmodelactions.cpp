// The actions that change pull requests on GitHub and mirror the change locally at once.

#include "appmodel.h"

#include "githuberror.h"
#include "logging.h"
#include "settled.h"
#include "store.h"

#include <QPointer>

GitHubClient AppModel::requireClient() const
{
    if (!m_client)
        throw GitHubError::noToken();
    return *m_client;
}

void AppModel::update(const QString &prID, const std::function<void(PullRequest &)> &change)
{
    if (!m_dashboard)
        return;
    Dashboard changed = *m_dashboard;
    for (QList<PullRequest> *list : { &changed.mine, &changed.toReview }) {
        for (PullRequest &pr : *list) {
            if (pr.id == prID)
                change(pr);
        }
    }
    setDashboard(std::move(changed));
    applyFocusOrder();
}

void AppModel::removeFromDashboard(const QString &prID)
{
    if (m_dashboard) {
        Dashboard changed = *m_dashboard;
        const auto matches = [&](const PullRequest &pr) { return pr.id == prID; };
        changed.mine.removeIf(matches);
        changed.toReview.removeIf(matches);
        setDashboard(std::move(changed));
    }
    applyFocusOrder();
}

QStringList AppModel::requestedEntries(const PullRequest &pr, const ReviewerRequest &request)
{
    QStringList entries = request.users;
    for (const QString &team : request.teams)
        entries.append(pr.owner() + u'/' + team);
    return entries;
}

QCoro::Task<> AppModel::requestReviewers(QStringList reviewers, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const ReviewerRequest request = ReviewerRequest::make(reviewers, pr);
    if (request.isEmpty())
        co_return;
    const QPointer<AppModel> alive(this);
    co_await client.requestReviewers(pr, request);
    if (!alive)
        co_return;
    const QStringList entries = requestedEntries(pr, request);
    update(pr.id, [&](PullRequest &changed) { changed.requestedReviewers += entries; });
}

QCoro::Task<> AppModel::removeReviewer(QString reviewer, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    co_await client.removeReviewer(pr, reviewer);
    if (alive)
        update(pr.id, [&](PullRequest &changed) { changed.requestedReviewers.removeAll(reviewer); });
}

QList<ReviewerGroup> AppModel::reviewerGroups(const PullRequest &pr) const
{
    QList<ReviewerGroup> covering;
    for (const ReviewerGroup &group : m_reviewerGroups) {
        if (group.covers(pr))
            covering.append(group);
    }
    return covering;
}

QCoro::Task<> AppModel::close(QList<PullRequest> prs)
{
    if (!m_client) {
        setError(GitHubError::noToken().description());
        co_return;
    }
    const QPointer<AppModel> alive(this);
    for (const PullRequest &pr : prs) {
        const Settled<void> closed = co_await settle(m_client->close(pr));
        if (!alive)
            co_return;
        if (closed.failure)
            setError(QStringLiteral("Couldn't close ") + pr.name() + u'#' + QString::number(pr.number)
                + QStringLiteral(": ") + *closed.failure);
        else
            removeFromDashboard(pr.id);
    }
}

QCoro::Task<> AppModel::submitReview(PullRequest pr, ReviewEvent event, QString body)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    const QPointer<PRDetail> detail = this->detail(pr);
    if (event == ReviewEvent::approve) {
        ApprovalMarks marks = m_approved;
        marks.insert(pr.id, m_environment.now());
        setApproved(std::move(marks));
    }
    const QList<DraftComment> sent = detail->drafts();
    try {
        co_await client.submitReview(pr, event, body, sent);
    } catch (...) {
        if (alive) {
            ApprovalMarks marks = m_approved;
            marks.remove(pr.id);
            setApproved(std::move(marks));
        }
        throw;
    }
    if (!alive)
        co_return;
    // Drafts added while the review was on its way stay.
    QList<DraftComment> remaining = detail->drafts();
    remaining.removeIf([&](const DraftComment &draft) { return sent.contains(draft); });
    detail->setDrafts(std::move(remaining));
    co_await loadDetail(pr, true);
    if (alive)
        co_await refresh();
}

QCoro::Task<> AppModel::merge(PullRequest pr, MergeMethod method)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    co_await client.merge(pr, method);
    if (alive)
        co_await refresh();
}

QCoro::Task<QString> AppModel::renderDescription(QString text, PullRequest pr)
{
    const GitHubClient client = requireClient();
    co_return co_await client.renderMarkdown(text, pr.repo);
}

QCoro::Task<> AppModel::saveDescription(QString text, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    co_await client.updateDescription(pr, text);
    if (!alive)
        co_return;
    update(pr.id, [&](PullRequest &changed) { changed.body = text; });
    pr.body = text;
    co_await loadDescription(pr);
}

QCoro::Task<> AppModel::postComment(DraftComment draft, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    ReviewComment posted = co_await client.comment(pr, draft);
    if (alive)
        co_await addComment(std::move(posted), pr);
}

QCoro::Task<> AppModel::postReply(QString text, qint64 commentID, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    ReviewComment posted = co_await client.reply(pr, commentID, text);
    if (alive)
        co_await addComment(std::move(posted), pr);
}

QCoro::Task<> AppModel::addComment(ReviewComment comment, PullRequest pr)
{
    PRDetail *detail = this->detail(pr);
    detail->setComments(detail->comments() + QList<ReviewComment> { comment });
    if (!m_store)
        co_return;
    try {
        co_await m_store->saveComments(pr.id, detail->comments());
    } catch (const Error &error) {
        // The next detail load brings the comments again.
        qCWarning(lcModel).noquote() << "Keeping the comments in the cache failed:" << error.description();
    }
}
