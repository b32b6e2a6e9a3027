/*
 * These tests send requests through GitHubClient, and in places GitHubTransport directly, to a
 * local fake HTTP server and check both sides of the exchange. A test first sets the reply for a
 * method and path, then runs the client's task, and last compares the result or the error's type
 * and text with what the server recorded. Routes have to be in place before the call, and the
 * request log has to be cleared where a later count should start from zero. The endpoint table
 * needs no server, because it only derives addresses.
 */
#include "githubtest.h"

#include "networkerror.h"
#include "nimbrelversion.h"

#include <QJsonDocument>
#include <QRegularExpression>

using TestSupport::FakeReply;

namespace {

// Adds nothing to GitHubTest; a type of its own gives these tests their own suite name.
class TransportTest : public GitHubTest
{
};

TEST_F(TransportTest, SendsTheCredentialMediaTypeVersionAndJsonBody)
{
    server.route("POST", QStringLiteral("/markdown"), FakeReply::text("<p>hi</p>", 200, "text/html;charset=utf-8"));
    EXPECT_EQ(TestSupport::runTask(client.renderMarkdown(QStringLiteral("hi"), QStringLiteral("octo/tools"))),
        QStringLiteral("<p>hi</p>"));

    // An assertion that stops the test, because first() on an empty list is not allowed.
    ASSERT_EQ(server.requestCount(), 1);
    const auto request = server.requests().first();
    EXPECT_EQ(request.header("Authorization"), "Bearer ghp_testtoken123");
    EXPECT_EQ(request.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(request.header("X-GitHub-Api-Version"), "2022-11-28");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Both sides are compared as parsed objects, so the order of keys and the spacing in the body
    // do not matter.
    EXPECT_EQ(request.json(), QJsonDocument::fromJson(R"({"text":"hi","mode":"gfm","context":"octo/tools"})").object());
}

TEST_F(TransportTest, EveryRequestNamesNimbrelAndTheBuildsVersion)
{
    // The \z anchor matches only at the very end, where $ would also accept a trailing newline. A
    // version such as 1.2.3 passes, while 1.2 or 1.2.3-beta does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A[0-9]+\\.[0-9]+\\.[0-9]+\\z"))
                    .match(QString::fromLatin1(Nimbrel::version))
                    .hasMatch());
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::text("diff"));
    server.route("PUT", QStringLiteral("/repos/octo/tools/pulls/42/merge"), FakeReply::json(R"({"merged":true})"));
    server.routeGraphQL(QStringLiteral("Body"), FakeReply::json(R"({"data":{"node":{"bodyHTML":"<p>x</p>"}}})"));
    // The three calls cover a plain read, a write with PUT and a GraphQL query, so a path that
    // sets its headers separately would show up here.
    TestSupport::runTask(client.diff(pullRequest()));
    TestSupport::runTask(client.merge(pullRequest(), MergeMethod::squash));
    TestSupport::runTask(client.descriptionHTML(pullRequest()));

    ASSERT_EQ(server.requestCount(), 3);
    for (const auto &request : server.requests())
        EXPECT_EQ(request.header("User-Agent"), QByteArray("Nimbrel/").append(Nimbrel::version))
            << request.method.constData();
}

TEST_F(TransportTest, SendsNoBodyOrContentTypeWithoutJson)
{
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::text("diff"));
    TestSupport::runTask(client.diff(pullRequest()));

    const auto request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    // The same request helper serves calls with and without JSON, so the content type must depend
    // on there being a body.
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_TRUE(request.body.isEmpty());
}

struct StatusCase
{
    int status;
    QByteArray body;
    std::optional<QString> failure; // nothing: success with the body as text
};

TEST_F(TransportTest, ClassifiesRepliesByStatus)
{
    // The page is 6 + 994 = 1000 bytes long, well over the 300 bytes that an error text may quote
    // from a body.
    const QByteArray page = "<html>" + QByteArray(994, 'x');
    // The two-byte character starts at byte 300, so the cut keeps only its first byte. The
    // expected text is 299 letters and one replacement character.
    const QByteArray cutInUtf8 = QByteArray(299, 'a') + "\xc3\xa9 and more";
    // Here the cut falls after two of the three bytes: 298 letters plus 2 make 300. The two
    // leftover bytes are expected to become one replacement character, not two.
    const QByteArray cutInThreeBytes = QByteArray(298, 'a') + "\xe2\x82\xac and more";
    // Bodies of several megabytes arrive in many pieces, which must join whole and in order.
    QByteArray numbered;
    // The line numbers make each line different, so a lost, repeated or swapped piece changes the
    // text. The two-, three- and four-byte characters also show damage if pieces are decoded one
    // by one and a character is split between them.
    for (int line = 0; numbered.size() < 3'000'000; ++line)
        numbered += "line " + QByteArray::number(line) + " \xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82\n";
    const QByteArray largePage = "<html>" + numbered;
    // Statuses 200 to 299 succeed, and 300 is already a failure. The error quotes the message
    // field only when the body is a JSON object with a string there; a number, an array or plain
    // HTML makes it quote the start of the raw body instead.
    const QList<StatusCase> cases {
        { 200, {}, std::nullopt },
        { 299, "edge", std::nullopt },
        { 300, R"({"message":"Multiple"})", QStringLiteral("GitHub returned 300: Multiple") },
        { 404, R"({"message":"Not Found","documentation_url":"https://docs.github.com/rest"})",
            QStringLiteral("GitHub returned 404: Not Found") },
        { 502, page, QString(u"GitHub returned 502: " + QString::fromLatin1(page.left(300))) },
        { 500, {}, QStringLiteral("GitHub returned 500: ") },
        { 422, R"({"message":12})", QStringLiteral("GitHub returned 422: {\"message\":12}") },
        { 403, R"(["message"])", QStringLiteral("GitHub returned 403: [\"message\"]") },
        { 400, cutInUtf8, QString(u"GitHub returned 400: " + QString(299, u'a') + QChar(0xFFFD)) },
        { 400, cutInThreeBytes, QString(u"GitHub returned 400: " + QString(298, u'a') + QChar(0xFFFD)) },
        { 200, numbered, std::nullopt },
        // Byte 300 falls three bytes into a four-byte character.
        { 503, largePage, QString(u"GitHub returned 503: " + QString::fromUtf8(largePage.left(297)) + QChar(0xFFFD)) },
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.status);
        // Each pass sets the same route again, so the reply of the current case takes over from
        // the one before.
        server.route("POST", QStringLiteral("/markdown"), FakeReply::text(c.body, c.status));
        auto task = client.renderMarkdown(QStringLiteral("x"), QStringLiteral("octo/tools"));
        // The exact text is compared, so a body that is cut too late or decoded differently fails
        // even when the error type is right.
        if (c.failure)
            EXPECT_EQ(failure<GitHubError>(std::move(task)), *c.failure);
        else
            EXPECT_EQ(TestSupport::runTask(std::move(task)), QString::fromUtf8(c.body));
    }
}

TEST_F(TransportTest, ARequestWithoutAWholeReplyIsANetworkFailure)
{
    server.route("PATCH", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::disconnect());
    EXPECT_FALSE(failure<NetworkError>(client.close(pullRequest())).isEmpty());

    // The status line arrived, the body did not: not a success with half a diff.
    server.route(
        "GET", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::text(QByteArray(200'000, 'd')).cutOffHalfway());
    EXPECT_FALSE(failure<NetworkError>(client.diff(pullRequest())).isEmpty());
}

TEST_F(TransportTest, AChunkedBodyThatCannotBeReadWholeIsANetworkFailure)
{
    const QString path = QStringLiteral("/repos/octo/tools/pulls/42");
    // The response is written out by hand because the chunk framing itself is under test. There is
    // no Content-Length, so the chunk sizes alone tell the client where the body ends.
    const QByteArray head
        = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QList<QByteArray> bodies {
        "ZZZ\r\ndiff --git a/a b/a\r\n0\r\n\r\n", // a chunk size that is no number
        "ZZZ\r\n\r\n", // nothing after it
        "-1\r\nx\r\n0\r\n\r\n", // a negative size
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        server.route("GET", path, FakeReply::rawBytes(head + body));
        // The status line says 200 in each case, so the failure has to come from the broken
        // framing and not from the status.
        EXPECT_FALSE(failure<NetworkError>(client.diff(pullRequest())).isEmpty());
    }
    // A well-formed chunked body, with an extension and trailers, arrives whole.
    server.route(
        "GET", path, FakeReply::rawBytes(head + "5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n"));
    // Size 5 gives hello and size 6 gives the space and world; the extension after the semicolon
    // and the trailer after the last chunk must not end up in the 11 bytes of text.
    EXPECT_EQ(TestSupport::runTask(client.diff(pullRequest())), QByteArray("hello world"));
}

// A write whose answer is lost may already have been carried out, so sending it again could post a
// comment twice. The client has to report the failure and leave the decision to the caller.
TEST_F(TransportTest, AWriteWhoseConnectionDropsIsSentOnceAndFails)
{
    const DraftComment draft
        = DraftComment::make(QStringLiteral("a.txt"), 1, std::nullopt, DiffSide::right, QStringLiteral("once"));
    struct WriteCase
    {
        QByteArray method;
        QString path;
        // A function and not a ready task, because a QCoro task starts running as soon as it is
        // created. The request would otherwise leave before its route is set.
        std::function<QCoro::Task<void>()> send;
    };
    // The comment call is wrapped in a coroutine of its own to drop its result and fit the void
    // type. Its captures live in the lambda and not in the coroutine, so the list must outlive the
    // running task, as it does here.
    const QList<WriteCase> writes {
        { "PUT", QStringLiteral("/repos/octo/tools/pulls/42/merge"),
            [&] { return client.merge(pullRequest(), MergeMethod::squash); } },
        { "PATCH", QStringLiteral("/repos/octo/tools/pulls/42"), [&] { return client.close(pullRequest()); } },
        { "POST", QStringLiteral("/repos/octo/tools/pulls/42/comments"),
            [&]() -> QCoro::Task<void> { co_await client.comment(pullRequest(), draft); } },
        { "DELETE", QStringLiteral("/repos/octo/tools/pulls/42/requested_reviewers"),
            [&] { return client.removeReviewer(pullRequest(), QStringLiteral("carol")); } },
    };
    for (const WriteCase &write : writes) {
        server.route(write.method, write.path, FakeReply::disconnect());
        EXPECT_FALSE(failure<NetworkError>(write.send()).isEmpty()) << write.method.constData();
        EXPECT_EQ(server.requests(write.method, write.path).size(), 1) << write.method.constData();
    }
    // A kept-alive connection that the server closes without answering the next request.
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42/merge"), FakeReply::json(R"({})"));
    // A second attempt would get the successful reply and hide the lost one. The failure and the
    // count of 1 together show that the second reply was not fetched.
    server.routeSequence("PUT", QStringLiteral("/repos/octo/tools/pulls/42/merge"),
        { FakeReply::disconnect(), FakeReply::json(R"({"merged":true})") });
    // The loop above has already sent a PUT to this same path, which would otherwise be counted as
    // well.
    server.clearRequests();
    EXPECT_FALSE(failure<NetworkError>(client.merge(pullRequest(), MergeMethod::merge)).isEmpty());
    EXPECT_EQ(server.requests("PUT", QStringLiteral("/repos/octo/tools/pulls/42/merge")).size(), 1);
}

// A request GitHub accepts and never answers fails once its time-out has passed, and says so:
// not as a cancellation, which is what the user does. A request cancelled on purpose stays
// cancelled, and a write that got no answer may have been carried out.
TEST_F(TransportTest, ARequestGitHubNeverAnswersFailsAsATimeOut)
{
    // The number decides between second and seconds, and a fraction is kept: the 250 ms used below
    // reads as 0.25 seconds.
    EXPECT_EQ(NetworkError::timedOut(u"GitHub", std::chrono::seconds(60)).description(),
        u"GitHub did not answer within 60 seconds"_qs);
    EXPECT_EQ(NetworkError::timedOut(u"GitHub", std::chrono::seconds(1)).description(),
        u"GitHub did not answer within 1 second"_qs);

    const QString path = QStringLiteral("/repos/octo/tools/pulls/42");
    // Both replies are held back, so the server has the request but sends no answer, and only the
    // client's own time limit can end the call.
    server.route("GET", path, FakeReply::text("diff --git").hold());
    server.route("PATCH", path, FakeReply::json(R"({})").hold());
    const std::chrono::milliseconds timeout(250);
    const GitHubClient impatient(QString::fromLatin1(token), server.url(), timeout);
    const QString timedOut = u"GitHub did not answer within 0.25 seconds"_qs;
    for (const bool write : { false, true }) {
        SCOPED_TRACE(write ? "write" : "read");
        // Only NetworkError is caught. An error of another type leaves the loop and fails the
        // test, and a call that returns normally reaches the failure line.
        try {
            if (write)
                TestSupport::runTask(impatient.close(pullRequest()));
            else
                TestSupport::runTask(impatient.diff(pullRequest()));
            ADD_FAILURE() << "the request did not fail";
        } catch (const NetworkError &error) {
            EXPECT_EQ(error.code(), QNetworkReply::TimeoutError);
            EXPECT_EQ(error.description(), timedOut);
            // A read changes nothing and can be repeated, so it reports false. The write reports
            // true because the server may have acted on it before the client gave up.
            EXPECT_EQ(error.mayHaveArrived(), write);
        }
    }

    // The transport is used directly because its send takes the cancellation object, which the
    // client calls above are not given.
    const GitHubTransport transport(QString::fromLatin1(token), server.url(), timeout);
    const Cancellation cancellation;
    QCoro::Task<QByteArray> reading = transport.send("GET", path, std::nullopt, GitHubMediaType::rest, cancellation);
    // The request must have reached the server before it is cancelled, or the test would not cover
    // a call in flight. The cancel also has to come within the 250 ms, since the time-out would
    // otherwise give the other error text.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));
    cancellation.cancel();
    EXPECT_EQ(failure<NetworkError>(std::move(reading)), u"Operation canceled"_qs);
}

TEST_F(TransportTest, ARequestEndsWellAfterEveryCopyOfItsClientIsGone)
{
    server.route("PATCH", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::json(R"({})").hold());
    // The client is a temporary and is destroyed at the end of this statement while its request is
    // still running. The task must therefore keep alive whatever it needs after its first
    // suspension.
    QCoro::Task<void> closing = GitHubClient(QString::fromLatin1(token), server.url()).close(pullRequest());
    // Without this wait the held reply could be released before the request arrives, and the task
    // would then have nothing to finish it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    TestSupport::runTask(std::move(closing));
}

TEST_F(TransportTest, FollowsRedirectsWithinTheOriginOnly)
{
    server.route(
        "GET", QStringLiteral("/repos/octo/tools/pulls/42"), FakeReply::redirect("/repos/octo/moved/pulls/42"));
    server.route("GET", QStringLiteral("/repos/octo/moved/pulls/42"), FakeReply::text("moved diff"));
    // A redirect to a path on the same server is followed, and the second request must still carry
    // the credential.
    EXPECT_EQ(TestSupport::runTask(client.diff(pullRequest())), QByteArray("moved diff"));
    EXPECT_EQ(server.requests("GET", u"/repos/octo/moved/pulls/42").first().header("Authorization"),
        "Bearer ghp_testtoken123");

    // A second server listens on another port, which makes it another origin even though the host
    // is the same.
    TestSupport::FakeHttpServer elsewhere;
    elsewhere.route("GET", QStringLiteral("/steal"), FakeReply::text("stolen"));
    server.route("GET", QStringLiteral("/repos/octo/tools/pulls/42"),
        FakeReply::redirect(elsewhere.url().toEncoded() + "/steal"));
    EXPECT_EQ(failure<NetworkError>(client.diff(pullRequest())), QStringLiteral("Insecure redirect"));
    // The error alone would not prove that the token stayed here; the other server must have seen
    // no request at all.
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(TransportTest, NeverBuildsAHeaderFromATokenWithAControlCharacter)
{
    // Building the client does not fail. The call does, with the same text as for an absent token,
    // and before anything is sent.
    const GitHubClient broken(QStringLiteral("ghp_abc\r\nX-Injected: 1"), server.url());
    EXPECT_EQ(failure<GitHubError>(broken.close(pullRequest())), GitHubError::noToken().description());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(TransportTest, RefusesRepositoryNamesThatWouldChangeThePath)
{
    // These names are empty, have too few or too many parts, use . or .. as a part, or hold
    // characters that would start a query or fragment or need escaping. The last one ends in a
    // newline, which a pattern closed with $ would let through.
    for (const char *repo : { "", "octo", "../octo", "octo/..", "./tools", "octo/tools/pulls", "octo/tools?x=1",
             "octo/tools#1", "octo tools/x", "octo/%2e%2e", "octo/tööls", "octo/tools\n" }) {
        SCOPED_TRACE(repo);
        PullRequest pr = pullRequest();
        pr.repo = QString::fromUtf8(repo);
        EXPECT_EQ(
            failure<MessageError>(client.diff(pr)), QString(u'"' + pr.repo + u"\" is not a GitHub repository name."));
        // The other calls are checked too, because a call that built its path without the name
        // check would otherwise go unnoticed.
        EXPECT_THROW(TestSupport::runTask(client.reviewComments(pr)), MessageError);
        EXPECT_THROW(TestSupport::runTask(client.merge(pr, MergeMethod::squash)), MessageError);
        EXPECT_THROW(TestSupport::runTask(client.reply(pr, 1, QStringLiteral("x"))), MessageError);
    }
    // Twelve names with four calls each make 48 attempts, and none of them may reach the server.
    EXPECT_EQ(server.requestCount(), 0);

    PullRequest pr = pullRequest();
    // Dots are refused only when they are the whole part. Names such as .github and ..hidden
    // merely begin with them and stay valid.
    for (const char *repo : { "my-org/repo.name_2", "octo/.github", "Octo-Cat/..hidden" }) {
        pr.repo = QString::fromUtf8(repo);
        server.route("GET", QString(u"/repos/" + pr.repo + u"/pulls/42"), FakeReply::text("ok"));
        EXPECT_EQ(TestSupport::runTask(client.diff(pr)), QByteArray("ok")) << repo;
    }
}

TEST_F(TransportTest, PostsGraphQLDocumentsWithTextVariables)
{
    server.routeGraphQL(QStringLiteral("Body"), FakeReply::json(R"({"data":{"node":{"bodyHTML":"<p>x</p>"}}})"));
    TestSupport::runTask(client.descriptionHTML(pullRequest()));

    const auto request = server.graphQLRequests(u"Body").first();
    EXPECT_EQ(request.target, "/graphql");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // QJsonObject gives its keys in sorted order, so this compares the full set and fails on an
    // extra field as well as on a missing one.
    EXPECT_EQ(request.json().keys(), (QStringList { QStringLiteral("query"), QStringLiteral("variables") }));
    EXPECT_EQ(request.variables(), (QJsonObject { { QStringLiteral("id"), QStringLiteral("PR_kwDOAAABc85aAAAq") } }));
}

struct EnvelopeCase
{
    const char *name;
    int status;
    QByteArray reply;
    QString outcome; // the description text, or the returned HTML
};

TEST_F(TransportTest, ReadsTheGraphQLEnvelope)
{
    // Data that is present wins even beside errors. Without data the error messages are joined
    // with a semicolon, so an empty list leaves only the prefix, while an object with neither
    // field counts as an empty response. With status 401 the envelope is not read and the plain
    // status error applies.
    const QList<EnvelopeCase> cases {
        { "partial data wins", 200, R"({"data":{"node":{"bodyHTML":"kept"}},"errors":[{"message":"A"}]})",
            QStringLiteral("kept") },
        { "errors joined", 200, R"({"errors":[{"message":"A","type":"NOT_FOUND"},{"message":"B"}]})",
            QStringLiteral("GitHub: A; B") },
        { "empty object", 200, "{}", QStringLiteral("GitHub: empty response") },
        { "null data, no errors", 200, R"({"data":null,"errors":[]})", QStringLiteral("GitHub: ") },
        { "refused token", 401, R"({"message":"Bad credentials","documentation_url":"https://docs.github.com/rest"})",
            QStringLiteral("GitHub returned 401: Bad credentials") },
    };
    for (const EnvelopeCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.routeGraphQL(QStringLiteral("Body"), FakeReply::json(c.reply, c.status));
        // The expected text serves both ways out: it is compared with the returned HTML or, if the
        // call throws, with the description of the error.
        try {
            EXPECT_EQ(TestSupport::runTask(client.descriptionHTML(pullRequest())), c.outcome);
        } catch (const GitHubError &error) {
            EXPECT_EQ(error.description(), c.outcome);
        }
    }
}

TEST_F(TransportTest, AnEnvelopeOfTheWrongShapeFailsToDecode)
{
    // An error without a message, text that is not JSON, a number where a string belongs, and an
    // array at the top level. These must be told apart from errors that GitHub reports itself, so
    // the type is DecodingError.
    for (const QByteArray &reply : { QByteArray(R"({"errors":[{"type":"NOT_FOUND"}]})"), QByteArray("not json"),
             QByteArray(R"({"data":{"node":{"bodyHTML":5}}})"), QByteArray("[]") }) {
        SCOPED_TRACE(reply.toStdString());
        server.routeGraphQL(QStringLiteral("Body"), FakeReply::json(reply));
        EXPECT_FALSE(failure<DecodingError>(client.descriptionHTML(pullRequest())).isEmpty());
    }
}

TEST(GitHubEndpointsTest, DerivesRestAndGraphQLFromTheAddressTheUserGives)
{
    struct Case
    {
        QString given;
        QString rest;
        QString graphQL;
    };
    // The public API host and loopback addresses without a path are used as given, with /graphql
    // added. Another host without a path, or with /api, gets /api/v3. A path ending in /api/v3 has
    // its GraphQL address beside it at /api/graphql, while a different path, such as /github, is
    // kept and extended with /graphql.
    const QList<Case> cases {
        { u"https://api.github.com"_qs, u"https://api.github.com"_qs, u"https://api.github.com/graphql"_qs },
        { u"https://api.github.com/"_qs, u"https://api.github.com"_qs, u"https://api.github.com/graphql"_qs },
        { u"https://API.GitHub.com"_qs, u"https://api.github.com"_qs, u"https://api.github.com/graphql"_qs },
        { u"https://ghe.example.com"_qs, u"https://ghe.example.com/api/v3"_qs,
            u"https://ghe.example.com/api/graphql"_qs },
        { u"https://ghe.example.com/"_qs, u"https://ghe.example.com/api/v3"_qs,
            u"https://ghe.example.com/api/graphql"_qs },
        { u"https://ghe.example.com/api"_qs, u"https://ghe.example.com/api/v3"_qs,
            u"https://ghe.example.com/api/graphql"_qs },
        { u"https://ghe.example.com/api/v3/"_qs, u"https://ghe.example.com/api/v3"_qs,
            u"https://ghe.example.com/api/graphql"_qs },
        { u"https://ghe.example.com:8443/api/v3"_qs, u"https://ghe.example.com:8443/api/v3"_qs,
            u"https://ghe.example.com:8443/api/graphql"_qs },
        { u"http://127.0.0.1:9"_qs, u"http://127.0.0.1:9"_qs, u"http://127.0.0.1:9/graphql"_qs },
        { u"http://localhost:9/"_qs, u"http://localhost:9"_qs, u"http://localhost:9/graphql"_qs },
        { u"http://[::1]:9"_qs, u"http://[::1]:9"_qs, u"http://[::1]:9/graphql"_qs },
        { u"http://127.0.0.1:9/api/v3"_qs, u"http://127.0.0.1:9/api/v3"_qs, u"http://127.0.0.1:9/api/graphql"_qs },
        { u"https://proxy.example.com/github/"_qs, u"https://proxy.example.com/github"_qs,
            u"https://proxy.example.com/github/graphql"_qs },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.given.toStdString());
        const GitHubEndpoints endpoints = GitHubEndpoints::forApiUrl(QUrl(item.given));
        // A trailing slash on the REST address is ignored here, but the GraphQL address must match
        // exactly.
        EXPECT_EQ(endpoints.rest.toString(QUrl::StripTrailingSlash), item.rest);
        EXPECT_EQ(endpoints.graphQL.toString(), item.graphQL);
        // The token goes to one origin only.
        EXPECT_TRUE(endpoints.rest.adjusted(QUrl::RemovePath)
                        .matches(endpoints.graphQL.adjusted(QUrl::RemovePath), QUrl::None));
    }
}

TEST_F(TransportTest, TalksToAnEnterpriseServerAtItsRestAndGraphQLPaths)
{
    server.setGraphQLPath(u"/api/graphql"_qs);
    server.route("GET", u"/api/v3/repos/octo/tools/pulls/42"_qs, FakeReply::text("diff --git a/a b/a\n"));
    server.routeGraphQL(u"Body"_qs, FakeReply::json(R"({"data":{"node":{"bodyHTML":"<p>x</p>"}}})"));
    // Both spellings must lead to the same two addresses: /api/v3 is kept, and /api/ is completed
    // to it.
    for (const QString &suffix : { u"/api/v3"_qs, u"/api/"_qs }) {
        SCOPED_TRACE(suffix.toStdString());
        // Each pass sends two requests, so without clearing the second pass would count four.
        server.clearRequests();
        const GitHubClient enterprise(QString::fromLatin1(token), QUrl(server.url().toString() + suffix));
        EXPECT_EQ(TestSupport::runTask(enterprise.diff(pullRequest())), QByteArray("diff --git a/a b/a\n"));
        EXPECT_EQ(TestSupport::runTask(enterprise.descriptionHTML(pullRequest())), u"<p>x</p>"_qs);
        ASSERT_EQ(server.requestCount(), 2);
        EXPECT_EQ(server.requests().at(0).path(), u"/api/v3/repos/octo/tools/pulls/42"_qs);
        EXPECT_EQ(server.requests().at(1).path(), u"/api/graphql"_qs);
        for (const auto &request : server.requests())
            EXPECT_EQ(request.header("Authorization"), "Bearer ghp_testtoken123");
    }
}

TEST_F(TransportTest, DefaultsToThePublicApi)
{
    // The variable can change the default address, so the comparison below holds only when it is
    // not set.
    if (qEnvironmentVariableIsSet("NIMBREL_GITHUB_API_URL"))
        GTEST_SKIP() << "the environment names another origin";
    EXPECT_EQ(GitHubTransport::defaultApiUrl(), QUrl(QStringLiteral("https://api.github.com")));
    // The empty token does no harm here, because only the derived addresses are read and no
    // request is sent.
    EXPECT_EQ(GitHubTransport(QString(), GitHubTransport::defaultApiUrl()).endpoints().graphQL,
        QUrl(QStringLiteral("https://api.github.com/graphql")));
}

}
