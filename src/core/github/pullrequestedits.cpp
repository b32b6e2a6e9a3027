/*
 * Each edit of a pull request builds a small JSON body and hands it to `sendEdit`, which forms the
 * path and sends the request. The markdown preview goes its own way, since it addresses no pull
 * request and its reply is needed.
 */
#include "pullrequestedits.h"

#include "lossyutf8.h"
#include "repositorypath.h"

#include <QJsonArray>

namespace PullRequestEdits {

namespace {

// The parameters are taken by value because the coroutine can outlive its caller's arguments. The
// path is formed inside it, so an invalid repository name fails the task before anything is sent.
QCoro::Task<void> sendEdit(GitHubTransport github, QByteArray method, PullRequest pr, QString suffix, QJsonObject json)
{
    const QString path = RepositoryPath::pullRequest(pr, suffix);
    co_await github.send(std::move(method), path, std::move(json), GitHubMediaType::rest);
}

QJsonObject reviewerLists(const QStringList &users, const QStringList &teams)
{
    return QJsonObject { { QStringLiteral("reviewers"), QJsonArray::fromStringList(users) },
        { QStringLiteral("team_reviewers"), QJsonArray::fromStringList(teams) } };
}

// The team slug of "org/slug" (split at the first slash after any leading ones), or nothing
// when the text does not name both an organisation and a slug.
std::optional<QString> teamSlug(QStringView reviewer)
{
    // For "/org/team" the search starts at "org" and gives "team"; "org/a/b" gives "a/b", while
    // "alice" and "org/" give nothing.
    qsizetype start = 0;
    while (start < reviewer.size() && reviewer[start] == u'/')
        ++start;
    const qsizetype slash = reviewer.indexOf(u'/', start);
    if (slash < 0 || slash + 1 == reviewer.size())
        return std::nullopt;
    return reviewer.mid(slash + 1).toString();
}

}

QCoro::Task<QString> renderMarkdown(GitHubTransport github, QString markdown, QString repo)
{
    QJsonObject request { { QStringLiteral("text"), markdown }, { QStringLiteral("mode"), QStringLiteral("gfm") },
        { QStringLiteral("context"), repo } };
    // The reply is HTML text, not JSON, so it is decoded as plain UTF-8.
    co_return co_await github.sendDecoded("POST", QStringLiteral("/markdown"), std::move(request), &LossyUtf8::decode);
}

QCoro::Task<void> updateDescription(GitHubTransport github, PullRequest pr, QString body)
{
    // The empty suffix addresses the pull request itself.
    return sendEdit(std::move(github), "PATCH", std::move(pr), {}, QJsonObject { { QStringLiteral("body"), body } });
}

QCoro::Task<void> requestReviewers(GitHubTransport github, PullRequest pr, ReviewerRequest request)
{
    return sendEdit(std::move(github), "POST", std::move(pr), QStringLiteral("/requested_reviewers"),
        reviewerLists(request.users, request.teams));
}

QCoro::Task<void> removeReviewer(GitHubTransport github, PullRequest pr, QString reviewer)
{
    const std::optional<QString> slug = teamSlug(reviewer);
    return sendEdit(std::move(github), "DELETE", std::move(pr), QStringLiteral("/requested_reviewers"),
        slug ? reviewerLists({}, { *slug }) : reviewerLists({ reviewer }, {}));
}

QCoro::Task<void> merge(GitHubTransport github, PullRequest pr, MergeMethod method)
{
    // REST takes the method in lower case, while GraphQL names it in capitals.
    QJsonObject json { { QStringLiteral("merge_method"), rawValue(method).toLower() } };
    // With `sha` given, GitHub refuses the merge if the head has moved, so commits the user has
    // not seen are not merged. It must be read before `pr` is moved below.
    if (!pr.headSha.isEmpty())
        json.insert(u"sha", pr.headSha);
    return sendEdit(std::move(github), "PUT", std::move(pr), QStringLiteral("/merge"), std::move(json));
}

QCoro::Task<void> close(GitHubTransport github, PullRequest pr)
{
    return sendEdit(std::move(github), "PATCH", std::move(pr), {},
        QJsonObject { { QStringLiteral("state"), QStringLiteral("closed") } });
}

}
