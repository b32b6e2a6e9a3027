// The diff engine on a pull request of 200,000 diff lines: parsing, pairing with changed ranges,
// highlighting, the whole pipeline, and `git apply --numstat` on the same patch for comparison.
// Run a Release build: diff_bench [--patch FILE] [Google Benchmark options]
// Without --patch the input is a generated patch of many files in several languages, with hunks
// of mixed context, deletion and addition runs, long and short lines and some non-ASCII text.
//
// diff_bench --save-generated FILE writes the generated patch, --save-short FILE the short-line one.
// diff_bench --cold [--rounds N] [--patch FILE] [--no-npm] [--against PROGRAM] measures as a user
// meets it: each read and parse runs in a fresh process, interleaved with `git apply --numstat` on
// the same file, and reports times and the peak resident memory of each whole process. The inputs
// are the generated patch, a generated patch of 4.54 million short lines (38 bytes on average, as
// a large real diff has), a real patch made now from two releases of a large npm package (unless
// --no-npm), and FILE. PROGRAM, another build's diff_parse_once, runs in the same rounds for a
// comparison, taking turns with ours to go first (give an even number of rounds). It fails when a
// parse of the short lines or of FILE peaks above 1.5 times the patch.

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
// As many lines as a real diff of 173 MB has.
constexpr int shortBodyLines = 4540000;
// The most a cold parse of a large patch may peak at, against the patch's size.
constexpr double peakBound = 1.5;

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
    // The processor time, user and system: on a busy machine steadier than the wall time.
    double cpuSeconds = 0;
};

double secondsOf(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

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
        WIFEXITED(status) && WEXITSTATUS(status) == 0, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime) };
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
    double seconds = 0;
    double megabytes = 0;
};

// A parse program and what it measured on one patch.
struct Parser
{
    QString name;
    QByteArray program;
    EmptyRuns empty;
    QList<double> seconds;
    QList<double> megabytes;
    QList<double> cpuSeconds;
    // What its last run reported: records' bytes, lines and files.
    QList<QByteArray> counts;
};

// Times each parser beside git on one patch; false when ours, the first, peaked above the bound.
bool measureCold(const QString &name, const QString &patch, int rounds, const QString &report, QList<Parser> parsers,
    double gitEmpty)
{
    const QByteArray file = QFile::encodeName(patch);
    const double patchMB = double(QFileInfo(patch).size()) / (1024.0 * 1024.0);
    QList<double> git, gitRss, gitCpu;
    for (int round = 0; round < rounds; ++round) {
        // Which goes first takes turns: the first run after git's costs the system more.
        for (qsizetype turn = 0; turn < parsers.size(); ++turn) {
            Parser &parser = parsers[(turn + round) % parsers.size()];
            const Run parse = runProcess({ parser.program, file, QFile::encodeName(report) });
            if (!parse.ok) {
                printf("%s: a run of %s failed\n", qPrintable(name), qPrintable(parser.name));
                return false;
            }
            parser.seconds.append(parse.seconds);
            parser.megabytes.append(parse.peakMB);
            parser.cpuSeconds.append(parse.cpuSeconds);
            parser.counts = PatchFile::read(report).split(' ');
        }
        const Run apply = runProcess({ "git", "apply", "--numstat", file });
        if (!apply.ok) {
            printf("%s: git apply failed\n", qPrintable(name));
            return false;
        }
        git.append(apply.seconds);
        gitRss.append(apply.peakMB);
        gitCpu.append(apply.cpuSeconds);
    }
    const QList<QByteArray> &fields = parsers.first().counts;
    const double lines = fields.value(1).toDouble();
    printf("%-10s patch %7.1f MiB, %lld lines (%.1f bytes each), %lld files\n", qPrintable(name), patchMB,
        fields.value(1).toLongLong(), patchMB * 1024 * 1024 / std::max(lines, 1.0), fields.value(2).toLongLong());
    printf("  git numstat   median %8.1f ms (processor %.1f ms)   peak RSS %7.1f MiB (%.2f x patch)\n",
        median(git) * 1e3, median(gitCpu) * 1e3, median(gitRss), median(gitRss) / patchMB);
    for (const Parser &parser : parsers) {
        const double seconds = median(parser.seconds);
        const double peak = median(parser.megabytes);
        const double cpu = median(parser.cpuSeconds);
        printf("  %-6s parse  median %8.1f ms   peak RSS %7.1f MiB (%.2f x patch; %.1f bytes a line above an empty "
               "run and the patch)\n",
            qPrintable(parser.name), seconds * 1e3, peak, peak / patchMB,
            (peak - parser.empty.megabytes - patchMB) * 1024 * 1024 / std::max(lines, 1.0));
        printf("         ours/git: time %.2f (above the empty runs %.2f), processor time %.2f, peak RSS %.2f\n",
            seconds / median(git), (seconds - parser.empty.seconds) / (median(git) - gitEmpty), cpu / median(gitCpu),
            peak / median(gitRss));
        printf("         records %.2f bytes a line\n", parser.counts.value(0).toDouble() / std::max(lines, 1.0));
    }
    return median(parsers.first().megabytes) / patchMB <= peakBound;
}

bool writeGenerated(const QString &path, PatchGenerator::Lines lines, int bodyLines)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(PatchGenerator(lines).generate(bodyLines)) >= 0;
}

int runCold(int argc, char **argv)
{
    const QString patch = takeArgument(argc, argv, "--patch");
    const int rounds = std::max(1, takeArgument(argc, argv, "--rounds").toInt());
    const bool npm = !takeFlag(argc, argv, "--no-npm");
    const QString against = takeArgument(argc, argv, "--against");
    QTemporaryDir folder;
    const QString generated = folder.filePath(QStringLiteral("generated.diff"));
    const QString shortLines = folder.filePath(QStringLiteral("short.diff"));
    if (!writeGenerated(generated, PatchGenerator::Lines::mixed, generatedBodyLines)
        || !writeGenerated(shortLines, PatchGenerator::Lines::short38, shortBodyLines))
        return 1;
    const QString empty = folder.filePath(QStringLiteral("empty.diff"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString report = folder.filePath(QStringLiteral("report"));

    QList<Parser> parsers { { QStringLiteral("ours"), parseOnce } };
    if (!against.isEmpty())
        parsers.append({ QStringLiteral("before"), QFile::encodeName(against) });
    QList<double> gitSeconds;
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype turn = 0; turn < parsers.size(); ++turn) {
            Parser &parser = parsers[(turn + round) % parsers.size()];
            const Run run = runProcess({ parser.program, QFile::encodeName(empty), QFile::encodeName(report) });
            parser.seconds.append(run.seconds);
            parser.megabytes.append(run.peakMB);
        }
        gitSeconds.append(
            runProcess({ "git", "apply", "--numstat", "--allow-empty", QFile::encodeName(empty) }).seconds);
    }
    for (Parser &parser : parsers) {
        parser.empty = { median(parser.seconds), median(parser.megabytes) };
        printf("empty run of %s: %.1f ms, peak RSS %.1f MiB\n", qPrintable(parser.name), parser.empty.seconds * 1e3,
            parser.empty.megabytes);
        parser.seconds.clear();
        parser.megabytes.clear();
    }
    printf("empty run of git: %.1f ms; %d rounds, medians\n", median(gitSeconds) * 1e3, rounds);

    struct ColdInput
    {
        QString name;
        QString path;
        bool bounded = false;
    };
    QList<ColdInput> inputs { { QStringLiteral("generated"), generated },
        { QStringLiteral("short"), shortLines, true } };
    if (npm) {
        const QString made = makeNpmPatch(folder);
        if (made.isEmpty())
            printf("npm patch: could not be made (no network or npm?)\n");
        else
            inputs.append({ QStringLiteral("npm"), made });
    }
    if (!patch.isEmpty())
        inputs.append({ QFileInfo(patch).fileName(), patch, true });
    bool within = true;
    for (const ColdInput &input : inputs) {
        const bool ok = measureCold(input.name, input.path, rounds, report, parsers, median(gitSeconds));
        if (input.bounded && !ok) {
            printf("  FAIL: the parse peaked above %.1f x the patch\n", peakBound);
            within = false;
        }
    }
    return within ? 0 : 1;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The generated patch alone, for runs of other tools on it.
    const QString saveGenerated = takeArgument(argc, argv, "--save-generated");
    if (!saveGenerated.isEmpty())
        return writeGenerated(saveGenerated, PatchGenerator::Lines::mixed, generatedBodyLines) ? 0 : 1;
    const QString saveShort = takeArgument(argc, argv, "--save-short");
    if (!saveShort.isEmpty())
        return writeGenerated(saveShort, PatchGenerator::Lines::short38, shortBodyLines) ? 0 : 1;
    if (takeFlag(argc, argv, "--cold"))
        return runCold(argc, argv);
    QTemporaryDir folder;
    Input &in = input();
    in.patchPath = takeArgument(argc, argv, "--patch");
    if (in.patchPath.isEmpty()) {
        in.patchPath = folder.filePath(QStringLiteral("generated.diff"));
        if (!writeGenerated(in.patchPath, PatchGenerator::Lines::mixed, generatedBodyLines))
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
