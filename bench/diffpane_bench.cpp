// The diff pane on the generated patch scaled to 200,000 and 1,000,000 diff lines, with 500
// comment threads and 50 drafts: opening (from parsed files to the first painted viewport),
// scrolling top to bottom in viewport steps (paint time per frame, median and worst), a width
// change, and the memory the pane adds per diff line.
// Run a Release build on one core, offscreen: taskset -c 0 scripts/headless build/release/bench/diffpane_bench
// Options: --lines N (one size only), --frames N (at most N scroll frames, spread in runs over the diff),
// --wide (the letters of every diff line as CJK ideographs: text of two columns a character).

#include "diffpane.h"
#include "diffparser.h"
#include "patchgenerator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScrollBar>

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

QList<DiffFile> generated(int bodyLines)
{
    const QByteArray patch = PatchGenerator().generate(bodyLines);
    return DiffParser::parse(wide ? widened(patch) : patch);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Loads fonts, styles and glyph caches once, so that the figures hold only the pane's own work.
void warmUp()
{
    const QList<DiffFile> files = generated(2000);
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

void run(int bodyLines, int maxFrames)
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

    // Scrolling: consecutive viewport steps, in five runs spread over the diff when capped.
    QScrollBar *bar = pane->verticalScrollBar();
    const qint64 page = pane->viewport()->height();
    const qint64 steps = bar->maximum() / page + 1;
    const qint64 runs = steps > maxFrames ? 5 : 1;
    const qint64 perRun = std::min<qint64>(steps, maxFrames) / runs;
    QList<double> frames;
    QList<double> wallFrames;
    for (qint64 r = 0; r < runs; ++r) {
        const qint64 first = runs == 1 ? 0 : (steps - perRun) * r / (runs - 1);
        for (qint64 s = first; s < first + perRun; ++s) {
            timer.restart();
            const double cpu = cpuMilliseconds();
            bar->setValue(int(std::min<qint64>(s * page, bar->maximum())));
            pane->viewport()->repaint();
            frames.append(cpuMilliseconds() - cpu);
            wallFrames.append(timer.nsecsElapsed() / 1e6);
        }
    }
    const double worst = frames.isEmpty() ? 0 : *std::max_element(frames.begin(), frames.end());
    if (qEnvironmentVariableIsSet("DIFFPANE_BENCH_WORST")) {
        QList<std::pair<double, int>> ranked;
        for (int i = 0; i < frames.size(); ++i)
            ranked.append({ frames[i], i });
        std::sort(ranked.begin(), ranked.end(), std::greater<>());
        for (int i = 0; i < std::min<int>(8, int(ranked.size())); ++i)
            std::printf("  frame %d: %.2f ms\n", ranked[i].second, ranked[i].first);
    }

    bar->setValue(bar->maximum() / 2);
    pane->viewport()->repaint();
    const double widthStart = cpuMilliseconds();
    pane->resize(1000, 900);
    pane->viewport()->repaint();
    const double widthChange = cpuMilliseconds() - widthStart;

    std::printf(
        "%lld diff lines (%lld files, %lld rows, %lld px), processor time: open %.1f ms (rows %.1f ms; wall %.1f ms), "
        "scroll %lld frames median %.2f ms worst %.2f ms (wall median %.2f ms worst %.2f ms), width change %.1f ms, "
        "pane memory %.1f bytes/line\n",
        static_cast<long long>(lines), static_cast<long long>(files.size()),
        static_cast<long long>(pane->controller()->rows().size()),
        static_cast<long long>(pane->controller()->totalHeight()), open, rowsReady, openWall,
        static_cast<long long>(frames.size()), median(frames), worst, median(wallFrames),
        wallFrames.isEmpty() ? 0 : *std::max_element(wallFrames.begin(), wallFrames.end()), widthChange,
        double(after - before) / double(lines));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("lines"), QStringLiteral("Diff lines of one run."), QStringLiteral("n") });
    parser.addOption({ QStringLiteral("frames"), QStringLiteral("Most scroll frames per size."), QStringLiteral("n"),
        QStringLiteral("6000") });
    parser.addOption({ QStringLiteral("wide"), QStringLiteral("Letters as CJK ideographs, two columns each.") });
    parser.process(app);
    wide = parser.isSet(QStringLiteral("wide"));
    warmUp();
    const int frames = parser.value(QStringLiteral("frames")).toInt();
    if (parser.isSet(QStringLiteral("lines"))) {
        run(parser.value(QStringLiteral("lines")).toInt(), frames);
        return 0;
    }
    run(200000, frames);
    run(1000000, frames);
    return 0;
}
