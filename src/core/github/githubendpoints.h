#pragma once

#include <QUrl>

// Where one GitHub answers: the base that REST paths ("/repos/...") are appended to, and the
// GraphQL endpoint. Both are on the same origin, so the token goes to one host only.
struct GitHubEndpoints
{
    QUrl rest;
    QUrl graphQL;

    bool operator==(const GitHubEndpoints &) const = default;

    // The endpoints of the GitHub an API address names:
    // - GitHub's public API (api.github.com): REST at the origin, GraphQL at "/graphql".
    // - GitHub Enterprise Server, given as https://HOST, https://HOST/api or https://HOST/api/v3:
    //   REST at "/api/v3", GraphQL at "/api/graphql".
    // - A loopback host (127.0.0.1, ::1, localhost) without a path, or an address with any other
    //   path, stands in for the public API at that address: REST there, GraphQL at "/graphql"
    //   below it. Local test servers and forwarding proxies take this form.
    static GitHubEndpoints forApiUrl(const QUrl &url);
};
