#include "restpages.h"

namespace RestPages {

QCoro::Task<void> read(
    GitHubTransport github, QString path, int maxPages, std::function<void(const QJsonArray &)> consume)
{
    for (int page = 1; page <= maxPages; ++page) {
        const QString pagePath = path + u"?per_page=" + QString::number(pageSize) + u"&page=" + QString::number(page);
        const QByteArray body = co_await github.send("GET", pagePath, std::nullopt, GitHubMediaType::rest);
        const QJsonArray entries = JsonReader::parseArray(body);
        consume(entries);
        if (entries.size() < pageSize)
            break;
    }
}

}
