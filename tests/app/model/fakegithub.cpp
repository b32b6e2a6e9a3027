/*
 * Builds the replies of a pretend GitHub from plain test data. A FakePR feeds both sides: node()
 * gives the JSON that the search serves, and toPullRequest() the value the app should make of it,
 * so a field changed in one usually has to change in the other. The constructor registers GraphQL
 * handlers that read the members when a request arrives, so a new dashboard, check state or body
 * counts from the next request on. Diffs, comments and failures are fixed replies routed by method
 * and path.
 */
#include "fakegithub.h"

#include <QJsonDocument>

using TestSupport::FakeReply;
using TestSupport::RecordedRequest;

namespace {

// GraphQL hands out a list as an object with a "nodes" array, and the app's parser expects that
// wrapping.
QJsonObject nodes(const QJsonArray &items)
{
    return QJsonObject { { QStringLiteral("nodes"), items } };
}

QJsonObject login(const QString &name)
{
    return QJsonObject { { QStringLiteral("login"), name } };
}

QJsonObject data(const QJsonObject &content)
{
    return QJsonObject { { QStringLiteral("data"), content } };
}

}

QJsonObject FakePR::node() const
{
    QJsonArray requests;
    for (const QString &reviewer : reviewers) {
        // A slash marks a team, since a GitHub login cannot contain one: "acme/core" becomes a
        // combinedSlug, "carol" a login.
        const QJsonObject who
            = reviewer.contains(u'/') ? QJsonObject { { QStringLiteral("combinedSlug"), reviewer } } : login(reviewer);
        requests.append(QJsonObject { { QStringLiteral("requestedReviewer"), who } });
    }
    // Comment reviews come before approvals whatever order a test has in mind; toPullRequest()
    // appends them in the same order, so the two lists match.
    QJsonArray reviews;
    for (const QString &reviewer : reviewedBy)
        reviews.append(QJsonObject {
            { QStringLiteral("author"), login(reviewer) }, { QStringLiteral("state"), QStringLiteral("COMMENTED") } });
    for (const QString &reviewer : approvedBy)
        reviews.append(QJsonObject {
            { QStringLiteral("author"), login(reviewer) }, { QStringLiteral("state"), QStringLiteral("APPROVED") } });
    QJsonArray labelNodes;
    for (const QString &label : labels)
        labelNodes.append(QJsonObject { { QStringLiteral("name"), label } });
    QJsonArray commits;
    // Without a state there is no commit node at all, so entries in checkRuns are left out unless
    // checksState is set too.
    if (!checksState.isEmpty()) {
        QJsonArray contexts;
        for (const auto &[name, conclusion] : checkRuns) {
            QJsonObject run { { QStringLiteral("name"), name },
                { QStringLiteral("status"),
                    conclusion.isEmpty() ? QStringLiteral("IN_PROGRESS") : QStringLiteral("COMPLETED") },
                { QStringLiteral("detailsUrl"), QString(QStringLiteral("https://ci.example.com/") + name) } };
            // A run still in progress has no conclusion key. The pair ("build", "") gives the
            // status "IN_PROGRESS" and nothing more, while ("build", "SUCCESS") gives "COMPLETED"
            // with that conclusion.
            if (!conclusion.isEmpty())
                run.insert(QStringLiteral("conclusion"), conclusion);
            contexts.append(run);
        }
        const QJsonObject rollup { { QStringLiteral("state"), checksState },
            { QStringLiteral("contexts"), nodes(contexts) } };
        commits.append(QJsonObject {
            { QStringLiteral("commit"), QJsonObject { { QStringLiteral("statusCheckRollup"), rollup } } } });
    }
    return QJsonObject {
        { QStringLiteral("labels"), nodes(labelNodes) },
        { QStringLiteral("commits"), nodes(commits) },
        { QStringLiteral("additions"), additions },
        { QStringLiteral("deletions"), deletions },
        { QStringLiteral("changedFiles"), changedFiles },
        { QStringLiteral("id"), id },
        { QStringLiteral("number"), number },
        { QStringLiteral("title"), title },
        { QStringLiteral("url"), QString(u"https://github.com/" + repo + u"/pull/" + QString::number(number)) },
        { QStringLiteral("isDraft"), isDraft },
        { QStringLiteral("updatedAt"), updatedAt },
        { QStringLiteral("body"), body },
        { QStringLiteral("baseRefName"), baseRef },
        { QStringLiteral("headRefName"), headRef },
        { QStringLiteral("headRefOid"), headSha },
        { QStringLiteral("mergeable"), mergeable },
        { QStringLiteral("mergeStateStatus"), mergeState },
        { QStringLiteral("reviewDecision"), reviewDecision },
        { QStringLiteral("repository"), QJsonObject { { QStringLiteral("nameWithOwner"), repo } } },
        { QStringLiteral("author"), login(author) },
        { QStringLiteral("reviewRequests"), nodes(requests) },
        { QStringLiteral("latestReviews"), nodes(reviews) },
    };
}

PullRequest FakePR::toPullRequest() const
{
    PullRequest pr;
    pr.id = id;
    pr.number = number;
    pr.title = title;
    pr.url = QUrl(QString(u"https://github.com/" + repo + u"/pull/" + QString::number(number)));
    pr.repo = repo;
    pr.author = author;
    pr.isDraft = isDraft;
    // updatedAt has to hold a valid ISO 8601 time, because the parsed result is dereferenced at
    // once.
    pr.updatedAt = *Date::fromIso8601(updatedAt);
    pr.body = body;
    pr.baseRef = baseRef;
    pr.headRef = headRef;
    pr.headSha = headSha;
    // Text that matches no enumerator falls back to unknown here, and to none for the review
    // decision.
    pr.mergeable = fromRawValue<Mergeable>(mergeable).value_or(Mergeable::unknown);
    pr.mergeState = fromRawValue<MergeState>(mergeState).value_or(MergeState::unknown);
    pr.reviewDecision = fromRawValue<ReviewDecision>(reviewDecision).value_or(ReviewDecision::none);
    // Logins and team slugs go in unchanged, in one list; only the JSON tells them apart.
    pr.requestedReviewers = reviewers;
    // The three methods are fixed, as FakePR has no field for them and node() does not report
    // them.
    pr.mergeMethods = { MergeMethod::merge, MergeMethod::squash, MergeMethod::rebase };
    for (const QString &reviewer : reviewedBy)
        pr.latestReviews.append(Review { reviewer, QStringLiteral("COMMENTED") });
    for (const QString &reviewer : approvedBy)
        pr.latestReviews.append(Review { reviewer, QStringLiteral("APPROVED") });
    pr.labels = labels;
    pr.additions = additions;
    pr.deletions = deletions;
    pr.changedFiles = changedFiles;
    return pr;
}

FakeGitHub::FakeGitHub(TestSupport::FakeHttpServer &server)
    : m_server(server)
{
    // The handlers keep a pointer to this object, so it has to stay in place for as long as the
    // server may still answer. A copy would not be the one they read.
    m_server.routeGraphQL(
        QStringLiteral("Search"), [this](const RecordedRequest &request) { return searchReply(request); });
    m_server.routeGraphQL(QStringLiteral("Checks"), [this](const RecordedRequest &request) {
        // A pull request with no scripted state counts as passing, so tests that do not care about
        // checks need no setup. The rollup has a state but no runs.
        const QString state = m_checks.value(request.variables().value(u"id").toString(), QStringLiteral("SUCCESS"));
        const QJsonObject rollup { { QStringLiteral("state"), state }, { QStringLiteral("contexts"), nodes({}) } };
        const QJsonObject commit { { QStringLiteral("commit"),
            QJsonObject { { QStringLiteral("statusCheckRollup"), rollup } } } };
        return FakeReply::json(
            data({ { QStringLiteral("node"), QJsonObject { { QStringLiteral("commits"), nodes({ commit }) } } } }));
    });
    m_server.routeGraphQL(QStringLiteral("Body"), [this](const RecordedRequest &request) {
        // An id that serveBody() was not called for gets an empty HTML string and not an error.
        const QString html = m_bodies.value(request.variables().value(u"id").toString());
        return FakeReply::json(
            data({ { QStringLiteral("node"), QJsonObject { { QStringLiteral("bodyHTML"), html } } } }));
    });
}

void FakeGitHub::setDashboard(QString viewer, QList<FakePR> mine, QList<FakePR> toReview)
{
    // The lists are copies. A test that changes its FakePR afterwards has to call this again
    // before the change shows.
    m_viewer = std::move(viewer);
    m_mine = std::move(mine);
    m_toReview = std::move(toReview);
}

FakeReply FakeGitHub::searchReply(const RecordedRequest &request) const
{
    FakeReply reply;
    // A scripted reply goes before the lists and answers both searches alike.
    if (m_searchReply) {
        reply = *m_searchReply;
    } else {
        // Only the query text tells the two searches apart: one with "author:@me" gets the
        // viewer's own pull requests, and any other gets those to review.
        const bool own = request.variables().value(u"q").toString().contains(u"author:@me");
        QJsonArray hits;
        for (const FakePR &pr : own ? m_mine : m_toReview)
            hits.append(pr.node());
        // Saying that there is no next page, with a null cursor, makes the whole list one page, so
        // a client that follows pages stops here.
        const QJsonObject page { { QStringLiteral("hasNextPage"), false },
            { QStringLiteral("endCursor"), QJsonValue() } };
        reply = FakeReply::json(data({
            { QStringLiteral("viewer"), login(m_viewer) },
            { QStringLiteral("search"),
                QJsonObject { { QStringLiteral("nodes"), hits }, { QStringLiteral("pageInfo"), page } } },
        }));
    }
    // Holding applies to scripted replies as well, so a test can also delay a failure.
    return m_holdSearches ? reply.hold() : reply;
}

qsizetype FakeGitHub::searchCount() const
{
    qsizetype count = 0;
    for (const RecordedRequest &request : m_server.graphQLRequests(u"Search")) {
        // A dashboard takes two searches, so counting just the own one gives one per dashboard and
        // not two.
        if (request.variables().value(u"q").toString().contains(u"author:@me"))
            ++count;
    }
    return count;
}

QString FakeGitHub::pullPath(const FakePR &pr, QStringView rest)
{
    // The rest has to bring its own slash: "/comments" for number 1 in acme/app gives
    // "/repos/acme/app/pulls/1/comments". The head commit is not part of the path.
    return QStringLiteral("/repos/") + pr.repo + QStringLiteral("/pulls/") + QString::number(pr.number) + rest;
}

void FakeGitHub::serveDiff(const FakePR &pr, QByteArray diff, bool held)
{
    const FakeReply reply = FakeReply::text(std::move(diff), 200, "text/plain; charset=utf-8");
    // Since the path ignores the head commit, serving a moved pull request replaces the diff of
    // the earlier one.
    m_server.route("GET", pullPath(pr), held ? reply.hold() : reply);
}

void FakeGitHub::serveComments(const FakePR &pr, QJsonArray comments)
{
    m_server.route("GET", pullPath(pr, u"/comments"), FakeReply::json(QJsonDocument(comments).toJson()));
}

void FakeGitHub::serveChecks(const QString &prID, QString rollupState)
{
    // A second call for the same id replaces the state, which the handler reads at the next
    // request.
    m_checks.insert(prID, std::move(rollupState));
}

void FakeGitHub::serveBody(const QString &prID, QString html)
{
    m_bodies.insert(prID, std::move(html));
}

void FakeGitHub::fail(QByteArray method, const QString &path, int status, QByteArray message)
{
    // The message sits in the JSON field where GitHub puts it; with 500 and "Server Error" the app
    // reports "GitHub returned 500: Server Error".
    answer(std::move(method), path,
        FakeReply::json(QJsonObject { { QStringLiteral("message"), QString::fromUtf8(message) } }, status));
}

void FakeGitHub::answer(QByteArray method, const QString &path, FakeReply reply)
{
    m_server.route(std::move(method), path, std::move(reply));
}

QJsonObject FakeGitHub::comment(qint64 id, QString body, std::optional<qint64> inReplyTo, QString createdAt)
{
    QJsonObject comment {
        { QStringLiteral("id"), id },
        { QStringLiteral("path"), QStringLiteral("src/file0.txt") },
        { QStringLiteral("line"), 2 },
        { QStringLiteral("side"), QStringLiteral("RIGHT") },
        { QStringLiteral("body"), body },
        { QStringLiteral("user"), login(QStringLiteral("bob")) },
        { QStringLiteral("created_at"), createdAt },
    };
    // A comment that starts a thread has no such key at all, rather than a null one.
    if (inReplyTo)
        comment.insert(u"in_reply_to_id", *inReplyTo);
    return comment;
}

QByteArray FakeGitHub::diff(int files, QStringView marker)
{
    QByteArray text;
    // Files are numbered from 0, so diff(2, u"cached") touches src/file0.txt and src/file1.txt; a
    // count of 0 gives an empty diff.
    for (int i = 0; i < files; ++i) {
        const QByteArray path = "src/file" + QByteArray::number(i) + ".txt";
        // The hunk header promises three lines on each side: "one", then "two" or the marker, then
        // "three". A marker with a line break in it would break that count.
        text += "diff --git a/" + path + " b/" + path + "\nindex 1111111..2222222 100644\n--- a/" + path + "\n+++ b/"
            + path + "\n@@ -1,3 +1,3 @@\n one\n-two\n+" + marker.toUtf8() + "\n three\n";
    }
    return text;
}
