#pragma once

#include "githubtransport.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

// Paged REST lists: 100 entries a page from page 1, read one page after another.
namespace RestPages {

inline constexpr int pageSize = 100;

// The address of one page of the list at `path`.
QString pagePath(const QString &path, int page);

// What `decode` makes of each page of the list at `path`, in order, stopping after the first
// page with fewer than 100 entries or after `maxPages` pages. Each page is parsed and decoded as
// GitHubTransport::sendDecoded does, so that a page of long entries never holds the caller's
// thread. A page that fails or is not a JSON array fails the whole read.
template<class Decode>
QCoro::Task<QList<std::invoke_result_t<const Decode &, const QJsonArray &>>> read(
    GitHubTransport github, QString path, int maxPages, Decode decode)
{
    using Page = std::invoke_result_t<const Decode &, const QJsonArray &>;
    const auto decodePage = [decode = std::move(decode)](const QByteArray &body) {
        const QJsonArray entries = JsonReader::parseArray(body);
        return std::pair<qsizetype, Page>(entries.size(), decode(entries));
    };
    QList<Page> pages;
    for (int page = 1; page <= maxPages; ++page) {
        std::pair<qsizetype, Page> read
            = co_await github.sendDecoded("GET", pagePath(path, page), std::nullopt, decodePage);
        pages.append(std::move(read.second));
        if (read.first < pageSize)
            break;
    }
    co_return pages;
}

}
