// The actions that change pull requests on GitHub and mirror the change locally at once.

#include "appmodel.h"

#include "githubclient.h"
#include "githuberror.h"
#include "logging.h"
#include "networkerror.h"
#include "settled.h"
#include "store.h"

#include <QPointer>

#include <type_traits>

// Apart from close, the writes to GitHub take their client here, before anything is sent or
// marked. They then send through sentOnce, check that the model still lives, and only after that
// change local state or load again. The client comes back by value, so a coroutine holds its own
// object across a co_await instead of reaching into m_client. Without a client, the error thrown
// here reaches whoever awaits the action.
GitHubClient AppModel::requireClient() const
{
    if (!m_client)
        throw GitHubError::noToken();
    return *m_client;
}

// Awaits a write and sorts its failures. A NetworkError that may have arrived becomes a
// MessageError after a refresh; other errors pass through unchanged. The parameters are values
// because the coroutine needs them after it has suspended.
template<class T>
QCoro::Task<T> AppModel::sentOnce(QCoro::Task<T> sending, QString change, PullRequest pr)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(sending);
            co_return;
        } else {
            co_return co_await std::move(sending);
        }
    } catch (const NetworkError &error) {
        // The request never got out, so the original error goes on and trying again cannot send it
        // twice.
        if (!error.mayHaveArrived())
            throw;
    }
    // C++ forbids co_await inside a catch handler, so the doubtful case leaves the handler and
    // continues here.
    co_await refreshAfterUncertainWrite(pr);
    throw MessageError(u"The connection to GitHub broke off after the " + change
        + u" was sent, so GitHub may have received it. The pull request has been refreshed: check it before "
          u"you try again, so that nothing is sent twice.");
}

// Forces the detail load because a comment or review leaves the head commit as it was, and
// loadDetail would otherwise return early for a commit it has already loaded.
QCoro::Task<> AppModel::refreshAfterUncertainWrite(PullRequest pr)
{
    const QPointer<AppModel> alive(this);
    co_await refresh();
    if (alive)
        co_await loadDetail(pr, true);
}

// Edits a copy of the dashboard and hands it over whole through setDashboard. Both lists are
// walked to the end, so a pull request that stands in both is changed in both. The callback runs
// before update returns, which is why callers may capture locals by reference.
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

// Teams get the owner in front: user "ann" and team "core" in a repository of "acme" give "ann"
// and "acme/core".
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
    co_await sentOnce(client.requestReviewers(pr, request), QStringLiteral("reviewer request"), pr);
    if (!alive)
        co_return;
    // Reached only once the request has succeeded, so a failed one leaves the reviewers on show
    // untouched.
    const QStringList entries = requestedEntries(pr, request);
    update(pr.id, [&](PullRequest &changed) { changed.requestedReviewers += entries; });
}

QCoro::Task<> AppModel::removeReviewer(QString reviewer, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    co_await sentOnce(client.removeReviewer(pr, reviewer), QStringLiteral("withdrawal of the review request"), pr);
    // The whole entry has to match, so a team added by requestReviewers goes only when named with
    // its owner, as in "acme/core".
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

// Closes one pull request after the other and reports failures through setError instead of
// throwing.
QCoro::Task<> AppModel::close(QList<PullRequest> prs)
{
    if (!m_client) {
        setError(GitHubError::noToken().description());
        co_return;
    }
    const QPointer<AppModel> alive(this);
    for (const PullRequest &pr : prs) {
        // settle turns an exception into a failure value, so the loop goes on. If the second of
        // three fails, the first and third leave the dashboard and the second stays.
        const Settled<void> closed = co_await settle(sentOnce(m_client->close(pr), QStringLiteral("close"), pr));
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
    // The mark goes in before the request is sent, so the approval shows while the review is still
    // on its way.
    if (event == ReviewEvent::approve) {
        ApprovalMarks marks = m_approved;
        marks.insert(pr.id, m_environment.now());
        setApproved(std::move(marks));
    }
    // This snapshot is both what is sent and what is cleared afterwards. With A and B sent and C
    // added meanwhile, only C remains. A failed review never reaches the clearing, so its drafts
    // stay.
    const QList<DraftComment> sent = detail->drafts();
    try {
        co_await sentOnce(client.submitReview(pr, event, body, sent), QStringLiteral("review"), pr);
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
    // Forced, since submitting a review does not move the head commit.
    co_await loadDetail(pr, true);
    if (alive)
        co_await refresh();
}

QCoro::Task<> AppModel::merge(PullRequest pr, MergeMethod method)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    co_await sentOnce(client.merge(pr, method), QStringLiteral("merge"), pr);
    if (alive)
        co_await refresh();
}

// Rendering changes nothing on GitHub, so it needs no sentOnce and a failure can simply be tried
// again.
QCoro::Task<QString> AppModel::renderDescription(QString text, PullRequest pr)
{
    const GitHubClient client = requireClient();
    co_return co_await client.renderMarkdown(text, pr.repo);
}

QCoro::Task<> AppModel::saveDescription(QString text, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    co_await sentOnce(client.updateDescription(pr, text), QStringLiteral("description"), pr);
    if (!alive)
        co_return;
    update(pr.id, [&](PullRequest &changed) { changed.body = text; });
    // loadDescription compares pr.body with the source of the HTML on show. With the old body it
    // would find that already rendered and keep the old text on screen.
    pr.body = text;
    co_await loadDescription(pr);
}

QCoro::Task<> AppModel::postComment(DraftComment draft, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    ReviewComment posted = co_await sentOnce(client.comment(pr, draft), QStringLiteral("comment"), pr);
    if (alive)
        co_await addComment(std::move(posted), pr);
}

QCoro::Task<> AppModel::postReply(QString text, qint64 commentID, PullRequest pr)
{
    const GitHubClient client = requireClient();
    const QPointer<AppModel> alive(this);
    ReviewComment posted = co_await sentOnce(client.reply(pr, commentID, text), QStringLiteral("reply"), pr);
    if (alive)
        co_await addComment(std::move(posted), pr);
}

// Appends what GitHub returned for the new comment, which saves a reload. Callers check that the
// model lives first. The detail is not used after the co_await, so a plain pointer is enough.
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
