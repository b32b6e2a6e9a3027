// The diff engine on a pull request of 200,000 diff lines: parsing, pairing with changed ranges,
// highlighting, the whole pipeline, and `git apply --numstat` on the same patch for comparison.
// Run a Release build: diff_bench [--patch FILE] [Google Benchmark options]
// Without --patch the input is a generated patch of many files in several languages, with hunks
// of mixed context, deletion and addition runs, long and short lines and some non-ASCII text.
//
// diff_bench --save-generated FILE writes the generated patch.
// diff_bench --cold [--rounds N] [--patch FILE] [--no-npm] measures as a user meets it: each read
// and parse runs in a fresh process, interleaved with `git apply --numstat` on the same file, and
// reports times and the peak resident memory of each whole process. The inputs are the generated
// patch, a real patch made now from two releases of a large npm package (unless --no-npm), and
// FILE.

#include "diffparser.h"
#include "inlinediff.h"
#include "lossyutf8.h"
#include "patchfile.h"
#include "patchgenerator.h"
#include "syntaxhighlighter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

constexpr int generatedBodyLines = 200000;

struct Input
{
    QString patchPath;
    QByteArray bytes;
    QList<DiffFile> files;
};

Input &input()
{
    static Input value;
    return value;
}

using PatchFile::heapInUse;
using PatchFile::lineCount;

qint64 pairAndRange(const QList<DiffFile> &files)
{
    qint64 ranges = 0;
    for (const DiffFile &file : files) {
        for (const DiffHunk &hunk : file.hunks) {
            for (const LinePair &pair : hunk.pairedLines())
                ranges += InlineDiff::changedRanges(
                    file.text(hunk.lines[pair.deletion]), file.text(hunk.lines[pair.addition]))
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
                tokens += highlighter.tokens(file.text(line)).size();
        }
    }
    return tokens;
}

// The heap a parse result holds beyond the diff bytes it shares.
size_t parsedHeap(const QByteArray &bytes, QList<DiffFile> *files)
{
    const size_t before = heapInUse();
    *files = DiffParser::parse(bytes);
    return heapInUse() - before;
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
        benchmark::DoNotOptimize(DiffParser::parse(input().bytes));
    describe(state);
}

// The heap the parsed records hold beyond the shared bytes, against the patch's size.
void BM_ParsedMemory(benchmark::State &state)
{
    size_t held = 0;
    for (auto _ : state) {
        QList<DiffFile> files;
        held = parsedHeap(input().bytes, &files);
        benchmark::DoNotOptimize(files);
    }
    state.counters["resultMB"] = double(held) / 1e6;
    state.counters["perPatchByte"] = double(held) / double(input().bytes.size());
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
        const QList<DiffFile> files = DiffParser::parse(input().bytes);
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
BENCHMARK(BM_ParsedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PairAndRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Highlight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GitApplyNumstat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes "--NAME VALUE" or "--NAME=VALUE" out of the arguments.
QString takeArgument(int &argc, char **argv, const QByteArray &name)
{
    QString value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == name && i + 1 < argc)
            value = QString::fromLocal8Bit(argv[++i]);
        else if (argument.startsWith(QByteArray(name + '=')))
            value = QString::fromLocal8Bit(argument.sliced(name.size() + 1));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

// Takes the flag "--NAME" out of the arguments; whether it was there.
bool takeFlag(int &argc, char **argv, const QByteArray &name)
{
    const int before = argc;
    argc = int(std::remove_if(argv + 1, argv + argc, [&](const char *argument) { return name == argument; }) - argv);
    return argc != before;
}

// --- Cold measurements ---------------------------------------------------------------------

// The program that reads and parses a patch once, beside this one.
const QByteArray parseOnce = DIFF_PARSE_ONCE;

struct Run
{
    double seconds = 0;
    double peakMB = 0;
    bool ok = false;
};

// Runs a program to its end with its output thrown away: its wall time and peak memory.
Run runProcess(const QList<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    return { std::chrono::duration<double>(end - start).count(), double(usage.ru_maxrss) / 1024.0,
        WIFEXITED(status) && WEXITSTATUS(status) == 0 };
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// A real patch between two releases of a large package, made with npm and git; empty when the
// machine cannot fetch them.
QString makeNpmPatch(const QTemporaryDir &folder)
{
    const QString package = QStringLiteral("typescript");
    const QStringList versions { QStringLiteral("4.9.5"), QStringLiteral("5.4.5") };
    const auto run = [&](const QString &program, const QStringList &arguments, const QString &output = QString()) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
        process.start(program, arguments);
        return process.waitForFinished(600000) ? process.exitCode() : -1;
    };
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const QString tarball = package + u'-' + versions[i] + u".tgz";
        const QString tree = QString::number(i);
        if (run(QStringLiteral("npm"), { QStringLiteral("pack"), package + u'@' + versions[i] }) != 0
            || !QDir(folder.path()).mkpath(tree)
            || run(QStringLiteral("tar"), { QStringLiteral("xzf"), tarball, QStringLiteral("-C"), tree }) != 0)
            return QString();
    }
    const QString patch = folder.filePath(QStringLiteral("npm.diff"));
    // git diff --no-index exits with 1 when the trees differ.
    if (run(QStringLiteral("git"),
            { QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("0/package"),
                QStringLiteral("1/package") },
            patch)
        != 1)
        return QString();
    printf("npm patch: %s %s -> %s\n", qPrintable(package), qPrintable(versions[0]), qPrintable(versions[1]));
    return patch;
}

// Medians of each program's run on an empty patch: what starting the process costs.
struct EmptyRuns
{
    double oursSeconds = 0;
    double oursMB = 0;
    double gitSeconds = 0;
};

void measureCold(const QString &name, const QString &patch, int rounds, const QString &report, const EmptyRuns &empty)
{
    const QByteArray file = QFile::encodeName(patch);
    const double patchMB = double(QFileInfo(patch).size()) / (1024.0 * 1024.0);
    QList<double> ours, git, oursRss, gitRss;
    for (int round = 0; round < rounds; ++round) {
        const Run parse = runProcess({ parseOnce, file, QFile::encodeName(report) });
        const Run apply = runProcess({ "git", "apply", "--numstat", file });
        if (!parse.ok || !apply.ok) {
            printf("%s: a run failed\n", qPrintable(name));
            return;
        }
        ours.append(parse.seconds);
        git.append(apply.seconds);
        oursRss.append(parse.peakMB);
        gitRss.append(apply.peakMB);
    }
    const QList<QByteArray> counts = PatchFile::read(report).split(' ');
    const double records = counts.value(0).toDouble();
    printf("%-10s patch %7.1f MiB, %lld lines, %lld files\n", qPrintable(name), patchMB, counts.value(1).toLongLong(),
        counts.value(2).toLongLong());
    printf("  read+parse   median %8.1f ms   peak RSS %7.1f MiB (%.2f x patch; %.2f x above an empty run)\n",
        median(ours) * 1e3, median(oursRss), median(oursRss) / patchMB, (median(oursRss) - empty.oursMB) / patchMB);
    printf("  git numstat  median %8.1f ms   peak RSS %7.1f MiB (%.2f x patch)\n", median(git) * 1e3, median(gitRss),
        median(gitRss) / patchMB);
    printf("  ratio ours/git: time %.2f, peak RSS %.2f; records %.3f bytes per patch byte\n",
        median(ours) / median(git), median(oursRss) / median(gitRss), records / (patchMB * 1024 * 1024));
    const double oursWork = median(ours) - empty.oursSeconds;
    const double gitWork = median(git) - empty.gitSeconds;
    printf("  above the empty runs: ours %.1f ms, git %.1f ms, ratio %.2f\n", oursWork * 1e3, gitWork * 1e3,
        oursWork / gitWork);
}

int runCold(int argc, char **argv)
{
    const QString patch = takeArgument(argc, argv, "--patch");
    const int rounds = std::max(1, takeArgument(argc, argv, "--rounds").toInt());
    const bool npm = !takeFlag(argc, argv, "--no-npm");
    QTemporaryDir folder;
    const QString generated = folder.filePath(QStringLiteral("generated.diff"));
    QFile out(generated);
    if (!out.open(QIODevice::WriteOnly) || out.write(PatchGenerator().generate(generatedBodyLines)) < 0)
        return 1;
    out.close();
    const QString empty = folder.filePath(QStringLiteral("empty.diff"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString report = folder.filePath(QStringLiteral("report"));

    QList<double> oursSeconds, oursMB, gitSeconds;
    for (int round = 0; round < rounds; ++round) {
        const Run ours = runProcess({ parseOnce, QFile::encodeName(empty), QFile::encodeName(report) });
        oursSeconds.append(ours.seconds);
        oursMB.append(ours.peakMB);
        gitSeconds.append(
            runProcess({ "git", "apply", "--numstat", "--allow-empty", QFile::encodeName(empty) }).seconds);
    }
    const EmptyRuns emptyRuns { median(oursSeconds), median(oursMB), median(gitSeconds) };
    printf("empty runs: ours %.1f ms, peak RSS %.1f MiB; git %.1f ms; %d rounds, medians\n",
        emptyRuns.oursSeconds * 1e3, emptyRuns.oursMB, emptyRuns.gitSeconds * 1e3, rounds);

    QList<std::pair<QString, QString>> inputs { { QStringLiteral("generated"), generated } };
    if (npm) {
        const QString made = makeNpmPatch(folder);
        if (made.isEmpty())
            printf("npm patch: could not be made (no network or npm?)\n");
        else
            inputs.append({ QStringLiteral("npm"), made });
    }
    if (!patch.isEmpty())
        inputs.append({ QFileInfo(patch).fileName(), patch });
    for (const auto &[name, path] : inputs)
        measureCold(name, path, rounds, report, emptyRuns);
    return 0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The generated patch alone, for runs of other tools on it.
    const QString saveGenerated = takeArgument(argc, argv, "--save-generated");
    if (!saveGenerated.isEmpty()) {
        QFile out(saveGenerated);
        return out.open(QIODevice::WriteOnly) && out.write(PatchGenerator().generate(generatedBodyLines)) >= 0 ? 0 : 1;
    }
    if (takeFlag(argc, argv, "--cold"))
        return runCold(argc, argv);
    QTemporaryDir folder;
    Input &in = input();
    in.patchPath = takeArgument(argc, argv, "--patch");
    if (in.patchPath.isEmpty()) {
        in.patchPath = folder.filePath(QStringLiteral("generated.diff"));
        QFile file(in.patchPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(PatchGenerator().generate(generatedBodyLines)) < 0)
            return 1;
    }
    in.bytes = LossyUtf8::repaired(PatchFile::read(in.patchPath));
    in.files = DiffParser::parse(in.bytes);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
