// The diff engine on a pull request of 200,000 diff lines: parsing, pairing with changed ranges,
// highlighting, the whole pipeline, and `git apply --numstat` on the same patch for comparison.
// Run a Release build: diff_bench [--patch FILE] [Google Benchmark options]
// Without --patch the input is a generated patch of many files in several languages, with hunks
// of mixed context, deletion and addition runs, long and short lines and some non-ASCII text.

#include "diffparser.h"
#include "inlinediff.h"
#include "patchgenerator.h"
#include "syntaxhighlighter.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>

namespace {

constexpr int generatedBodyLines = 200000;

struct Input
{
    QString patchPath;
    QByteArray bytes;
    QString text;
    QList<DiffFile> files;
};

Input &input()
{
    static Input value;
    return value;
}

qint64 lineCount(const QList<DiffFile> &files)
{
    qint64 lines = 0;
    for (const DiffFile &file : files)
        lines += file.lineCount;
    return lines;
}

qint64 pairAndRange(const QList<DiffFile> &files)
{
    qint64 ranges = 0;
    for (const DiffFile &file : files) {
        for (const DiffHunk &hunk : file.hunks) {
            for (const LinePair &pair : hunk.pairedLines())
                ranges += InlineDiff::changedRanges(hunk.lines[pair.deletion].text, hunk.lines[pair.addition].text)
                              .has_value();
        }
    }
    return ranges;
}

qint64 highlight(const QList<DiffFile> &files)
{
    qint64 tokens = 0;
    for (const DiffFile &file : files) {
        const SyntaxHighlighter highlighter(file.path);
        for (const DiffHunk &hunk : file.hunks) {
            for (const DiffLine &line : hunk.lines)
                tokens += highlighter.tokens(line.text).size();
        }
    }
    return tokens;
}

void describe(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * input().bytes.size());
    state.counters["lines"] = double(lineCount(input().files));
    state.counters["patchMB"] = double(input().bytes.size()) / 1e6;
}

void BM_Parse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffParser::parse(input().text));
    describe(state);
}

void BM_DecodeAndParse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffParser::parse(QString::fromUtf8(input().bytes)));
    describe(state);
}

// The heap the parsed records hold, against the patch's size in UTF-8 and in UTF-16.
void BM_ParsedMemory(benchmark::State &state)
{
    size_t held = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        QList<DiffFile> files = DiffParser::parse(input().text);
        held = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(files);
    }
    state.counters["resultMB"] = double(held) / 1e6;
    state.counters["perUtf8Byte"] = double(held) / double(input().bytes.size());
    state.counters["perUtf16Byte"] = double(held) / double(input().text.size() * 2);
}

void BM_PairAndRanges(benchmark::State &state)
{
    qint64 ranges = 0;
    for (auto _ : state)
        ranges = pairAndRange(input().files);
    state.counters["ranges"] = double(ranges);
}

void BM_Highlight(benchmark::State &state)
{
    qint64 tokens = 0;
    for (auto _ : state)
        tokens = highlight(input().files);
    state.counters["tokens"] = double(tokens);
    state.counters["lines"] = double(lineCount(input().files));
}

void BM_Pipeline(benchmark::State &state)
{
    for (auto _ : state) {
        const QList<DiffFile> files = DiffParser::parse(input().text);
        benchmark::DoNotOptimize(pairAndRange(files));
        benchmark::DoNotOptimize(highlight(files));
    }
    describe(state);
}

void BM_GitApplyNumstat(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess git;
        git.start(QStringLiteral("git"), { QStringLiteral("apply"), QStringLiteral("--numstat"), input().patchPath });
        if (!git.waitForFinished(60000) || git.exitCode() != 0) {
            state.SkipWithError("git apply --numstat failed");
            break;
        }
        benchmark::DoNotOptimize(git.readAllStandardOutput());
    }
    state.SetBytesProcessed(state.iterations() * input().bytes.size());
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairAndRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Highlight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GitApplyNumstat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes "--patch FILE" or "--patch=FILE" out of the arguments.
QString takePatchArgument(int &argc, char **argv)
{
    QString path;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--patch" && i + 1 < argc)
            path = QString::fromLocal8Bit(argv[++i]);
        else if (argument.startsWith("--patch="))
            path = QString::fromLocal8Bit(argument.sliced(8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return path;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Input &in = input();
    in.patchPath = takePatchArgument(argc, argv);
    if (in.patchPath.isEmpty()) {
        in.patchPath = folder.filePath(QStringLiteral("generated.diff"));
        QFile file(in.patchPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(PatchGenerator().generate(generatedBodyLines)) < 0)
            return 1;
    }
    QFile file(in.patchPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "cannot read %s\n", qPrintable(in.patchPath));
        return 1;
    }
    in.bytes = file.readAll();
    in.text = QString::fromUtf8(in.bytes);
    in.files = DiffParser::parse(in.text);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
