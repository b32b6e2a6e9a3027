#pragma once

#include "githubtransport.h"

#include <QJsonArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

// Paged REST lists: 100 entries a page from page 1, read one page after another.
namespace RestPages {

inline constexpr int pageSize = 100;

// Hands the entries of each page of the list at `path` to `consume`, stopping after the first
// page with fewer than 100 entries or after `maxPages` pages. A page that fails or is not a
// JSON array fails the whole read.
QCoro::Task<void> read(
    GitHubTransport github, QString path, int maxPages, std::function<void(const QJsonArray &)> consume);

}
