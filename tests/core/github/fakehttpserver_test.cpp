/*
 * Exercises the fake HTTP server with real requests from a QNetworkAccessManager. Each test
 * scripts its routes first, then usually sends requests through run(), which waits for the fetch()
 * coroutine and hands back status, body and Location as an Answer. The hold test uses fetch() and
 * the manager directly, because it has to act while a reply is still pending.
 */
#include "fakehttpserver.h"
#include "taskrunner.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

struct Answer
{
    QVariant status;
    QByteArray body;
    QByteArray location;
};

QCoro::Task<Answer> fetch(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray method, QByteArray body)
{
    // Without the manual policy Qt could follow a redirect itself, and the test would see the
    // answer of /new instead of the 301.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager->sendCustomRequest(request, method, body));
    co_await reply.get();
    // The values are copied out here because the reply is destroyed together with the coroutine's
    // locals.
    co_return Answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute), reply->readAll(),
        reply->rawHeader("Location") };
}

class FakeHttpServerTest : public ::testing::Test
{
protected:
    Answer run(QByteArray method, QString target, QByteArray body = {})
    {
        QNetworkRequest request(QUrl(server.url().toString() + target));
        request.setRawHeader("X-Probe", "1");
        return runTask(fetch(&manager, request, method, body));
    }

    // Declared before the manager, so it is destroyed after it and outlives the client side of
    // each connection.
    FakeHttpServer server;
    QNetworkAccessManager manager;
};

TEST_F(FakeHttpServerTest, RoutesByMethodAndPathAndRecordsEveryRequest)
{
    server.route("GET", QStringLiteral("/a"), FakeReply::json(QByteArrayLiteral("{\"x\":1}")));
    // The last entry repeats once the list is used up: three POSTs get "one", "two", "two".
    server.routeSequence("POST", QStringLiteral("/a"), { FakeReply::text("one"), FakeReply::text("two", 201) });

    EXPECT_EQ(run("GET", QStringLiteral("/a?page=2")).body, "{\"x\":1}");
    EXPECT_EQ(run("POST", QStringLiteral("/a"), "b1").body, "one");
    const Answer second = run("POST", QStringLiteral("/a"), "b2");
    EXPECT_EQ(second.status.toInt(), 201);
    EXPECT_EQ(run("POST", QStringLiteral("/a"), "b3").body, "two");
    const Answer missing = run("DELETE", QStringLiteral("/a"));
    EXPECT_EQ(missing.status.toInt(), 404);
    EXPECT_EQ(missing.body, R"({"message":"Not Found"})");

    // One GET, three POSTs and the DELETE that matched no route make five, so a 404 is recorded as
    // well.
    ASSERT_EQ(server.requestCount(), 5);
    const RecordedRequest first = server.requests().first();
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.target, "/a?page=2");
    EXPECT_EQ(first.path(), QStringLiteral("/a"));
    EXPECT_EQ(first.query().queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(first.header("x-probe"), "1");
    EXPECT_EQ(server.requests("POST", u"/a").at(1).body, "b2");
}

TEST_F(FakeHttpServerTest, RoutesGraphQLByOperationName)
{
    server.routeGraphQL(QStringLiteral("Named"), FakeReply::text("by field"));
    server.routeGraphQL(QStringLiteral("FromText"), FakeReply::text("by text"));

    // The query text names the operation X, so this passes only if the operationName field wins
    // over the text.
    EXPECT_EQ(run("POST", QStringLiteral("/graphql"), R"({"operationName":"Named","query":"query X { a }"})").body,
        "by field");
    EXPECT_EQ(
        run("POST", QStringLiteral("/graphql"), R"({"query":"mutation FromText($a: ID!) { b }"})").body, "by text");
    EXPECT_EQ(server.graphQLRequests(u"FromText").size(), 1);
}

TEST_F(FakeHttpServerTest, HoldsRepliesUntilReleasedAndSeesAbortedClients)
{
    server.route("GET", QStringLiteral("/slow"), FakeReply::text("late").hold());
    QNetworkRequest request(QUrl(server.url().toString() + QStringLiteral("/slow")));
    auto task = fetch(&manager, request, "GET", {});
    // The request must have reached the server first, or releaseHeld() would find nothing to
    // release.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    EXPECT_EQ(runTask(std::move(task)).body, "late");

    std::unique_ptr<QNetworkReply> aborted(manager.get(request));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    aborted->abort();
    // Nothing is released here, so the count can fall only because the server notices the closed
    // connection.
    EXPECT_TRUE(waitUntil([&] { return server.heldCount() == 0; }));
}

TEST_F(FakeHttpServerTest, ScriptsRedirectsAndDroppedConnections)
{
    server.route("GET", QStringLiteral("/old"), FakeReply::redirect("/new", 301));
    server.route("GET", QStringLiteral("/gone"), FakeReply::disconnect());

    const Answer moved = run("GET", QStringLiteral("/old"));
    EXPECT_EQ(moved.status.toInt(), 301);
    EXPECT_EQ(moved.location, "/new");
    // A connection dropped before a status line leaves the attribute an invalid QVariant, not a
    // number.
    EXPECT_FALSE(run("GET", QStringLiteral("/gone")).status.isValid());
}

}
