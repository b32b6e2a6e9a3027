#include "githubtransport.h"

#include "background.h"
#include "githuberror.h"
#include "gzipbody.h"
#include "lossyutf8.h"
#include "networkerror.h"
#include "oneshotbody.h"
#include "replybody.h"
#include "takeresult.h"
#include "text.h"
#include "useragent.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// How much of a reply body without a JSON message becomes the error message.
constexpr qsizetype errorBodyBytes = 300;
// How much of a reply body waits unread at most.
constexpr qint64 readBufferBytes = 512 * 1024;
// The most a compressed body may expand to: a decompression bomb fails here. Generated files
// make real diffs large and compress them several hundred to one.
constexpr qint64 diffBodyLimitBytes = 128 * 1024 * 1024;
constexpr qint64 bodyLimitBytes = 64 * 1024 * 1024;

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// GitHub's "message" member of a JSON error body, else the start of the body as text.
QString errorMessage(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue message = document.object().value(u"message");
    if (message.isString())
        return message.toString();
    return LossyUtf8::decode(body.left(errorBodyBytes));
}

// Takes the body of `reply` as it arrives. The reply buffers at most readBufferBytes unread, so
// that every piece is quick to take; the transfer waits while the buffer is full.
std::shared_ptr<ReplyBody> collectBody(QNetworkReply *reply)
{
    reply->setReadBufferSize(readBufferBytes);
    // Shared with the connection, which lasts as long as the reply.
    auto body = std::make_shared<ReplyBody>();
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, body] { body->takeArrived(*reply); });
    return body;
}

// The status of a reply that arrived whole. A success with an error beside it (a body that
// failed to decompress) did not arrive whole.
int arrivedStatus(const QNetworkReply &reply, bool cancelled)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool success = status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
    if (!status.isValid() || NetworkError::brokeOff(reply.error())
        || (success && reply.error() != QNetworkReply::NoError))
        throw NetworkError::of(reply, u"GitHub", cancelled);
    return status.toInt();
}

// Qt's HTTP/1.1 reader can end a body early without an error: it takes a chunk size it cannot
// read ("ZZZ") for the last chunk, and a connection closed before the length the reply announced
// can end the body where it broke off. A successful body shorter or longer than its announced
// length, or a chunked success that came empty (no success GitHub sends with a body is empty),
// did not arrive whole.
void requireWholeBody(const QNetworkReply &reply, int status, const QByteArray &body)
{
    if (status < 200 || status > 299 || status == 204)
        return;
    const bool chunked = reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
    bool announced = false;
    const qint64 length = reply.rawHeader("Content-Length").trimmed().toLongLong(&announced);
    if ((chunked && body.isEmpty()) || (!chunked && announced && body.size() != length))
        throw NetworkError(QNetworkReply::ProtocolFailure, QStringLiteral("The reply's body did not arrive whole."));
}

// The body as sent, decompressed on a worker thread when it came gzipped.
QFuture<QByteArray> decodedBody(const QNetworkReply &reply, QByteArray body, qint64 limit)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding.isEmpty() || encoding == "identity")
        return QtFuture::makeReadyFuture(std::move(body));
    if (encoding != "gzip")
        throw NetworkError(QNetworkReply::ProtocolFailure,
            u"The reply came in an unknown encoding: " + QString::fromLatin1(encoding.left(40)));
    return runInBackground([body = std::move(body), limit] { return GzipBody::inflate(body, limit); });
}

// The body of a successful reply, once it has arrived whole. The caller owns the reply: this
// frame may be destroyed after the caller's.
QCoro::Task<QByteArray> receive(QNetworkReply *reply, qint64 bodyLimit, Cancellation cancellation)
{
    const std::shared_ptr<ReplyBody> body = collectBody(reply);
    co_await reply;
    const int status = arrivedStatus(*reply, cancellation.isCancelled());
    body->takeArrived(*reply);
    QByteArray whole = co_await takeResult(std::move(*body).join());
    requireWholeBody(*reply, status, whole);
    QByteArray decoded;
    try {
        decoded = co_await takeResult(decodedBody(*reply, std::move(whole), bodyLimit));
    } catch (const NetworkError &) {
        // An error reply stays an error of its status, with or without a readable message.
        if (status >= 200 && status <= 299)
            throw;
    }
    if (status >= 200 && status <= 299)
        co_return decoded;
    const QString message = co_await ReplyDecoding::decode(std::move(decoded), &errorMessage);
    throw GitHubError::http(status, message);
}

}

GitHubTransport::GitHubTransport(QString token, QUrl apiUrl, std::chrono::milliseconds timeout)
    : m_token(std::move(token))
    , m_endpoints(GitHubEndpoints::forApiUrl(apiUrl))
    , m_restText(m_endpoints.rest.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash))
    , m_timeout(timeout)
    , m_network(std::make_shared<QNetworkAccessManager>())
{ }

QUrl GitHubTransport::defaultApiUrl()
{
    static const QUrl origin = [] {
        const QString configured = qEnvironmentVariable("NIMBREL_GITHUB_API_URL");
        if (const auto url = parseWebUrl(Text::trimmedWhitespace(configured).toString()))
            return *url;
        return QUrl(QStringLiteral("https://api.github.com"));
    }();
    return origin;
}

QUrl GitHubTransport::address(QStringView path) const
{
    return QUrl(m_restText + path, QUrl::StrictMode);
}

QCoro::Task<QByteArray> GitHubTransport::send(QByteArray method, QString path, std::optional<QJsonObject> json,
    QByteArray accept, Cancellation cancellation) const
{
    const bool atMostOnce = method != "GET";
    return transfer(
        std::move(method), address(path), std::move(json), std::move(accept), std::move(cancellation), atMostOnce);
}

QCoro::Task<QByteArray> GitHubTransport::transfer(QByteArray method, QUrl url, std::optional<QJsonObject> json,
    QByteArray accept, Cancellation cancellation, bool atMostOnce) const
{
    // A header is never built from text with a control character.
    if (Text::hasControlCharacter(m_token))
        throw GitHubError::noToken();
    if (cancellation.isCancelled())
        throw NetworkError::cancelled();

    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setRawHeader("Accept", accept);
    request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
    request.setRawHeader("User-Agent", Nimbrel::userAgent());
    // Asking for gzip ourselves leaves the decompressing to us: Qt's own takes a body that ends
    // early for a whole one.
    request.setRawHeader("Accept-Encoding", "gzip");
    const qint64 bodyLimit = accept == GitHubMediaType::diff ? diffBodyLimitBytes : bodyLimitBytes;

    // The manager stays alive for as long as this request, whatever happens to the client.
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    std::unique_ptr<QNetworkReply, DeleteLater> reply;
    if (json)
        request.setRawHeader("Content-Type", "application/json");
    const QByteArray payload = json ? QJsonDocument(*json).toJson(QJsonDocument::Compact) : QByteArray();
    if (atMostOnce) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *body = new OneShotBody(payload);
        reply.reset(network->sendCustomRequest(request, method, body));
        body->setParent(reply.get());
    } else if (json) {
        reply.reset(network->sendCustomRequest(request, method, payload));
    } else if (method == "GET") {
        reply.reset(network->get(request));
    } else {
        reply.reset(network->sendCustomRequest(request, method));
    }
    cancellation.track(reply.get());
    try {
        co_return co_await receive(reply.get(), bodyLimit, cancellation);
    } catch (const NetworkError &error) {
        // A write that got no whole reply may have been carried out all the same.
        if (atMostOnce)
            throw error.ofWrite();
        throw;
    }
}

QCoro::Task<QByteArray> GitHubTransport::postQuery(
    QString document, QMap<QString, QString> variables, Cancellation cancellation) const
{
    QJsonObject variableObject;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        variableObject.insert(it.key(), it.value());
    QJsonObject request;
    request.insert(u"query", document);
    request.insert(u"variables", variableObject);
    // The documents sent here are queries, which read: Qt may send them again.
    co_return co_await transfer(
        "POST", m_endpoints.graphQL, std::move(request), GitHubMediaType::graphQL, std::move(cancellation), false);
}

JsonReader GitHubTransport::graphQLData(const QByteArray &reply)
{
    const JsonReader envelope = JsonReader::parseObject(reply);
    std::optional<QStringList> messages;
    if (const auto errors = envelope.optionalArray(u"errors")) {
        messages = JsonReader::readList<QString>(
            *errors, QStringLiteral("errors"), [](const JsonReader &error) { return error.string(u"message"); });
    }
    if (auto data = envelope.optionalChild(u"data"))
        return *data;
    if (messages)
        throw GitHubError::graphQL(messages->join(u"; "));
    throw GitHubError::graphQL(QStringLiteral("empty response"));
}
