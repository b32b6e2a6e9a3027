#include "githubendpoints.h"

#include <QHostAddress>

namespace {

QUrl withPath(QUrl url, const QString &path)
{
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The path without the slashes that end it.
QString trimmedPath(const QUrl &url)
{
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

}

GitHubEndpoints GitHubEndpoints::forApiUrl(const QUrl &url)
{
    const QString path = trimmedPath(url);
    const bool publicApi = url.host().compare(u"api.github.com", Qt::CaseInsensitive) == 0;
    const bool enterprise
        = !publicApi && (path == u"/api" || path == u"/api/v3" || (path.isEmpty() && !isLoopback(url)));
    if (enterprise)
        return { withPath(url, QStringLiteral("/api/v3")), withPath(url, QStringLiteral("/api/graphql")) };
    // A path "/github/" gives REST at "/github" and GraphQL at "/github/graphql"; for the public
    // API, whatever path was given is dropped.
    const QString base = publicApi ? QString() : path;
    return { withPath(url, base), withPath(url, base + u"/graphql") };
}
