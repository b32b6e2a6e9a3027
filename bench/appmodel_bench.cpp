// The application model on the main thread: a refresh that maps, stacks and sections a dashboard
// of 300 pull requests, and a detail load of a 20 MB diff, each against a fake GitHub on
// 127.0.0.1 that answers from a thread of its own. Besides the time of each operation it reports
// `stall_ms`, the longest stretch in which the main thread's event loop did not run (the gap
// between two ticks of a 1 ms timer, so at least 1 ms), over all iterations.
// Run a Release build: appmodel_bench [Google Benchmark options]

#include "appmodel.h"
#include "appsettings.h"
#include "benchsupport.h"
#include "settingsfile.h"
#include "store.h"
#include "taskrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

using namespace BenchSupport;

namespace {

constexpr int pullRequestsPerList = 150;
constexpr qsizetype diffBytes = 20 * 1024 * 1024;
const QString pullPath = QStringLiteral("/repos/acme/app/pulls/7");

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

void BM_Refresh300PullRequests(benchmark::State &state)
{
    const ServerThread server([](FakeHttpServer &fake) {
        fake.routeGraphQL(QStringLiteral("Search"),
            [](const RecordedRequest &request) { return searchPage(request, pullRequestsPerList); });
    });
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = makeModel(dir, server.url());
    StallMonitor monitor;
    for (auto _ : state) {
        monitor.start();
        TestSupport::runTask(model->refresh(), 60000);
        monitor.stop();
    }
    if (model->prLists()[0]->size() + model->prLists()[1]->size() != 2 * pullRequestsPerList
        || model->myStacks().isEmpty())
        state.SkipWithError("the dashboard did not arrive");
    state.counters["stall_ms"] = monitor.longestMs();
}
BENCHMARK(BM_Refresh300PullRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetailLoad20MBDiff(benchmark::State &state)
{
    const ServerThread server([](FakeHttpServer &fake) {
        routeQuietDashboard(fake);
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
        TestSupport::runTask(store->saveDiff(pr.id, pr.headSha, largeDiff(), {}), 60000);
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

// Adding a draft beside about 300 KB of other settings: the main thread's time for one change,
// against writing the whole file on the main thread as a synchronous save would.
QList<DraftComment> draftsOf(int count)
{
    QList<DraftComment> drafts;
    for (int i = 0; i < count; ++i)
        drafts.append(DraftComment::make(QStringLiteral("src/file%1.cpp").arg(i), i + 1, std::nullopt, DiffSide::right,
            QString(180, u'x') + QString::number(i)));
    return drafts;
}

void fillSettings(AppSettings &settings)
{
    for (int pr = 0; pr < 100; ++pr)
        settings.setDrafts(QStringLiteral("PR_other%1").arg(pr), draftsOf(10));
    settings.flush();
}

void BM_AddDraftWith300KBSettings(benchmark::State &state)
{
    const QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    AppSettings settings;
    fillSettings(settings);
    int count = 0;
    for (auto _ : state)
        settings.setDrafts(QStringLiteral("PR_new"), draftsOf(++count % 20 + 1));
    settings.flush();
    state.counters["file_kb"] = double(QFileInfo(settings.path()).size()) / 1024;
}
BENCHMARK(BM_AddDraftWith300KBSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_AddDraftWith300KBSettingsWrittenOnTheMainThread(benchmark::State &state)
{
    const QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    AppSettings settings;
    fillSettings(settings);
    QMap<QString, QVariant> values;
    {
        const QSettings file(settings.path(), QSettings::IniFormat);
        for (const QString &key : file.allKeys())
            values.insert(key, file.value(key));
    }
    int count = 0;
    for (auto _ : state) {
        values.insert(QStringLiteral("drafts.PR_new"), DraftComment::encodeList(draftsOf(++count % 20 + 1)));
        SettingsFile::write(settings.path(), values);
    }
}
BENCHMARK(BM_AddDraftWith300KBSettingsWrittenOnTheMainThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);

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
