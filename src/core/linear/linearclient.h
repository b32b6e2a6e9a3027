#pragma once

#include "linearissue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QStringList>
#include <QUrl>

#include <chrono>

// Looks up Linear issues by key with one request to Linear's GraphQL interface. A plain value
// holding the API key; it caches nothing and never retries.
class LinearClient
{
public:
    // The most keys one lookup asks for; further keys are ignored.
    static constexpr qsizetype maxKeys = 100;
    // The GraphQL document of the lookup.
    static const QString query;

    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(60);

    // The key is sent as it is, with no scheme word in front. A lookup that waits `timeout` for
    // any part of its answer fails as one Linear did not answer.
    explicit LinearClient(QString key, std::chrono::milliseconds timeout = defaultTimeout)
        : m_key(std::move(key))
        , m_timeout(timeout)
    { }

    // The Linear API origin: NIMBREL_LINEAR_API_URL when it holds an http or https link,
    // else the public API. Read on every lookup.
    static QUrl origin();

    // The filter objects for the first `maxKeys` keys; a key that is not a team key, a hyphen
    // and a decimal number is skipped.
    static QJsonArray filter(const QStringList &keys);

    // The issues found, keyed by identifier (the first of equal identifiers wins). Nothing is
    // sent when no key is well formed. Fails with LinearError, or with the transfer's own
    // error (MessageError) when no whole reply arrives. The client may go away while the
    // lookup runs.
    QCoro::Task<QHash<QString, LinearIssue>> issues(QStringList keys) const;

private:
    QString m_key;
    std::chrono::milliseconds m_timeout;
};
