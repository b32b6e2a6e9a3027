/*
 * Turns issue keys into one GraphQL POST and the reply into issues keyed by identifier. filter()
 * makes an object for each well-formed key, requestBody() joins them under "or", and request()
 * supplies the endpoint, timeout and headers. After the wait, readReply() sorts the outcome into a
 * broken transfer, an HTTP failure, issues or a GraphQL error; all but the issues are thrown.
 */
#include "linearclient.h"

#include "linearerror.h"
#include "lossyutf8.h"
#include "networkerror.h"
#include "text.h"
#include "useragent.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <optional>

namespace {

// How much of a reply body without an error message becomes the error text.
constexpr qsizetype errorBodyBytes = 300;

// Leaves deletion to the event loop, because the coroutine may resume from the reply's own
// finished signal, where deleting the sender directly is not allowed.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Linear's reply: `data.issues.nodes`, `errors[].message`, each part optional.
struct Envelope
{
    std::optional<QList<LinearIssue>> issues;
    std::optional<QStringList> errors;
};

// A DecodingError at any point drops the whole envelope, including parts already read, and
// readReply() then carries on without one.
std::optional<Envelope> decodeEnvelope(const QByteArray &body)
{
    try {
        const JsonReader json = JsonReader::parseObject(body);
        Envelope envelope;
        // Without `data` the issues stay unset, which is not the same as an empty list: unset ends
        // in an error, empty in an empty result.
        if (const auto data = json.optionalChild(u"data"))
            envelope.issues = data->child(u"issues").list<LinearIssue>(u"nodes", &LinearIssue::fromJson);
        if (const auto errors = json.optionalArray(u"errors")) {
            envelope.errors = JsonReader::readList<QString>(
                *errors, QStringLiteral("errors"), [](const JsonReader &error) { return error.string(u"message"); });
        }
        return envelope;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

// The issue number of a key's second piece: decimal digits, optionally after one "+".
std::optional<qint64> issueNumber(QStringView text)
{
    // Only one sign is removed: "+42" gives 42, while "++42" fails in the digit loop.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still overflow: 9223372036854775808 is one past the largest qint64, so `ok`
    // is false and the key is skipped.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

QJsonObject equalTo(const QJsonValue &value)
{
    return QJsonObject { { QStringLiteral("eq"), value } };
}

// `first` is the number of filter objects, so three usable keys ask for at most three issues.
QByteArray requestBody(const QJsonArray &filter)
{
    const QJsonObject variables {
        { QStringLiteral("filter"), QJsonObject { { QStringLiteral("or"), filter } } },
        { QStringLiteral("first"), filter.size() },
    };
    const QJsonObject body { { QStringLiteral("query"), LinearClient::query },
        { QStringLiteral("variables"), variables } };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QNetworkRequest request(const QString &key, std::chrono::milliseconds timeout)
{
    QUrl endpoint = LinearClient::origin();
    QString path = endpoint.path();
    // Trailing slashes go first so that the join has exactly one: "/api/" becomes "/api/graphql",
    // and an empty path or "/" becomes "/graphql".
    while (path.endsWith(u'/'))
        path.chop(1);
    endpoint.setPath(path + u"/graphql");

    QNetworkRequest request(endpoint);
    request.setTransferTimeout(int(timeout.count()));
    // Redirects to another host would carry the key along.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Authorization", key.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("User-Agent", Nimbrel::userAgent());
    return request;
}

QHash<QString, LinearIssue> issuesByIdentifier(const QList<LinearIssue> &issues)
{
    QHash<QString, LinearIssue> map;
    for (const LinearIssue &issue : issues) {
        // QHash::insert() would replace an earlier entry, so this test is what keeps the first.
        if (!map.contains(issue.identifier))
            map.insert(issue.identifier, issue);
    }
    return map;
}

QHash<QString, LinearIssue> readReply(QNetworkReply &reply)
{
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply error alone is not enough to give up: Qt also reports statuses such as 404 as
    // errors, and their bodies may hold Linear's message. Those go on to the status check below.
    if (NetworkError::brokeOff(reply.error())
        || (!statusAttribute.isValid() && reply.error() != QNetworkReply::NoError))
        throw NetworkError::of(reply, u"Linear");
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QByteArray body = reply.readAll();
    const std::optional<Envelope> envelope = decodeEnvelope(body);

    if (status < 200 || status > 299) {
        if (envelope && envelope->errors && !envelope->errors->isEmpty())
            throw LinearError::http(status, envelope->errors->first());
        // The cut counts bytes, so it may fall inside a multi-byte character and leave a partial
        // sequence for the decoder.
        throw LinearError::http(status, LossyUtf8::decode(body.left(errorBodyBytes)));
    }
    // Issues take precedence: when a successful reply has both issues and errors, the issues are
    // returned and the errors dropped.
    if (envelope && envelope->issues)
        return issuesByIdentifier(*envelope->issues);
    if (envelope && envelope->errors)
        throw LinearError::graphQL(envelope->errors->join(u"; "));
    throw LinearError::graphQL(QStringLiteral("empty response"));
}

}

const QString LinearClient::query = QStringLiteral("query Issues($filter: IssueFilter!, $first: Int!) {\n"
                                                   "  issues(filter: $filter, first: $first) { nodes { identifier "
                                                   "title url priority priorityLabel state { name type } } }\n"
                                                   "}");

QUrl LinearClient::origin()
{
    const QString configured = qEnvironmentVariable("NIMBREL_LINEAR_API_URL");
    if (const auto url = parseWebUrl(Text::trimmedWhitespace(configured).toString()))
        return *url;
    return QUrl(QStringLiteral("https://api.linear.app"));
}

QJsonArray LinearClient::filter(const QStringList &keys)
{
    QJsonArray objects;
    // The limit applies before the form check, so malformed keys among the first 100 use up
    // places.
    for (const QString &key : keys.mid(0, maxKeys)) {
        // Empty pieces are dropped before counting: "ENG--42" still gives "ENG" and "42", while
        // "A-B-3" gives three pieces and is skipped.
        const QStringList pieces = key.split(u'-', Qt::SkipEmptyParts);
        if (pieces.size() != 2)
            continue;
        const auto number = issueNumber(pieces[1]);
        if (!number)
            continue;
        objects.append(QJsonObject {
            { QStringLiteral("team"), QJsonObject { { QStringLiteral("key"), equalTo(pieces[0]) } } },
            { QStringLiteral("number"), equalTo(*number) },
        });
    }
    return objects;
}

QCoro::Task<QHash<QString, LinearIssue>> LinearClient::issues(QStringList keys) const
{
    const QJsonArray objects = filter(keys);
    // Comes before the key check, so a lookup with nothing to ask succeeds even with an unusable
    // API key.
    if (objects.isEmpty())
        co_return {};
    // A header is never built from text with a control character.
    if (Text::hasControlCharacter(m_key))
        throw LinearError::invalidKey();

    std::unique_ptr<QNetworkAccessManager, DeleteLater> network(new QNetworkAccessManager);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(network->post(request(m_key, m_timeout), requestBody(objects)));
    // No member is read after this suspension, which is what lets the client go away meanwhile;
    // the manager and reply are owned by the coroutine itself.
    co_await reply.get();
    co_return readReply(*reply);
}
