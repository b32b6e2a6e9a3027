// The description page and the popovers of the pull-request header, in a warm process on the
// offscreen platform:
// - PageHeight: from setting a 50 KB description (headings, paragraphs, code blocks and one
//   mermaid diagram) on a web view to the page's first height report, a new text each time.
//   `settled_ms` is the time to the last height report of the page (the drawn diagram changes
//   it). The pinned files come from the folder NIMBREL_CDN_FILES names ("github-markdown.css",
//   "mermaid.min.js"), served on 127.0.0.1; without it the page loads without them.
// - PopoverFirstPaint: from making a popover to the end of its first paint.
// Each reports `median_ms` and `worst_ms` over its iterations.
// Run a Release build under scripts/headless: description_bench [Google Benchmark options]

#include "appmodel.h"
#include "checkspopover.h"
#include "fakehttpserver.h"
#include "markdownpage.h"
#include "markdownwebview.h"
#include "mergepopover.h"
#include "mergetoolbarbutton.h"
#include "reviewerspopover.h"
#include "submitreviewpopover.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using TestSupport::FakeHttpServer;
using TestSupport::FakeReply;

namespace {

// The variant goes only into a leading HTML comment, so each text differs while the page to lay
// out stays the same. Whole sections are added until the length reaches 51,200 characters, so the
// result may pass that by part of a section. The diagram comes once, after the third section.
QString description(int variant)
{
    QString html = QStringLiteral("<!-- ") + QString::number(variant) + QStringLiteral(" -->");
    int section = 0;
    while (html.size() < 50 * 1024) {
        html += QStringLiteral("<h2>Part ") + QString::number(++section) + QStringLiteral("</h2>");
        html += QStringLiteral("<p>The parser reads the patch as it arrives and hands each file on as soon as it is "
                               "complete, so that <strong>large</strong> diffs show their first files at once. "
                               "See <a href=\"https://example.com/docs\">the notes</a>.</p>");
        html += QStringLiteral("<pre><code class=\"language-cpp\">for (const DiffFile &amp;file : parser.files()) {\n"
                               "    if (file.isBinary)\n        continue;\n    show(file, highlighter);\n}\n"
                               "</code></pre><ul><li>Streams hunks</li><li>Keeps word ranges</li></ul>");
        if (section == 3)
            html += QStringLiteral("<pre lang=\"mermaid\">graph TD; Patch--&gt;Parser; Parser--&gt;Files; "
                                   "Files--&gt;View</pre>");
    }
    return html;
}

// Sorts its own copy of the times. The median is the element at half the size: the 8th of 15, and
// for an even count the upper of the middle two, the 16th of 30. `worst_ms` is set only under the
// default name, so a second call with another name leaves the first call's worst time in place.
// Without times no counter is set.
void report(benchmark::State &state, QList<double> times, const char *name = "median_ms")
{
    if (times.isEmpty())
        return;
    std::sort(times.begin(), times.end());
    state.counters[name] = times[times.size() / 2];
    if (std::string(name) == "median_ms")
        state.counters["worst_ms"] = times.last();
}

// The file is read once, when the route is made, so no disk read of the server falls into a
// measurement. The header lets a page of another origin use the file.
FakeReply cdnFile(const QString &path, QByteArray type)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return FakeReply::text(file.readAll(), 200, std::move(type)).withHeader("Access-Control-Allow-Origin", "*");
}

void PageHeight(benchmark::State &state)
{
    FakeHttpServer cdn;
    const QString files = qEnvironmentVariable("NIMBREL_CDN_FILES");
    if (!files.isEmpty()) {
        cdn.route(
            "GET", MarkdownPage::stylesheetPath(), cdnFile(files + QStringLiteral("/github-markdown.css"), "text/css"));
        cdn.route("GET", MarkdownPage::mermaidPath(),
            cdnFile(files + QStringLiteral("/mermaid.min.js"), "application/javascript"));
    }
    // Set before the view exists, so that its first page already finds the local address.
    qputenv("NIMBREL_CDN_URL", cdn.url().toString().toUtf8());
    MarkdownWebView view;
    view.resize(800, 600);
    view.show();
    QElapsedTimer clock;
    // -1 means that the current page has not reported a height yet.
    qint64 first = -1;
    qint64 last = -1;
    QObject::connect(&view, &MarkdownWebView::heightReported, &view, [&] {
        last = clock.nsecsElapsed();
        if (first < 0)
            first = last;
    });
    // Shows one variant and returns once the page is quiet. Each height report restarts the 1.5 s
    // timer, and 20 s after the start the loop ends in any case. Reports at 120 and 400 ms give
    // `first` 120 and `last` 400, and the loop ends at about 1900 ms; the wait is in neither
    // value. The connection and the 20 s timer have the loop as their context, so both end with it
    // and cannot touch `quiet` during a later page.
    auto showPage = [&](int variant) {
        first = last = -1;
        QEventLoop loop;
        QTimer quiet;
        quiet.setSingleShot(true);
        QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&view, &MarkdownWebView::heightReported, &loop, [&] { quiet.start(1500); });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        clock.start();
        view.setFragment(description(variant));
        loop.exec();
    };
    showPage(0); // warm up: engine, network files, library
    QList<double> firsts;
    QList<double> settled;
    int variant = 0;
    for (auto _ : state) {
        showPage(++variant);
        // Still -1 when the 20 s ran out without a report.
        if (first < 0) {
            state.SkipWithError("no height report");
            break;
        }
        firsts.append(first / 1e6);
        settled.append(last / 1e6);
        // The library takes seconds, the lists above milliseconds: 120,000,000 ns is 0.12 here and
        // 120 there.
        state.SetIterationTime(first / 1e9);
    }
    report(state, firsts);
    report(state, settled, "settled_ms");
}
// Manual time keeps the quiet wait out of the result. The count is fixed because an iteration
// lasts at least 1.5 s however short its measured time is.
BENCHMARK(PageHeight)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// A model on an empty world: no token, no cache, settings in a temporary folder.
AppModel &model()
{
    // Made on the first call and then shared by all popover cases. The folder is declared before
    // the model because the model's settings path points into it. The clock stands still, so ages
    // on show do not change between runs.
    static QTemporaryDir dir;
    static AppModel *made = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        AppEnvironment environment;
        environment.discoverGitHubToken = [] { return std::optional<QString>(); };
        environment.now = [] { return Date::fromUnix(1714557600); };
        environment.openUrl = [](const QUrl &) { return false; };
        environment.presentReviewWindow = [] {};
        return new AppModel(environment);
    }();
    return *made;
}

PullRequest samplePR()
{
    PullRequest pr;
    pr.id = QStringLiteral("PR_1");
    pr.number = 4812;
    pr.repo = QStringLiteral("acme/engine");
    pr.author = QStringLiteral("sofia");
    pr.baseRef = QStringLiteral("main");
    pr.requestedReviewers = { QStringLiteral("kenji"), QStringLiteral("acme/platform") };
    pr.latestReviews = { Review { QStringLiteral("alex"), QStringLiteral("COMMENTED") } };
    pr.mergeMethods = { MergeMethod::merge, MergeMethod::squash, MergeMethod::rebase };
    // Checks 0, 3, 6 and 9 fail and the other eight succeed, so both states appear in the list.
    for (int i = 0; i < 12; ++i)
        pr.checks.runs.append(CheckRun { QStringLiteral("check ") + QString::number(i),
            i % 3 == 0 ? CheckState::failure : CheckState::success, std::nullopt });
    return pr;
}

// Notes that a paint event has reached the watched widget. The filter runs before the widget
// handles the event, and returning false lets the widget go on to paint.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void PopoverFirstPaint(benchmark::State &state)
{
    AppModel &app = model();
    const PullRequest pr = samplePR();
    PRDetail *detail = app.detail(pr);
    // Declared outside the loop because the merge popover is built on it and must not outlive it.
    MergeToolbarButton mergeButton(&app, pr);
    const int kind = int(state.range(0));
    QList<double> times;
    for (auto _ : state) {
        // Started before the constructor, so building the popover counts as well as showing it.
        QElapsedTimer clock;
        clock.start();
        Popover *popover = nullptr;
        switch (kind) {
        case 0:
            popover = new ChecksPopover(pr.checks);
            break;
        case 1:
            popover = new SubmitReviewPopover(&app, pr, detail, ReviewEvent::comment);
            break;
        case 2:
            popover = new ReviewersPopover(&app, pr);
            break;
        default:
            popover = new MergePopover(&mergeButton);
            break;
        }
        PaintWatch watch;
        popover->installEventFilter(&watch);
        popover->move(100, 100);
        popover->show();
        // The flag is set just before painting, but `processEvents` returns only after the event
        // is handled, so the loop ends with the first paint complete. It polls without sleeping,
        // which adds no wake-up delay to the time.
        while (!watch.painted)
            QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        times.append(ms);
        state.SetIterationTime(ms / 1e3);
        // The time is already taken, so the cleanup is not measured. Events left by the deletion
        // are handled here too, or they would count towards the next popover.
        popover->removeEventFilter(&watch);
        delete popover;
        QCoreApplication::processEvents();
    }
    report(state, times);
    state.SetLabel(kind == 0 ? "checks" : kind == 1 ? "review" : kind == 2 ? "reviewers" : "merge");
}
// One run for each kind from 0 to 3; 3 reaches the default case, the merge popover.
BENCHMARK(PopoverFirstPaint)->DenseRange(0, 3)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept. This and the attribute below must be set before the
    // application object is made, which reads them as it starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
