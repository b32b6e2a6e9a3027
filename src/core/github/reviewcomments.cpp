/*
 * Translates between comment records and GitHub's REST review endpoints. Reading goes page by page
 * and is flattened into one list; single comments and replies share `postComment`, which returns
 * what GitHub created, while a whole review is sent without reading a result. Drafts take the same
 * JSON form in both cases.
 */
#include "reviewcomments.h"

#include "commentdto.h"
#include "repositorypath.h"
#include "restpages.h"

#include <QJsonArray>

namespace ReviewComments {

namespace {

// The pages of review comments a read covers at most.
constexpr int commentPages = 20;

QString sideText(DiffSide side)
{
    return side == DiffSide::left ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
}

// Uses nothing but its argument, as it may run on a pool thread when the reply is large.
ReviewComment createdComment(const QByteArray &reply)
{
    return CommentDTO::decode(JsonReader::parseObject(reply)).model();
}

QCoro::Task<ReviewComment> postComment(GitHubTransport github, QString path, QJsonObject payload)
{
    co_return co_await github.sendDecoded("POST", std::move(path), std::move(payload), &createdComment);
}

// Builds the records of a page during decoding, so that work also leaves the caller's thread for a
// large page.
QList<ReviewComment> pageComments(const QJsonArray &page)
{
    const QList<CommentDTO> entries = JsonReader::readList<CommentDTO>(page, QString(), &CommentDTO::decode);
    QList<ReviewComment> comments;
    comments.reserve(entries.size());
    for (const CommentDTO &entry : entries)
        comments.append(entry.model());
    return comments;
}

}

QJsonObject commentPayload(const DraftComment &draft)
{
    const QString side = sideText(draft.side);
    QJsonObject payload { { QStringLiteral("path"), draft.path }, { QStringLiteral("line"), draft.line },
        { QStringLiteral("side"), side }, { QStringLiteral("body"), draft.body } };
    if (draft.startLine && *draft.startLine != draft.line) {
        payload.insert(u"start_line", *draft.startLine);
        payload.insert(u"start_side", side);
    }
    return payload;
}

QCoro::Task<QList<ReviewComment>> list(GitHubTransport github, PullRequest pr)
{
    const QList<QList<ReviewComment>> pages
        = co_await RestPages::read(github, RepositoryPath::pullRequest(pr, u"/comments"), commentPages, &pageComments);
    // Pages arrive in order, so appending them keeps GitHub's order.
    QList<ReviewComment> comments;
    for (const QList<ReviewComment> &page : pages)
        comments.append(page);
    co_return comments;
}

QCoro::Task<void> submitReview(
    GitHubTransport github, PullRequest pr, ReviewEvent event, QString body, QList<DraftComment> drafts)
{
    QJsonArray comments;
    for (const DraftComment &draft : drafts)
        comments.append(commentPayload(draft));
    QJsonObject review { { QStringLiteral("event"), rawValue(event) }, { QStringLiteral("comments"), comments } };
    // Without a `commit_id` GitHub uses the latest commit, so an unknown head is left out.
    if (!pr.headSha.isEmpty())
        review.insert(u"commit_id", pr.headSha);
    if (!body.isEmpty())
        review.insert(u"body", body);
    co_await github.send(
        "POST", RepositoryPath::pullRequest(pr, u"/reviews"), std::move(review), GitHubMediaType::rest);
}

QCoro::Task<ReviewComment> comment(GitHubTransport github, PullRequest pr, DraftComment draft)
{
    QJsonObject payload = commentPayload(draft);
    // The commit is added here and not in `commentPayload`, because in a review one `commit_id`
    // covers all the drafts.
    payload.insert(u"commit_id", pr.headSha);
    co_return co_await postComment(github, RepositoryPath::pullRequest(pr, u"/comments"), std::move(payload));
}

QCoro::Task<ReviewComment> reply(GitHubTransport github, PullRequest pr, qint64 commentId, QString body)
{
    const QString path
        = RepositoryPath::pullRequest(pr, QString(u"/comments/" + QString::number(commentId) + u"/replies"));
    // Only the text is sent: a reply takes its file and line from the comment it answers.
    QJsonObject payload { { QStringLiteral("body"), body } };
    co_return co_await postComment(github, path, std::move(payload));
}

}
