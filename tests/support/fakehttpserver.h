#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpSocket;

namespace TestSupport {

// One HTTP request as the fake server received it.
struct RecordedRequest
{
    QByteArray method; // "GET", "POST", ...
    QByteArray target; // the request target as sent: path and query, still percent-encoded
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent, names as sent
    QByteArray body;

    // The target up to "?" (percent-encoded as sent) and the query after it.
    QString path() const;
    QUrlQuery query() const;
    // The value of a header, name matched ignoring case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The body read as a JSON object (empty when it is not one).
    QJsonObject json() const;
    // For GraphQL: the body's "operationName", or else the name after the first
    // "query"/"mutation" keyword in its "query" text. Empty when there is none.
    QString operationName() const;
    QJsonObject variables() const;
};

// One scripted reply.
struct FakeReply
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers; // Content-Length is added by the server
    QByteArray body;
    bool held = false; // wait for FakeHttpServer::releaseHeld() before answering
    bool dropConnection = false; // close the connection without any answer
    bool cutOff = false; // announce the whole body, send half of it, then close the connection
    std::optional<QByteArray> raw; // send these bytes as the whole answer, as they stand

    static FakeReply json(QByteArray body, int status = 200);
    static FakeReply json(const QJsonObject &body, int status = 200);
    static FakeReply text(QByteArray body, int status = 200, QByteArray contentType = "text/plain; charset=utf-8");
    // A redirect to `location` (absolute, or a path on this server).
    static FakeReply redirect(QByteArray location, int status = 302);
    static FakeReply disconnect();
    // Sends `bytes` (status line, headers and body, however malformed), then closes the connection.
    static FakeReply rawBytes(QByteArray bytes);

    FakeReply withHeader(QByteArray name, QByteArray value) const;
    FakeReply hold() const;
    FakeReply cutOffHalfway() const;
};

// An in-process HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests that talk real
// HTTP to a scripted GitHub or Linear. It lives on the thread that creates it and answers while
// that thread runs its event loop (TestSupport::runTask, waitUntil).
//
// Routing: a route is a method and an exact path (query ignored; the handler can read it), or a
// GraphQL operation name for POST requests to graphqlPath() ("/graphql"). A route answers with
// one fixed reply, with a sequence (one reply per request, the last one repeating), or with a
// handler that builds the reply from the request. A later route for the same key replaces the
// earlier one. A POST to graphqlPath() whose operation has no route falls back to a plain
// "POST /graphql" route. A request that matches no route gets 404 {"message":"Not Found"}.
//
// Held replies (FakeReply::hold()) are kept until releaseHeld(), all of them or those a
// predicate picks; heldCount() counts those whose client is still connected, so a client
// aborting a held request makes the count drop.
//
// Failures: FakeReply::disconnect() closes the connection without an answer; cutOffHalfway()
// sends the status line and half the announced body, then closes; rawBytes() sends exactly the
// bytes given and closes, for replies the server would never form itself (a broken chunked body).
//
// Example:
//   FakeHttpServer server;
//   server.route("GET", "/repos/o/r/pulls/1/files", FakeReply::json(R"([])"));
//   server.routeGraphQL("Search", [](const RecordedRequest &r) { return FakeReply::json(...); });
//   GitHubClient client(token, server.url());
//   ... runTask(client.diff(pr)) ...
//   EXPECT_EQ(server.requests().first().header("Authorization"), "Bearer " + token);
//
// Every request is recorded (requests()), in arrival order, including unrouted ones. Keep-alive
// connections are served in order. Request bodies must be sent with Content-Length (chunked
// request bodies are not supported).
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // The origin, "http://127.0.0.1:<port>", with no path.
    QUrl url() const;
    quint16 port() const;

    void route(QByteArray method, QString path, FakeReply reply);
    void route(QByteArray method, QString path, Handler handler);
    void routeSequence(QByteArray method, QString path, QList<FakeReply> replies);
    void routeGraphQL(QString operationName, FakeReply reply);
    void routeGraphQL(QString operationName, Handler handler);
    void routeGraphQLSequence(QString operationName, QList<FakeReply> replies);
    void setGraphQLPath(QString path);
    QString graphqlPath() const { return m_graphqlPath; }

    QList<RecordedRequest> requests() const { return m_requests; }
    // The recorded requests to one method and path (query ignored).
    QList<RecordedRequest> requests(QByteArrayView method, QStringView path) const;
    // The recorded GraphQL requests of one operation.
    QList<RecordedRequest> graphQLRequests(QStringView operationName) const;
    qsizetype requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }

    int heldCount() const;
    // Sends every held reply whose client is still connected, in arrival order.
    void releaseHeld();
    // Sends the held replies to the requests `which` picks; the others stay held.
    void releaseHeld(const std::function<bool(const RecordedRequest &)> &which);

Q_SIGNALS:
    void requestReceived(const TestSupport::RecordedRequest &request);

private:
    struct Connection
    {
        QByteArray buffer;
        bool waiting = false; // a held reply is pending on this connection
    };
    struct Held
    {
        QPointer<QTcpSocket> socket;
        RecordedRequest request;
        FakeReply reply;
    };

    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    void send(QTcpSocket *socket, const FakeReply &reply);
    FakeReply replyFor(const RecordedRequest &request);
    static QByteArray routeKey(QByteArrayView method, QStringView path);
    static QByteArray graphQLKey(QStringView operationName);
    static Handler sequence(QList<FakeReply> replies);

    QTcpServer m_server;
    QHash<QTcpSocket *, Connection> m_connections;
    QHash<QByteArray, Handler> m_routes;
    QList<RecordedRequest> m_requests;
    QList<Held> m_held;
    QString m_graphqlPath = QStringLiteral("/graphql");
};

}
