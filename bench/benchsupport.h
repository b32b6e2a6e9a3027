#pragma once

// What the benchmarks of the model and the views share: a fake GitHub on a thread of its own,
// dashboard search pages of generated pull requests, and a monitor of main-thread stalls.

#include "appmodel.h"
#include "fakehttpserver.h"
#include "loopturns.h"
#include "serverthread.h"
#include "taskrunner.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace BenchSupport {

using TestSupport::FakeHttpServer;
using TestSupport::FakeReply;
using TestSupport::RecordedRequest;
using TestSupport::ServerThread;

constexpr int pageSize = 50;

// The longest gap between two ticks of a 1 ms main-thread timer while it runs, by the wall clock.
class StallMonitor : public TestSupport::LoopTurns
{
public:
    StallMonitor()
        : LoopTurns(Clock::wall)
    { }
};

// The replies of a dashboard with no pull requests and of checks for none: what a benchmark of
// one pull request's detail needs besides the pull request itself.
inline void routeQuietDashboard(FakeHttpServer &fake)
{
    fake.routeGraphQL(QStringLiteral("Search"),
        FakeReply::json(QByteArray(
            R"({"data":{"viewer":{"login":"me"},"search":{"nodes":[],"pageInfo":{"hasNextPage":false}}}})")));
    fake.routeGraphQL(QStringLiteral("Checks"), FakeReply::json(QByteArray(R"({"data":{"node":null}})")));
}

inline QJsonObject login(const QString &name)
{
    return QJsonObject { { QStringLiteral("login"), name } };
}

// One search hit; every third of the user's pull requests starts a stack of three.
inline QJsonObject node(int index, bool mine)
{
    const QString id = (mine ? QStringLiteral("M") : QStringLiteral("R")) + QString::number(index);
    const QString repo = QStringLiteral("acme/repo") + QString::number(index % 10);
    const QString head = QStringLiteral("branch-") + id;
    const QString base
        = mine && index % 3 != 0 ? QStringLiteral("branch-M") + QString::number(index - 1) : QStringLiteral("main");
    const QJsonArray reviewers { QJsonObject {
        { QStringLiteral("requestedReviewer"), login(QStringLiteral("carol")) } } };
    return QJsonObject {
        { QStringLiteral("id"), id },
        { QStringLiteral("number"), index + 1 },
        { QStringLiteral("title"), QStringLiteral("ENG-%1 Make the thing faster").arg(index) },
        { QStringLiteral("url"), QStringLiteral("https://github.com/%1/pull/%2").arg(repo).arg(index + 1) },
        { QStringLiteral("isDraft"), false },
        { QStringLiteral("updatedAt"), QStringLiteral("2024-05-01T10:%1:00Z").arg(index % 60, 2, 10, QChar(u'0')) },
        { QStringLiteral("body"), QString(2000, u'x') },
        { QStringLiteral("baseRefName"), base },
        { QStringLiteral("headRefName"), head },
        { QStringLiteral("headRefOid"), QString(u"sha-" + id) },
        { QStringLiteral("mergeable"), index % 4 == 0 ? QStringLiteral("UNKNOWN") : QStringLiteral("MERGEABLE") },
        { QStringLiteral("mergeStateStatus"), QStringLiteral("CLEAN") },
        { QStringLiteral("reviewDecision"), index % 5 == 0 ? QStringLiteral("APPROVED") : QString() },
        { QStringLiteral("repository"), QJsonObject { { QStringLiteral("nameWithOwner"), repo } } },
        { QStringLiteral("author"), login(mine ? QStringLiteral("me") : QStringLiteral("dave")) },
        { QStringLiteral("reviewRequests"),
            QJsonObject { { QStringLiteral("nodes"), index % 2 ? reviewers : QJsonArray() } } },
        { QStringLiteral("labels"),
            QJsonObject { { QStringLiteral("nodes"),
                QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("perf") } } } } } },
    };
}

// A page of the dashboard search for lists of `perList` pull requests each.
inline FakeReply searchPage(const RecordedRequest &request, int perList)
{
    const bool mine = request.variables().value(u"q").toString().contains(u"author:@me");
    const int first = request.variables().value(u"after").toString().toInt();
    QJsonArray hits;
    for (int i = first; i < std::min(first + pageSize, perList); ++i)
        hits.append(node(i, mine));
    const bool more = first + pageSize < perList;
    const QJsonObject pageInfo { { QStringLiteral("hasNextPage"), more },
        { QStringLiteral("endCursor"), QString::number(first + pageSize) } };
    const QJsonObject search { { QStringLiteral("nodes"), hits }, { QStringLiteral("pageInfo"), pageInfo } };
    return FakeReply::json(QJsonObject { { QStringLiteral("data"),
        QJsonObject {
            { QStringLiteral("viewer"), login(QStringLiteral("me")) }, { QStringLiteral("search"), search } } } });
}

// A model with its settings and cache in a temporary folder, talking to `origin` (with a token)
// or, without an origin, working from the cache alone; its clock is `now`.
inline std::unique_ptr<AppModel> makeModel(
    const QTemporaryDir &dir, const QUrl &origin, std::function<Date()> now = &Date::now)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
    AppEnvironment environment;
    environment.githubOrigin = origin;
    environment.discoverGitHubToken
        = [origin] { return origin.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("ghp_bench")); };
    environment.now = std::move(now);
    environment.linearKeys.discover = [](bool) { return std::optional<QString>(); };
    environment.cachePath = dir.path() + QStringLiteral("/cache/cache.sqlite");
    environment.refreshInterval = std::chrono::hours(1);
    auto model = std::make_unique<AppModel>(environment);
    TestSupport::waitUntil([&] { return model->error() || (model->lastRefresh() && !model->isRefreshing()); }, 60000);
    return model;
}

}
