// The sidebar with 1,000 pull requests on the main thread: the longest stall of the event loop
// (the gap between two ticks of a 1 ms timer) while the sidebar is rebuilt after the sections
// change order (every row moves), while one character is typed into the search field and while
// it is cleared again, and the longest frame while the list is scrolled from top to bottom.
// Run a Release build under scripts/headless: sidebar_stalls (SIDEBAR_STALLS_RUNS=n repeats the
// stalls n times, 9 by default).
#include "appmodel.h"
#include "benchdashboard.h"
#include "reviewwindow.h"
#include "sidebar.h"
#include "sidebarlist.h"
#include "sidebarmodel.h"
#include "taskrunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

// Runs the action, then the event loop for a while, and gives the longest gap between ticks.
double longestStall(const std::function<void()> &action, int settleMs = 400)
{
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    clock.start();
    tick.start();
    QTimer::singleShot(5, [&] {
        last = clock.nsecsElapsed();
        action();
    });
    loop.exec();
    return longest / 1e6;
}

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    const QString cache = dir.filePath(QStringLiteral("Nimbrel/cache.sqlite"));
    BenchDashboard::cache(cache, 1000);

    AppEnvironment environment;
    environment.githubOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
    environment.discoverGitHubToken = [] { return std::optional<QString>(); };
    environment.now = [] { return Date::fromUnix(1714557600); };
    environment.cachePath = cache;
    AppModel model(environment);
    TestSupport::waitUntil([&] { return model.dashboard().has_value(); });

    ReviewWindow window(&model);
    window.show();
    Sidebar *sidebar = window.sidebar();
    TestSupport::waitUntil([&] { return sidebar->sidebarModel()->rowCount() > 1000; });
    QTextStream out(stdout);
    out << "rows " << sidebar->sidebarModel()->rowCount() << "\n";

    {
        // Where the time goes: the model's sections, the list's rebuild, then layout and paint.
        for (const FocusSection section : EnumCases<FocusSection>::all) {
            QStringList ids;
            for (const PRStack &stack : model.stacks(section))
                ids = stack.ids() + ids;
            model.settings()->setFocusOrder(section, ids);
        }
        QElapsedTimer part;
        part.start();
        model.applyFocusOrder();
        const double sections = part.nsecsElapsed() / 1e6;
        part.restart();
        sidebar->sidebarModel()->rebuild();
        const double list = part.nsecsElapsed() / 1e6;
        part.restart();
        QCoreApplication::processEvents();
        const double rest = part.nsecsElapsed() / 1e6;
        out << "  of which: sections " << sections << " ms, list " << list << " ms, layout and paint " << rest
            << " ms\n";
    }
    // Each case runs several times and gives the median of its longest stalls: on a busy
    // machine one run alone measures the scheduler as much as the sidebar.
    const int runs = std::max(
        1, qEnvironmentVariableIsSet("SIDEBAR_STALLS_RUNS") ? qEnvironmentVariableIntValue("SIDEBAR_STALLS_RUNS") : 9);
    const auto reverseOrder = [&] {
        // Every section's order reversed (written beforehand), then applied: every row moves.
        for (const FocusSection section : EnumCases<FocusSection>::all) {
            QStringList ids;
            for (const PRStack &stack : model.stacks(section))
                ids = stack.ids() + ids;
            model.settings()->setFocusOrder(section, ids);
        }
    };
    QList<double> rebuilds;
    QList<double> typed;
    QList<double> cleared;
    for (int run = 0; run < runs; ++run) {
        reverseOrder();
        rebuilds.append(longestStall([&] { model.applyFocusOrder(); }));
        typed.append(longestStall([&] { sidebar->searchField()->setText(QStringLiteral("4")); }));
        cleared.append(longestStall([&] { sidebar->searchField()->clear(); }));
    }
    const auto report = [&](const char *what, QList<double> stalls) {
        std::sort(stalls.begin(), stalls.end());
        out << what << ": longest stall, median of " << stalls.size() << " runs " << stalls.at(stalls.size() / 2)
            << " ms (least " << stalls.first() << " ms, most " << stalls.last() << " ms)\n";
    };
    // Where a keystroke's time goes: the list's rebuild (run by the field's change), then the
    // view's layout and paint.
    for (const QString &text : { QStringLiteral("4"), QString() }) {
        QList<double> lists;
        QList<double> paints;
        for (int run = 0; run < runs; ++run) {
            sidebar->searchField()->setText(text.isEmpty() ? QStringLiteral("4") : QString());
            QCoreApplication::processEvents();
            QElapsedTimer part;
            part.start();
            sidebar->searchField()->setText(text);
            lists.append(part.nsecsElapsed() / 1e6);
            part.restart();
            QCoreApplication::processEvents();
            paints.append(part.nsecsElapsed() / 1e6);
        }
        std::sort(lists.begin(), lists.end());
        std::sort(paints.begin(), paints.end());
        out << (text.isEmpty() ? "  clearing" : "  typing") << ", median: list " << lists.at(lists.size() / 2)
            << " ms, layout and paint " << paints.at(paints.size() / 2) << " ms\n";
    }
    report("rebuild after reordering every section", rebuilds);
    report("typing one character into the search", typed);
    report("clearing the search", cleared);

    QScrollBar *bar = sidebar->list()->verticalScrollBar();
    QList<double> frames;
    for (int value = 0; value <= bar->maximum(); value += 60) {
        bar->setValue(value);
        QElapsedTimer frame;
        frame.start();
        sidebar->list()->viewport()->repaint();
        frames.append(frame.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    out << "scrolling " << frames.size() << " frames: median " << frames.at(frames.size() / 2)
        << " ms, 99th percentile " << frames.at(frames.size() * 99 / 100) << " ms, longest " << frames.last()
        << " ms\n";
    return 0;
}
