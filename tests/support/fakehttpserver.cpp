/*
 * Runs a small HTTP server on the loopback address that records the requests it can parse and
 * answers them from a table of handlers. Bytes gather in a buffer per connection; readFrom() cuts
 * whole requests off its front, records and announces them, and answer() either sends the
 * handler's reply or parks it until releaseHeld(). While a reply is parked, its connection has no
 * further request parsed, so replies keep the order of the requests. Socket signals drive all of
 * this, so the server's thread needs a running event loop.
 */
#include "fakehttpserver.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace TestSupport {

namespace {

// Largest head (request line and headers) the server accepts.
constexpr qsizetype maxHeadSize = 64 * 1024;

// Thrown by takeRequest() and caught in readFrom(), which answers 400 and closes the connection.
struct Malformed
{
};

// Takes one complete request off the front of `buffer`, or nothing when more bytes are needed.
// Throws Malformed for bytes that are not an HTTP/1.1 request.
std::optional<RecordedRequest> takeRequest(QByteArray &buffer)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // A head that passes 64 KiB without its closing blank line is refused instead of waited
        // for.
        if (buffer.size() > maxHeadSize)
            throw Malformed();
        return std::nullopt;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1."))
        throw Malformed();

    RecordedRequest request;
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    qint64 contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon (-1) as well as one with an empty name (0).
        if (colon <= 0)
            throw Malformed();
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.emplaceBack(name, value);
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0)
                throw Malformed();
        }
        // Only Content-Length marks where a body ends here, so a chunked body could not be framed.
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            throw Malformed();
    }
    const qsizetype bodyStart = headEnd + 4;
    // Nothing has been taken off the buffer yet, so the same head is parsed again when more bytes
    // arrive.
    if (buffer.size() - bodyStart < contentLength)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, contentLength);
    // Later bytes stay for the next call: with a head of 50 bytes, blank line included, and a body
    // of 10, the first 60 go and a following request moves to the front.
    buffer.remove(0, bodyStart + contentLength);
    return request;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 406:
        return "Not Acceptable";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

}

// "/a/b?page=2" gives "/a/b". Percent escapes stay as sent, so a route has to be written in the
// encoded form to match.
QString RecordedRequest::path() const
{
    const qsizetype q = target.indexOf('?');
    return QString::fromLatin1(q < 0 ? target : target.left(q));
}

QUrlQuery RecordedRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return QUrlQuery(q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1)));
}

// Gives the first header that matches, whatever its case. An absent header and an empty one can
// look alike here; hasHeader() tells them apart.
QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (QByteArrayView(headerName).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &header : headers) {
        if (QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A body that is not a JSON object gives an empty object, so operationName() and variables() come
// back empty instead of failing.
QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

// Prefers the explicit operationName field, then the first name found in the query text: "query
// Viewer { ... }" gives "Viewer". Text without such a name gives an empty string.
QString RecordedRequest::operationName() const
{
    const QJsonObject object = json();
    const QString named = object.value(u"operationName").toString();
    if (!named.isEmpty())
        return named;
    static const QRegularExpression pattern(QStringLiteral("\\b(?:query|mutation)\\s+([_A-Za-z][_0-9A-Za-z]*)"));
    const QRegularExpressionMatch match = pattern.match(object.value(u"query").toString());
    return match.hasMatch() ? match.captured(1) : QString();
}

QJsonObject RecordedRequest::variables() const
{
    return json().value(u"variables").toObject();
}

FakeReply FakeReply::json(QByteArray body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.headers.emplaceBack("Content-Type", "application/json; charset=utf-8");
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::json(const QJsonObject &body, int status)
{
    return json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
}

FakeReply FakeReply::text(QByteArray body, int status, QByteArray contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.headers.emplaceBack("Content-Type", std::move(contentType));
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::redirect(QByteArray location, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.headers.emplaceBack("Location", std::move(location));
    return reply;
}

FakeReply FakeReply::disconnect()
{
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

// send() ignores status, headers and body once raw bytes are set, so a test that wants a readable
// response must put the status line in them too.
FakeReply FakeReply::rawBytes(QByteArray bytes)
{
    FakeReply reply;
    reply.raw = std::move(bytes);
    return reply;
}

// Works on a copy, so calls can be chained and the original reply stays as it was. The header is
// appended: a name given twice is sent twice.
FakeReply FakeReply::withHeader(QByteArray name, QByteArray value) const
{
    FakeReply reply = *this;
    reply.headers.emplaceBack(std::move(name), std::move(value));
    return reply;
}

// answer() reads this flag and send() does not, so the reply goes out like any other once it is
// released.
FakeReply FakeReply::hold() const
{
    FakeReply reply = *this;
    reply.held = true;
    return reply;
}

FakeReply FakeReply::cutOffHalfway() const
{
    FakeReply reply = *this;
    reply.cutOff = true;
    return reply;
}

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
    // Port 0 lets the system pick a free port, so servers running side by side do not clash; url()
    // and port() tell which it is.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the fake HTTP server could not listen on 127.0.0.1");
}

FakeHttpServer::~FakeHttpServer()
{
    // The handlers are disconnected first because abort() can emit disconnected at once, and the
    // handler would then change m_connections during teardown.
    for (QTcpSocket *socket : m_connections.keys()) {
        socket->disconnect(this);
        socket->abort();
    }
}

QUrl FakeHttpServer::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    return url;
}

quint16 FakeHttpServer::port() const
{
    return m_server.serverPort();
}

void FakeHttpServer::route(QByteArray method, QString path, FakeReply reply)
{
    route(std::move(method), std::move(path), [reply](const RecordedRequest &) { return reply; });
}

// The handler set last for a method and path is the one that answers, so a test can change a reply
// between requests.
void FakeHttpServer::route(QByteArray method, QString path, Handler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void FakeHttpServer::routeSequence(QByteArray method, QString path, QList<FakeReply> replies)
{
    route(std::move(method), std::move(path), sequence(std::move(replies)));
}

void FakeHttpServer::routeGraphQL(QString operationName, FakeReply reply)
{
    routeGraphQL(std::move(operationName), [reply](const RecordedRequest &) { return reply; });
}

// GraphQL operations share one path, so they are keyed by operation name instead.
void FakeHttpServer::routeGraphQL(QString operationName, Handler handler)
{
    m_routes.insert(graphQLKey(operationName), std::move(handler));
}

void FakeHttpServer::routeGraphQLSequence(QString operationName, QList<FakeReply> replies)
{
    routeGraphQL(std::move(operationName), sequence(std::move(replies)));
}

void FakeHttpServer::setGraphQLPath(QString path)
{
    m_graphqlPath = std::move(path);
}

// The method is compared exactly, case included, and the path without its query.
QList<RecordedRequest> FakeHttpServer::requests(QByteArrayView method, QStringView path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_requests) {
        if (request.method == method && request.path() == path)
            out.append(request);
    }
    return out;
}

QList<RecordedRequest> FakeHttpServer::graphQLRequests(QStringView operationName) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : m_requests) {
        if (request.method == "POST" && request.path() == m_graphqlPath && request.operationName() == operationName)
            out.append(request);
    }
    return out;
}

int FakeHttpServer::heldCount() const
{
    int count = 0;
    for (const Held &held : m_held) {
        // An entry stays in m_held after its client hangs up, so the socket's state decides
        // whether it counts.
        if (held.socket && held.socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

void FakeHttpServer::releaseHeld()
{
    releaseHeld([](const RecordedRequest &) { return true; });
}

void FakeHttpServer::releaseHeld(const std::function<bool(const RecordedRequest &)> &which)
{
    // Entries leave m_held before any reply is sent, because readFrom() below may park another
    // reply and append to the list.
    QList<Held> released;
    m_held.removeIf([&](const Held &entry) {
        if (!which(entry.request))
            return false;
        released.append(entry);
        return true;
    });
    for (const Held &entry : released) {
        if (!entry.socket || entry.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        QTcpSocket *socket = entry.socket.data();
        send(socket, entry.reply);
        // Sending can close the connection and so remove its entry; indexing without this check
        // would create a new one.
        if (m_connections.contains(socket)) {
            m_connections[socket].waiting = false;
            // Requests that arrived during the wait already sit in the buffer, and no new
            // readyRead need come for them.
            readFrom(socket);
        }
    }
}

void FakeHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Head and body are written separately; without this option the second write could be
        // delayed until the first is acknowledged.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would follow for
        // those.
        readFrom(socket);
    }
}

void FakeHttpServer::readFrom(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // Bytes are collected even while a reply is held; only their parsing waits.
    it->buffer.append(socket->readAll());
    // One arrival can carry several requests, so this goes on until no whole request is left, a
    // reply is held or the connection is gone.
    while (!it->waiting) {
        std::optional<RecordedRequest> request;
        try {
            request = takeRequest(it->buffer);
        } catch (const Malformed &) {
            send(socket, FakeReply::text("malformed request", 400).withHeader("Connection", "close"));
            socket->disconnectFromHost();
            return;
        }
        if (!request)
            return;
        // Recorded before it is announced and answered, so slots and handlers already find it in
        // requests().
        m_requests.append(*request);
        Q_EMIT requestReceived(*request);
        answer(socket, *request);
        // The entry is looked up again because answering can abort the socket, which removes the
        // entry and leaves the old iterator invalid.
        it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
    }
}

void FakeHttpServer::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    const FakeReply reply = replyFor(request);
    if (reply.held) {
        // Stops the loop in readFrom() until releaseHeld() clears it, so a later request cannot
        // overtake this one.
        m_connections[socket].waiting = true;
        m_held.append({ socket, request, reply });
        return;
    }
    send(socket, reply);
}

void FakeHttpServer::send(QTcpSocket *socket, const FakeReply &reply)
{
    // This case comes first, so a dropped connection sends nothing even if the reply also has a
    // body or raw bytes.
    if (reply.dropConnection) {
        socket->abort();
        return;
    }
    if (reply.raw) {
        // Nothing after these bytes could be framed: the connection ends with them.
        socket->write(*reply.raw);
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // The length is that of the full body even for a cut-off reply: of 100 announced bytes 50
    // arrive, and the client can tell that the rest is missing.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    socket->write(head);
    if (!reply.cutOff) {
        socket->write(reply.body);
        return;
    }
    socket->write(reply.body.left(reply.body.size() / 2));
    socket->flush();
    // Closes only after the queued half has been written, where abort() would discard it.
    socket->disconnectFromHost();
}

FakeReply FakeHttpServer::replyFor(const RecordedRequest &request)
{
    const bool graphQL = request.method == "POST" && request.path() == m_graphqlPath;
    const QByteArray key = graphQL ? graphQLKey(request.operationName()) : routeKey(request.method, request.path());
    const auto it = m_routes.constFind(key);
    // A GraphQL operation without a handler of its own falls back to a plain POST route on the
    // same path, and to 404 after that.
    if (it == m_routes.constEnd()) {
        const auto plain = m_routes.constFind(routeKey(request.method, request.path()));
        if (plain != m_routes.constEnd())
            return (*plain)(request);
        return FakeReply::json(QByteArrayLiteral(R"({"message":"Not Found"})"), 404);
    }
    return (*it)(request);
}

QByteArray FakeHttpServer::routeKey(QByteArrayView method, QStringView path)
{
    return method.toByteArray() + ' ' + path.toUtf8();
}

// The prefix keeps these keys apart from those of routeKey(), which begin with the HTTP method,
// since both share one table.
QByteArray FakeHttpServer::graphQLKey(QStringView operationName)
{
    return "graphql " + operationName.toUtf8();
}

// Gives the replies in order and then repeats the last one: with two replies, the third request
// takes index min(2, 1) = 1.
FakeHttpServer::Handler FakeHttpServer::sequence(QList<FakeReply> replies)
{
    if (replies.isEmpty())
        throw std::invalid_argument("a reply sequence needs at least one reply");
    // The counter is shared, so copies of the handler go on through one sequence instead of each
    // starting over.
    auto next = std::make_shared<qsizetype>(0);
    return [replies = std::move(replies), next](const RecordedRequest &) {
        const FakeReply &reply = replies.at(std::min(*next, replies.size() - 1));
        ++*next;
        return reply;
    };
}

}
