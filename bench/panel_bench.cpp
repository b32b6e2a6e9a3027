// The dashboard panel on a dashboard of 1,000 pull requests (500 of the user's own, 500
// awaiting review), served by a fake GitHub on a thread of its own, on the offscreen platform.
// - BM_OpenPanelFirstTime: from the tray click (making the panel and popping it up) to the end
//   of its first paint.
// - BM_OpenPanelAfterAChange: the same for a panel that exists and must rebuild its list.
// - BM_RefreshWhileOpen: a refresh of the model while the panel shows; `stall_ms` is the longest
//   stretch in which the main thread's event loop did not run, also with the panel hidden
//   (`stall_hidden_ms`) to tell the panel's share from the model's.
// - BM_RebuildWhileOpen: the panel's own share alone: the longest stall of a list rebuild.
// Run a Release build under scripts/headless: panel_bench [Google Benchmark options]

#include "benchsupport.h"
#include "menubarpanel.h"
#include "palette.h"
#include "panellist.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace BenchSupport;

namespace {

constexpr int pullRequestsPerList = 500;
// The clock stands still, so that showing the panel never finds the data stale.
const Date benchNow = Date::now();

void serve(FakeHttpServer &fake)
{
    fake.routeGraphQL(QStringLiteral("Search"),
        [](const RecordedRequest &request) { return searchPage(request, pullRequestsPerList); });
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Pops the panel up and runs the event loop until a pass in which it painted has ended.
void popUpAndPaint(MenuBarPanel &panel)
{
    PaintCounter counter;
    panel.installEventFilter(&counter);
    panel.popUp(QRect(1200, 0, 24, 24));
    while (counter.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    panel.removeEventFilter(&counter);
}

std::unique_ptr<AppModel> dashboardModel(const QTemporaryDir &dir, const QUrl &origin, benchmark::State &state)
{
    std::unique_ptr<AppModel> model = makeModel(dir, origin, [] { return benchNow; });
    if (model->prLists()[0]->size() + model->prLists()[1]->size() != 2 * pullRequestsPerList)
        state.SkipWithError("the dashboard did not arrive");
    return model;
}

void BM_OpenPanelFirstTime(benchmark::State &state)
{
    const ServerThread server(&serve);
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = dashboardModel(dir, server.url(), state);
    for (auto _ : state) {
        auto panel = std::make_unique<MenuBarPanel>(
            model.get(), [](std::optional<PullRequest>) {}, [] {});
        popUpAndPaint(*panel);
        state.PauseTiming();
        panel.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPanelFirstTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_OpenPanelAfterAChange(benchmark::State &state)
{
    const ServerThread server(&serve);
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = dashboardModel(dir, server.url(), state);
    MenuBarPanel panel(
        model.get(), [](std::optional<PullRequest>) {}, [] {});
    bool collapsed = false;
    for (auto _ : state) {
        state.PauseTiming();
        panel.hide();
        // A change of the setting makes the panel rebuild when it shows next.
        collapsed = !collapsed;
        model->settings()->setMenuCollapsed(collapsed ? QStringLiteral("Approved") : QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        popUpAndPaint(panel);
    }
}
BENCHMARK(BM_OpenPanelAfterAChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_RefreshWhileOpen(benchmark::State &state)
{
    const ServerThread server(&serve);
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = dashboardModel(dir, server.url(), state);
    MenuBarPanel panel(
        model.get(), [](std::optional<PullRequest>) {}, [] {});
    StallMonitor hidden;
    for (int i = 0; i < 3; ++i) {
        hidden.start();
        TestSupport::runTask(model->refresh(), 60000);
        hidden.stop();
    }
    popUpAndPaint(panel);
    StallMonitor monitor;
    for (auto _ : state) {
        monitor.start();
        TestSupport::runTask(model->refresh(), 60000);
        // The panel rebuilds on the next turn of the event loop.
        TestSupport::waitUntil([] { return false; }, 30);
        monitor.stop();
    }
    if (panel.list()->sections().isEmpty())
        state.SkipWithError("the panel shows no sections");
    state.counters["stall_ms"] = monitor.longestMs();
    state.counters["stall_hidden_ms"] = hidden.longestMs();
}
BENCHMARK(BM_RefreshWhileOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The panel's own share of a change while it shows: a rebuild of its list and the paint after
// it (here made by collapsing and expanding a section), with the longest main-thread stall.
void BM_RebuildWhileOpen(benchmark::State &state)
{
    const ServerThread server(&serve);
    const QTemporaryDir dir;
    const std::unique_ptr<AppModel> model = dashboardModel(dir, server.url(), state);
    MenuBarPanel panel(
        model.get(), [](std::optional<PullRequest>) {}, [] {});
    popUpAndPaint(panel);
    StallMonitor monitor;
    bool collapsed = false;
    for (auto _ : state) {
        // The settings file is written at once, before the panel's rebuild on the next turn of
        // the event loop; only the rebuild and the paint that follows are the panel's.
        collapsed = !collapsed;
        model->settings()->setMenuCollapsed(collapsed ? QStringLiteral("Open, unassigned") : QString());
        monitor.start();
        TestSupport::waitUntil([] { return false; }, 20);
        monitor.stop();
    }
    state.counters["stall_ms"] = monitor.longestMs();
}
BENCHMARK(BM_RebuildWhileOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QApplication::setPalette(Palette::light());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
