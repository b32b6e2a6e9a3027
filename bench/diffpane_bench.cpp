// The diff pane on the generated patch (or a real one) scaled to 200,000 and 1,000,000 diff lines,
// with 500 comment threads and 50 drafts: opening (from parsed files to the first painted
// viewport), scrolling the whole diff top to bottom in page steps and in wheel steps (each frame
// from the scroll to the painted viewport, median and worst), a width change, the memory the pane
// adds per diff line at open and after every line was viewed, and the first draw of lines in
// scripts the primary font lacks (Devanagari, pointed Hebrew, emoji) after a moment of idle time.
// Run a Release build on one core, offscreen: taskset -c 0 scripts/headless build/release/bench/diffpane_bench
// Options: --lines N (one size only), --frames N (at most N frames of each kind, spread in runs over
// the diff), --wide (the letters of every diff line as CJK ideographs: text of two columns a
// character), --file PATH (a real patch, cut at a file boundary after --lines lines),
// --fallback (only the first draw of fallback-font lines), --plain-fallback (the pane's font without
// the fallback families found put after its own), --compare-fallback (the first draw of
// fallback-font lines without and with those families, each in a fresh process of this program,
// as fonts once opened stay open).

#include "diffpane.h"
#include "diffparser.h"
#include "fallbackfonts.h"
#include "patchgenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Comments on random lines of random files, as GitHub returns them.
void annotate(const QList<DiffFile> &files, QList<CommentThread> &threads, QList<DraftComment> &drafts)
{
    std::mt19937 random(7);
    const auto lineOf = [&](const DiffFile &file) -> std::optional<qint64> {
        if (file.hunks.isEmpty())
            return std::nullopt;
        const DiffHunk &hunk = file.hunks[std::uniform_int_distribution<qsizetype>(0, file.hunks.size() - 1)(random)];
        for (const DiffLine &line : hunk.lines) {
            if (line.newLine)
                return line.newLine;
        }
        return std::nullopt;
    };
    const auto pickFile = [&]() -> const DiffFile & {
        return files[std::uniform_int_distribution<qsizetype>(0, files.size() - 1)(random)];
    };
    for (qint64 id = 1; threads.size() < 500; ++id) {
        const DiffFile &file = pickFile();
        const std::optional<qint64> line = lineOf(file);
        if (!line)
            continue;
        ReviewComment comment;
        comment.id = id;
        comment.path = file.path;
        comment.line = line;
        comment.body = QStringLiteral("Could this use **`%1`** instead? It reads the same and avoids a copy of the "
                                      "whole buffer on every call.")
                           .arg(id);
        comment.author = QStringLiteral("reviewer");
        comment.createdAt = Date::fromUnix(1714557600);
        threads.append(CommentThread { { comment } });
    }
    while (drafts.size() < 50) {
        const DiffFile &file = pickFile();
        if (const std::optional<qint64> line = lineOf(file))
            drafts.append(DraftComment::make(
                file.path, *line, std::nullopt, DiffSide::right, QStringLiteral("Pending note on this line.")));
    }
}

// Milliseconds of this thread's processor time: the figures stay those of the pane's own work
// on a machine that other jobs share.
double cpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The patch with every ASCII letter of the hunks' lines turned into a CJK ideograph.
QByteArray widened(const QByteArray &patch)
{
    QString result;
    result.reserve(patch.size() * 2);
    bool inHunk = false;
    for (const QByteArray &line : patch.split('\n')) {
        if (line.startsWith("diff --git"))
            inHunk = false;
        else if (line.startsWith("@@"))
            inHunk = true;
        QString text = QString::fromUtf8(line);
        if (inHunk && !line.startsWith("@@")) {
            for (qsizetype i = 1; i < text.size(); ++i) {
                const char16_t c = text[i].unicode();
                if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                    text[i] = QChar(char16_t(0x4E00 + (c - u'A') * 37));
            }
        }
        result += text;
        result += QLatin1Char('\n');
    }
    result.chop(1);
    return result.toUtf8();
}

bool wide = false;
QString patchFile;

// The first files of the real patch that hold about `lines` lines, cut where a file starts.
QByteArray realPatch(int lines)
{
    QFile file(patchFile);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(patchFile));
    const QByteArray all = file.readAll();
    qsizetype end = 0;
    int count = 0;
    while (end < all.size() && count < lines) {
        const qsizetype next = all.indexOf('\n', end);
        end = next < 0 ? all.size() : next + 1;
        ++count;
    }
    const qsizetype cut = all.indexOf("\ndiff --git ", end - 1);
    return cut < 0 ? all : all.left(cut + 1);
}

QList<DiffFile> generated(int bodyLines)
{
    const QByteArray patch = patchFile.isEmpty() ? PatchGenerator().generate(bodyLines) : realPatch(bodyLines);
    return DiffParser::parse(wide ? widened(patch) : patch);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double worstOf(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Scroll frames: processor and wall time from the scroll to the painted viewport.
struct Frames
{
    QList<double> cpu;
    QList<double> wall;

    QString describe(const char *kind) const
    {
        const auto over = std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 16.7; });
        return QString::asprintf("%s steps: %lld frames median %.2f ms worst %.2f ms (wall median %.2f ms worst %.2f "
                                 "ms, %lld over 16.7 ms)",
            kind, static_cast<long long>(cpu.size()), median(cpu), worstOf(cpu), median(wall), worstOf(wall),
            static_cast<long long>(over));
    }
};

// What a slow frame showed: its kinds of rows and the longest line.
void describeView(DiffPane &pane, double ms)
{
    const DiffController &controller = *pane.controller();
    const qint64 top = pane.scrollY();
    int lines = 0;
    int cards = 0;
    int other = 0;
    qsizetype longest = 0;
    for (int r = std::max(0, controller.rowAt(top)); r >= 0 && r < int(controller.rows().size()); ++r) {
        if (controller.rowTop(r) >= top + pane.viewport()->height())
            break;
        const DiffController::Row &row = controller.rows()[size_t(r)];
        if (row.kind == DiffController::Row::Kind::line) {
            ++lines;
            longest = std::max(longest, controller.displayText(DiffController::lineKey(row)).size());
        } else if (row.kind == DiffController::Row::Kind::thread || row.kind == DiffController::Row::Kind::draft) {
            ++cards;
        } else {
            ++other;
        }
    }
    std::printf("  slow frame %.2f ms at %lld: %d lines (longest %lld), %d cards, %d other rows\n", ms,
        static_cast<long long>(top), lines, static_cast<long long>(longest), cards, other);
}

// One frame: the scroll, then the events that paint the viewport (only the uncovered band when
// the pane moves what is drawn).
void frame(DiffPane &pane, int value, Frames &frames)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMilliseconds();
    pane.verticalScrollBar()->setValue(value);
    QApplication::sendPostedEvents();
    frames.cpu.append(cpuMilliseconds() - cpu);
    frames.wall.append(timer.nsecsElapsed() / 1e6);
    if (frames.cpu.back() > qEnvironmentVariableIntValue("DIFFPANE_BENCH_SLOW")
        && qEnvironmentVariableIsSet("DIFFPANE_BENCH_SLOW"))
        describeView(pane, frames.cpu.back());
    // The cards that left the view go in the event loop's next turn, as they do in the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Scrolls top to bottom in steps of `step` pixels: the whole diff, or runs spread over it that
// add up to `maxFrames` frames.
Frames scrollFrames(DiffPane &pane, int step, qint64 maxFrames)
{
    QScrollBar *bar = pane.verticalScrollBar();
    bar->setValue(0);
    QApplication::sendPostedEvents();
    const qint64 steps = bar->maximum() / step + 1;
    const qint64 runs = steps > maxFrames ? 20 : 1;
    const qint64 perRun = std::min<qint64>(steps, maxFrames) / runs;
    Frames frames;
    for (qint64 r = 0; r < runs; ++r) {
        const qint64 first = runs == 1 ? 0 : (steps - perRun) * r / (runs - 1);
        for (qint64 s = first; s < first + perRun; ++s)
            frame(pane, int(std::min<qint64>(s * step, bar->maximum())), frames);
    }
    if (qEnvironmentVariableIsSet("DIFFPANE_BENCH_WORST")) {
        QList<std::pair<double, int>> ranked;
        for (int i = 0; i < frames.cpu.size(); ++i)
            ranked.append({ frames.cpu[i], i });
        std::sort(ranked.begin(), ranked.end(), std::greater<>());
        for (int i = 0; i < std::min<int>(8, int(ranked.size())); ++i)
            std::printf("  frame %d: %.2f ms\n", ranked[i].second, ranked[i].first);
    }
    return frames;
}

// Loads fonts, styles and glyph caches once, so that the figures hold only the pane's own work.
void warmUp(const QList<DiffFile> &files)
{
    QList<CommentThread> threads;
    QList<DraftComment> drafts;
    annotate(files, threads, drafts);
    DiffPane pane;
    pane.resize(1200, 900);
    pane.show();
    pane.showDiff(files, 0, threads, drafts);
    for (int step = 0; step < 40; ++step) {
        pane.verticalScrollBar()->setValue(step * 900);
        pane.viewport()->repaint();
    }
}

// The application, timing each event it handles outside others while `timing` is on.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!timing || depth > 0)
            return QApplication::notify(receiver, event);
        ++depth;
        // Named before the event is handled: a deferred delete takes the receiver with it.
        const QString kind = QStringLiteral("%1 to %2")
                                 .arg(int(event->type()))
                                 .arg(QLatin1StringView(receiver->metaObject()->className()));
        QElapsedTimer wall;
        wall.start();
        const double start = cpuMilliseconds();
        const bool result = QApplication::notify(receiver, event);
        if (cpuMilliseconds() - start > longest) {
            longest = cpuMilliseconds() - start;
            longestKind = kind;
        }
        longestWall = std::max(longestWall, wall.nsecsElapsed() / 1e6);
        --depth;
        return result;
    }

    bool timing = false;
    double longest = 0;
    double longestWall = 0;
    QString longestKind; // the event's type and receiver

private:
    int depth = 0;
};

// A patch of one file whose added lines, after a screen of plain text each, are written in a
// script: Devanagari, pointed Hebrew, emoji.
QByteArray scriptsPatch(bool withScripts)
{
    QStringList scripts { QStringLiteral("नमस्ते दुनिया, यह एक परीक्षण पंक्ति है — हिन्दी में लिखा गया पाठ"),
        QStringLiteral("בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ"),
        QStringLiteral("release 😀 🎉 🚀 ✅ 👍🏽 👨‍👩‍👧 🇩🇪 done") };
    if (!withScripts)
        scripts.fill(QStringLiteral("plain text in place of the script"));
    const int plain = 150;
    const int perScript = 4;
    const int total = plain * int(scripts.size() + 1) + perScript * int(scripts.size());
    QString text = QStringLiteral("diff --git a/notes.txt b/notes.txt\n--- a/notes.txt\n+++ b/notes.txt\n");
    text += QStringLiteral("@@ -1,%1 +1,%2 @@\n").arg(plain * int(scripts.size() + 1)).arg(total);
    int n = 0;
    const auto plainLines = [&] {
        for (int i = 0; i < plain; ++i)
            text += QStringLiteral(" plain line %1 of the notes, nothing but ASCII here\n").arg(++n);
    };
    for (const QString &script : scripts) {
        plainLines();
        for (int i = 0; i < perScript; ++i)
            text += QLatin1Char('+') + script + QLatin1Char('\n');
    }
    plainLines();
    return text.toUtf8();
}

// The first draw of lines in scripts the primary font lacks: the diff opens at its top (plain
// text), the user reads for a moment (the event loop runs), then pages down through the lines.
void fallbackFirstDraw(int idleMilliseconds)
{
    const QList<DiffFile> files = DiffParser::parse(scriptsPatch(true));
    DiffPane pane;
    pane.resize(1200, 900);
    pane.show();
    // The window's own first showing is done first.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    pane.showDiff(files, 0, {}, {});
    QApplication::sendPostedEvents();
    const double open = timer.nsecsElapsed() / 1e6;
    // The longest event handled while idle: what warming the fonts costs the frame it falls in.
    // The loop waits for events as the application's does, so that the other threads have the
    // processor meanwhile.
    TimedApplication &timed = static_cast<TimedApplication &>(*QCoreApplication::instance());
    timed.longest = 0;
    timed.longestWall = 0;
    timed.timing = true;
    QEventLoop idle;
    QTimer::singleShot(idleMilliseconds, &idle, &QEventLoop::quit);
    idle.exec();
    timed.timing = false;
    const double longestTurn = timed.longest;
    const double longestWall = timed.longestWall;
    const bool warmed = !pane.controller()->isWarmingFonts();
    Frames first = scrollFrames(pane, pane.verticalScrollBar()->pageStep(), 1000000);
    Frames again = scrollFrames(pane, pane.verticalScrollBar()->pageStep(), 1000000);
    std::printf("fallback fonts (Devanagari, pointed Hebrew, emoji): open %.1f ms, %d ms idle (longest event handled "
                "%.1f ms, event %s, wall %.1f ms; %s), first draw: %s; again: %s; font: %s\n",
        open, idleMilliseconds, longestTurn, qPrintable(timed.longestKind), longestWall,
        warmed ? "fonts warmed" : "fonts NOT warmed yet", qPrintable(first.describe("page")),
        qPrintable(again.describe("page")),
        qPrintable(pane.controller()->metrics().font.families().join(QStringLiteral(", "))));
    std::fflush(stdout);
}

void run(int bodyLines, int maxFrames, int wheelFrames)
{
    const QList<DiffFile> files = generated(bodyLines);
    qint64 lines = 0;
    for (const DiffFile &file : files)
        lines += file.lineCount;
    QList<CommentThread> threads;
    QList<DraftComment> drafts;
    annotate(files, threads, drafts);

    auto pane = std::make_unique<DiffPane>();
    pane->resize(1200, 900);
    pane->show();
    pane->viewport()->repaint();
    QApplication::processEvents();
    // The window's own buffers are there before the diff comes.
    const size_t before = heapInUse();

    QElapsedTimer timer;
    timer.start();
    const double openStart = cpuMilliseconds();
    pane->showDiff(files, 0, threads, drafts);
    const double rowsReady = cpuMilliseconds() - openStart;
    pane->viewport()->repaint();
    const double open = cpuMilliseconds() - openStart;
    const double openWall = timer.nsecsElapsed() / 1e6;
    const size_t after = heapInUse();

    // Scrolling in page steps, then in wheel steps, each in runs spread over the whole diff when capped.
    QScrollBar *bar = pane->verticalScrollBar();
    const Frames pages = scrollFrames(*pane, bar->pageStep(), maxFrames);
    const size_t viewed = heapInUse();
    pane->controller()->clearRenderCache();
    const size_t uncached = heapInUse();
    const Frames wheel = scrollFrames(*pane, bar->singleStep(), wheelFrames);

    bar->setValue(bar->maximum() / 2);
    pane->viewport()->repaint();
    const double widthStart = cpuMilliseconds();
    pane->resize(1000, 900);
    pane->viewport()->repaint();
    const double widthChange = cpuMilliseconds() - widthStart;

    std::printf(
        "%lld diff lines (%lld files, %lld rows, %lld px), processor time: open %.1f ms (rows %.1f ms; wall %.1f ms), "
        "%s, %s, width change %.1f ms, pane memory %.1f bytes/line at open, %.1f after viewing every line (%.1f "
        "without the render cache of "
        "the lines drawn last)\n",
        static_cast<long long>(lines), static_cast<long long>(files.size()),
        static_cast<long long>(pane->controller()->rows().size()),
        static_cast<long long>(pane->controller()->totalHeight()), open, rowsReady, openWall,
        qPrintable(pages.describe("page")), qPrintable(wheel.describe("wheel")), widthChange,
        double(after - before) / double(lines), double(viewed - before) / double(lines),
        double(uncached - before) / double(lines));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStringLiteral("Fusion"));
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("lines"), QStringLiteral("Diff lines of one run."), QStringLiteral("n") });
    parser.addOption({ QStringLiteral("frames"), QStringLiteral("Most page-step frames per size."), QStringLiteral("n"),
        QStringLiteral("100000") });
    parser.addOption({ QStringLiteral("wheel-frames"), QStringLiteral("Most wheel-step frames per size."),
        QStringLiteral("n"), QStringLiteral("40000") });
    parser.addOption({ QStringLiteral("file"), QStringLiteral("A real patch to read."), QStringLiteral("path") });
    parser.addOption({ QStringLiteral("fallback"), QStringLiteral("Only the first draw of fallback-font lines.") });
    parser.addOption({ QStringLiteral("idle"), QStringLiteral("Idle time before paging to fallback-font lines."),
        QStringLiteral("ms"), QStringLiteral("500") });
    parser.addOption({ QStringLiteral("wide"), QStringLiteral("Letters as CJK ideographs, two columns each.") });
    parser.addOption({ QStringLiteral("plain-fallback"),
        QStringLiteral("The pane's font without the fallback families found put after its own.") });
    parser.addOption({ QStringLiteral("compare-fallback"),
        QStringLiteral("The first draw of fallback-font lines without and with the families found.") });
    parser.process(app);
    if (parser.isSet(QStringLiteral("compare-fallback"))) {
        const QStringList idle { QStringLiteral("--fallback"), QStringLiteral("--idle"),
            parser.value(QStringLiteral("idle")) };
        for (const bool plain : { true, false }) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                plain ? idle + QStringList { QStringLiteral("--plain-fallback") } : idle);
            child.waitForFinished(-1);
            std::printf("%s %s", plain ? "before (plain font):" : "after (families found lead):",
                child.readAllStandardOutput().constData());
            std::fflush(stdout);
        }
        return 0;
    }
    FallbackFonts::setLeading(!parser.isSet(QStringLiteral("plain-fallback")));
    wide = parser.isSet(QStringLiteral("wide"));
    patchFile = parser.value(QStringLiteral("file"));
    // Plain text first: the fonts of the fallback lines are not loaded before they are measured.
    warmUp(DiffParser::parse(scriptsPatch(false)));
    fallbackFirstDraw(parser.value(QStringLiteral("idle")).toInt());
    if (parser.isSet(QStringLiteral("fallback")))
        return 0;
    warmUp(generated(2000));
    const int frames = parser.value(QStringLiteral("frames")).toInt();
    const int wheelFrames = parser.value(QStringLiteral("wheel-frames")).toInt();
    if (parser.isSet(QStringLiteral("lines"))) {
        run(parser.value(QStringLiteral("lines")).toInt(), frames, wheelFrames);
        return 0;
    }
    run(200000, frames, wheelFrames);
    run(1000000, frames, wheelFrames);
    return 0;
}
