#pragma once

#include "cancellation.h"
#include "githubendpoints.h"
#include "jsonreader.h"
#include "replydecoding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

class QNetworkAccessManager;

// Media types a request accepts.
namespace GitHubMediaType {
inline constexpr char rest[] = "application/vnd.github+json";
inline constexpr char diff[] = "application/vnd.github.v3.diff";
inline constexpr char graphQL[] = "application/json";
}

// How the client reaches GitHub: the token, the REST and GraphQL endpoints and a network manager
// shared by the copies of one client. A cheap value; keep it on the thread that made it.
//
// Every request carries the bearer token, the accepted media type and the interface version,
// idles out after 60 seconds (or the time-out given), and follows redirects only within the API origin, so that the
// token never reaches another host.
class GitHubTransport
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(60);

    // The endpoints are those GitHubEndpoints::forApiUrl derives from `apiUrl`. A request that
    // waits `timeout` for any part of its answer fails as one GitHub did not answer.
    GitHubTransport(QString token, QUrl apiUrl, std::chrono::milliseconds timeout = defaultTimeout);

    // The public GitHub API, or the address named by NIMBREL_GITHUB_API_URL (read once).
    static QUrl defaultApiUrl();

    const GitHubEndpoints &endpoints() const { return m_endpoints; }
    // The REST base followed by `path`, which begins with "/" and may hold a query.
    QUrl address(QStringView path) const;

    // Sends one request and gives the body of a reply with a status from 200 to 299. Any
    // other status fails with GitHubError::http; no reply, or a transfer that broke off,
    // fails with NetworkError (NetworkError::timedOut when GitHub stayed silent past the
    // time-out), as does a body that fails to decompress. Without `json` no body
    // and no content type are sent. Every method but GET reaches the server at most once: a
    // connection that closes without an answer fails the request, which Qt would send again.
    QCoro::Task<QByteArray> send(QByteArray method, QString path, std::optional<QJsonObject> json, QByteArray accept,
        Cancellation cancellation = {}) const;

    // Sends a REST request as send() does and gives what `decode` makes of the reply's body,
    // worked out as ReplyDecoding::decode does: a large body off the caller's thread.
    template<class Decode>
    QCoro::Task<DecodedReply<Decode>> sendDecoded(QByteArray method, QString path, std::optional<QJsonObject> json,
        Decode decode, Cancellation cancellation = {}) const
    {
        QByteArray body
            = co_await send(std::move(method), std::move(path), std::move(json), GitHubMediaType::rest, cancellation);
        co_return co_await ReplyDecoding::decode(std::move(body), std::move(decode));
    }

    // Posts a GraphQL query with text variables and gives what `decode` makes of the reply's
    // "data" object, read and decoded as sendDecoded() does. Partial data wins over errors;
    // without data the error messages, joined by "; ", fail with GitHubError::graphQL ("empty
    // response" when there are none).
    template<class Decode>
    QCoro::Task<std::invoke_result_t<const Decode &, const JsonReader &>> graphQL(
        QString document, QMap<QString, QString> variables, Decode decode, Cancellation cancellation = {}) const
    {
        // g++ 12 miscompiles a lambda's init-capture within a co_await expression: made first.
        auto decodeData = [decode = std::move(decode)](const QByteArray &reply) { return decode(graphQLData(reply)); };
        QByteArray body = co_await postQuery(std::move(document), std::move(variables), cancellation);
        co_return co_await ReplyDecoding::decode(std::move(body), std::move(decodeData));
    }

private:
    // Sends a GraphQL query and gives the reply's body.
    QCoro::Task<QByteArray> postQuery(
        QString document, QMap<QString, QString> variables, Cancellation cancellation) const;
    // The "data" object of a GraphQL reply, as graphQL() describes.
    static JsonReader graphQLData(const QByteArray &reply);

    // Sends one request, as send() describes. With `atMostOnce` the request is never sent again
    // by the network layer, even when the connection closes before any answer.
    QCoro::Task<QByteArray> transfer(QByteArray method, QUrl address, std::optional<QJsonObject> json,
        QByteArray accept, Cancellation cancellation, bool atMostOnce) const;

    QString m_token;
    GitHubEndpoints m_endpoints;
    QString m_restText;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<QNetworkAccessManager> m_network;
};
