/*
 * Checks the requests GitHubClient sends to change a pull request, along with its Markdown
 * rendering and its error texts. Most tests script a route, pass the client's task to sent(), and
 * compare the recorded request with the expected method and JSON. The refusal test uses failure()
 * instead, since there the task has to throw.
 */
#include "githubtest.h"

#include <QJsonDocument>

using TestSupport::FakeReply;
using TestSupport::RecordedRequest;

namespace {

const QString prPath = QStringLiteral("/repos/octo/tools/pulls/42");
const QString reviewersPath = QStringLiteral("/repos/octo/tools/pulls/42/requested_reviewers");

class PullRequestEditsTest : public GitHubTest
{
protected:
    // The one request an edit sent.
    RecordedRequest sent(QCoro::Task<void> edit)
    {
        // The task has to finish before the requests are counted. Clearing them afterwards lets
        // the next call expect exactly one again, while the routes stay in place, as the second
        // PATCH in the first test needs.
        TestSupport::runTask(std::move(edit));
        EXPECT_EQ(server.requestCount(), 1);
        const RecordedRequest request = server.requests().last();
        server.clearRequests();
        return request;
    }

    static QByteArray body(const RecordedRequest &request)
    {
        // Parsing and writing again gives compact text with sorted keys, so comparisons do not
        // depend on the spacing or key order that was sent.
        return QJsonDocument(request.json()).toJson(QJsonDocument::Compact);
    }
};

TEST_F(PullRequestEditsTest, SendsEachEditAsOneRequest)
{
    server.route("PATCH", prPath, FakeReply::json("{}"));
    server.route("POST", reviewersPath, FakeReply::json("{}", 201));
    server.route("PUT", prPath + u"/merge", FakeReply::json(R"({"merged":true})"));

    // An empty description is sent as an empty string, not left out, so that the text can be
    // cleared.
    const RecordedRequest description = sent(client.updateDescription(pullRequest(), QString()));
    EXPECT_EQ(description.method, "PATCH");
    EXPECT_EQ(description.body, R"({"body":""})");
    EXPECT_EQ(description.header("Accept"), "application/vnd.github+json");

    EXPECT_EQ(sent(client.close(pullRequest())).body, R"({"state":"closed"})");

    const RecordedRequest request = sent(client.requestReviewers(
        pullRequest(), ReviewerRequest { { QStringLiteral("hubot"), QStringLiteral("mona") }, {} }));
    EXPECT_EQ(request.target, reviewersPath.toUtf8());
    // The team list is sent even though it is empty.
    EXPECT_EQ(body(request), R"({"reviewers":["hubot","mona"],"team_reviewers":[]})");

    // The head commit goes along as sha, so GitHub can refuse the merge if the branch has moved
    // since.
    EXPECT_EQ(body(sent(client.merge(pullRequest(), MergeMethod::squash))),
        R"({"merge_method":"squash","sha":"5f1c0e9d8c7b6a5f4e3d2c1b0a9f8e7d6c5b4a3f"})");
    PullRequest noHead = pullRequest();
    noHead.headSha.clear();
    // With no known head the sha key is left out rather than sent empty.
    EXPECT_EQ(body(sent(client.merge(noHead, MergeMethod::merge))), R"({"merge_method":"merge"})");
    EXPECT_EQ(body(sent(client.merge(noHead, MergeMethod::rebase))), R"({"merge_method":"rebase"})");
}

TEST_F(PullRequestEditsTest, WithdrawsAUserOrATeam)
{
    server.route("DELETE", reviewersPath, FakeReply::json("{}"));
    // A name counts as a team when text stands on both sides of a slash, leading slashes aside;
    // the team is what follows that first separating slash. So "acme/web/x" gives "web/x" and
    // "acme//web" gives "/web", while "/web" and "acme/" lack one side and go out unchanged as
    // users.
    const QList<std::pair<const char *, QByteArray>> cases {
        { "acme/web", R"({"reviewers":[],"team_reviewers":["web"]})" },
        { "octo", R"({"reviewers":["octo"],"team_reviewers":[]})" },
        { "acme/web/x", R"({"reviewers":[],"team_reviewers":["web/x"]})" },
        { "/web", R"({"reviewers":["/web"],"team_reviewers":[]})" },
        { "acme/", R"({"reviewers":["acme/"],"team_reviewers":[]})" },
        { "/acme/web", R"({"reviewers":[],"team_reviewers":["web"]})" },
        { "acme//web", R"({"reviewers":[],"team_reviewers":["/web"]})" },
    };
    for (const auto &[reviewer, expected] : cases) {
        const RecordedRequest request = sent(client.removeReviewer(pullRequest(), QString::fromUtf8(reviewer)));
        EXPECT_EQ(request.method, "DELETE");
        EXPECT_EQ(body(request), expected) << reviewer;
    }
}

TEST_F(PullRequestEditsTest, RendersMarkdown)
{
    // The bytes after the title are not valid UTF-8: a lone 0xFF, then a three-byte sequence cut
    // off after two. Each becomes one replacement character, and the text around them survives.
    server.route("POST", QStringLiteral("/markdown"),
        FakeReply::text("<h1>T\xc3\xadtulo \xff\xe2\x82</h1>\n", 200, "text/html"));
    EXPECT_EQ(TestSupport::runTask(client.renderMarkdown(QStringLiteral("# Título"), QStringLiteral("octo/tools"))),
        QString(u"<h1>Título " + QChar(0xFFFD) + QChar(0xFFFD) + u"</h1>\n"));
    EXPECT_EQ(body(server.requests().first()), R"({"context":"octo/tools","mode":"gfm","text":"# Título"})");
}

TEST_F(PullRequestEditsTest, PassesGitHubsRefusalsOn)
{
    server.route("PUT", prPath + u"/merge",
        FakeReply::json(
            R"({"message":"Head branch was modified. Review and try the merge again.","documentation_url":"https://docs.github.com/rest"})",
            409));
    // The error text joins the status and GitHub's message; the documentation link is not part of
    // it.
    EXPECT_EQ(failure<GitHubError>(client.merge(pullRequest(), MergeMethod::merge)),
        QStringLiteral("GitHub returned 409: Head branch was modified. Review and try the merge again."));
    server.route("POST", reviewersPath,
        FakeReply::json(R"({"message":"Reviews may only be requested from collaborators."})", 422));
    // The error comes from the server, which shows that an empty reviewer request is still sent.
    EXPECT_EQ(failure<GitHubError>(client.requestReviewers(pullRequest(), ReviewerRequest {})),
        QStringLiteral("GitHub returned 422: Reviews may only be requested from collaborators."));
}

}
