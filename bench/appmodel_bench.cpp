// The application model on the main thread: a refresh that maps, stacks and sections a dashboard
// of 300 pull requests, and a detail load of a 20 MB diff, each against a fake GitHub on
// 127.0.0.1 that answers from a thread of its own. Besides the time of each operation it reports
// `stall_ms`, the longest stretch in which the main thread's event loop did not run (the gap
// between two ticks of a 1 ms timer, so at least 1 ms), over all iterations.
// Run a Release build: appmodel_bench [Google Benchmark options]

#include "appmodel.h"
#include "fakehttpserver.h"
#include "store.h"
#include "taskrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

using TestSupport::FakeHttpServer;
using TestSupport::FakeReply;
using TestSupport::RecordedRequest;

namespace {

constexpr int pullRequestsPerList = 150;
constexpr int pageSize = 50;
constexpr qsizetype diffBytes = 20 * 1024 * 1024;
const QString pullPath = QStringLiteral("/repos/acme/app/pulls/7");

// A fake GitHub answering from a thread of its own, so that serving costs the main thread nothing.
class ServerThread : public QThread
{
public:
    explicit ServerThread(std::function<void(FakeHttpServer &)> setup)
        : m_setup(std::move(setup))
    {
        start();
        m_ready.acquire();
    }

    ~ServerThread() override
    {
        quit();
        wait();
    }

    QUrl url() const { return m_url; }

protected:
    void run() override
    {
        FakeHttpServer server;
        m_setup(server);
        m_url = server.url();
        m_ready.release();
        exec();
    }

private:
    std::function<void(FakeHttpServer &)> m_setup;
    QSemaphore m_ready;
    QUrl m_url;
};

// The longest gap between two ticks of a 1 ms main-thread timer while it runs.
class StallMonitor
{
public:
    StallMonitor()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    void stop()
    {
        tick();
        m_timer.stop();
    }

    double longestMs() const { return double(m_longest) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

QJsonObject login(const QString &name)
{
    return QJsonObject { { QStringLiteral("login"), name } };
}

// One search hit; every third of the user's pull requests starts a stack of three.
QJsonObject node(int index, bool mine)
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

FakeReply searchPage(const RecordedRequest &request)
{
    const bool mine = request.variables().value(u"q").toString().contains(u"author:@me");
    const int first = request.variables().value(u"after").toString().toInt();
    QJsonArray hits;
    for (int i = first; i < std::min(first + pageSize, pullRequestsPerList); ++i)
        hits.append(node(i, mine));
    const bool more = first + pageSize < pullRequestsPerList;
    const QJsonObject pageInfo { { QStringLiteral("hasNextPage"), more },
        { QStringLiteral("endCursor"), QString::number(first + pageSize) } };
    const QJsonObject search { { QStringLiteral("nodes"), hits }, { QStringLiteral("pageInfo"), pageInfo } };
    return FakeReply::json(QJsonObject { { QStringLiteral("data"),
        QJsonObject {
            { QStringLiteral("viewer"), login(QStringLiteral("me")) }, { QStringLiteral("search"), search } } } });
}

// About 20 MB of unified diff in files of a few hundred lines each.
QByteArray largeDiff()
{
    QByteArray diff;
    diff.reserve(diffBytes + 65536);
    for (int file = 0; diff.size() < diffBytes; ++file) {
        const QByteArray path = "src/module" + QByteArray::number(file) + "/source.cpp";
        diff += "diff --git a/" + path + " b/" + path + "\nindex 1111111..2222222 100644\n--- a/" + path + "\n+++ b/"
            + path + "\n@@ -1,300 +1,300 @@\n";
        for (int line = 0; line < 100; ++line) {
            diff += "     int value" + QByteArray::number(line) + " = compute(items, offset + 42); // unchanged\n";
            diff += "-    return transform(value, \"old text\", count * 2);\n";
            diff += "+    return transform(value, \"new text\", count * 3);\n";
        }
    }
    return diff;
}

PullRequest largePullRequest()
{
    PullRequest pr;
    pr.id = QStringLiteral("PR7");
    pr.number = 7;
    pr.repo = QStringLiteral("acme/app");
    pr.headSha = QStringLiteral("sha-7");
    return pr;
}

// A model with its settings and cache in a temporary folder, talking to `origin` (with a token)
// or, without an origin, working from the cache alone.
std::unique_ptr<AppModel> makeModel(const QTemporaryDir &dir, const QUrl &origin)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/config"));
    AppEnvironment environment;
    environment.githubOrigin = origin;
    environment.discoverGitHubToken
        = [origin] { return origin.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("ghp_bench")); };
    environment.now = &Date::now;
    environment.linearKeys.discover = [](bool) { return std::optional<QString>(); };
    environment.cachePath = dir.path() + QStringLiteral("/cache/cache.sqlite");
    environment.refreshInterval = std::chrono::hours(1);
    auto model = std::make_unique<AppModel>(environment);
    TestSupport::waitUntil([&] { return model->error() || (model->lastRefresh() && !model->isRefreshing()); }, 60000);
    return model;
}

void BM_Refresh300PullRequests(benchmark::State &state)
{
    const ServerThread server([](FakeHttpServer &fake) { fake.routeGraphQL(QStringLiteral("Search"), &searchPage); });
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = makeModel(dir, server.url());
    StallMonitor monitor;
    for (auto _ : state) {
        monitor.start();
        TestSupport::runTask(model->refresh(), 60000);
        monitor.stop();
    }
    if (model->allPRs().size() != 2 * pullRequestsPerList || model->myStacks().isEmpty())
        state.SkipWithError("the dashboard did not arrive");
    state.counters["stall_ms"] = monitor.longestMs();
}
BENCHMARK(BM_Refresh300PullRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetailLoad20MBDiff(benchmark::State &state)
{
    const ServerThread server([](FakeHttpServer &fake) {
        fake.routeGraphQL(QStringLiteral("Search"),
            FakeReply::json(QByteArray(
                R"({"data":{"viewer":{"login":"me"},"search":{"nodes":[],"pageInfo":{"hasNextPage":false}}}})")));
        fake.routeGraphQL(QStringLiteral("Checks"), FakeReply::json(QByteArray(R"({"data":{"node":null}})")));
        fake.route("GET", pullPath, FakeReply::text(largeDiff()));
        fake.route("GET", pullPath + QStringLiteral("/comments"), FakeReply::json(QByteArray("[]")));
    });
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = makeModel(dir, server.url());
    const PullRequest pr = largePullRequest();
    StallMonitor monitor;
    for (auto _ : state) {
        monitor.start();
        TestSupport::runTask(model->loadDetail(pr, true), 120000);
        monitor.stop();
    }
    if (model->detail(pr)->files().isEmpty() || model->detail(pr)->error())
        state.SkipWithError("the diff did not load");
    state.counters["stall_ms"] = monitor.longestMs();
    state.counters["files"] = double(model->detail(pr)->files().size());
}
BENCHMARK(BM_DetailLoad20MBDiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The model's own share of a detail load: the first visit of a pull request whose 20 MB diff is
// in the cache, without GitHub (each iteration starts a new model on the same cache).
void BM_DetailLoad20MBDiffFromCache(benchmark::State &state)
{
    const QTemporaryDir dir;
    const PullRequest pr = largePullRequest();
    {
        const QString path = dir.path() + QStringLiteral("/cache/cache.sqlite");
        Store::createFolder(path);
        const std::unique_ptr<Store> store = Store::open(path);
        TestSupport::runTask(store->saveDiff(pr.id, pr.headSha, QString::fromUtf8(largeDiff()), {}), 60000);
    }
    StallMonitor monitor;
    qsizetype files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppModel> model = makeModel(dir, QUrl());
        state.ResumeTiming();
        monitor.start();
        TestSupport::runTask(model->loadDetail(pr, false), 120000);
        monitor.stop();
        files = model->detail(pr)->files().size();
    }
    if (files == 0)
        state.SkipWithError("the cached diff did not show");
    state.counters["stall_ms"] = monitor.longestMs();
}
BENCHMARK(BM_DetailLoad20MBDiffFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
