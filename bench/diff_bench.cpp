// The diff engine on a pull request of 200,000 diff lines: parsing, pairing with changed ranges,
// highlighting, the whole pipeline, and `git apply --numstat` on the same patch for comparison.
// Run a Release build: diff_bench [--patch FILE] [Google Benchmark options]
// Without --patch the input is a generated patch of many files in several languages, with hunks
// of mixed context, deletion and addition runs, long and short lines and some non-ASCII text.

#include "diffparser.h"
#include "inlinediff.h"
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

// A deterministic realistic patch.
class PatchGenerator
{
public:
    QByteArray generate(int bodyLines)
    {
        QByteArray patch;
        for (int file = 0; m_bodyLines < bodyLines; ++file)
            appendFile(patch, file);
        return patch;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QByteArray word()
    {
        static const char *const words[]
            = { "value", "count", "items", "result", "name", "index", "buffer", "total", "user", "request", "config",
                  "error", "path", "café", "size", "offset", "parser", "token", "日本語", "state" };
        return words[pick(0, std::size(words) - 1)];
    }

    QByteArray codeLine()
    {
        const QByteArray indent(pick(0, 3) * 4, ' ');
        switch (pick(0, 9)) {
        case 0:
            return indent + "let " + word() + " = " + word() + ".map { $0." + word() + " } // " + word() + " " + word();
        case 1:
            return indent + "if (" + word() + " > " + QByteArray::number(pick(0, 9999)) + ") { return " + word() + "("
                + word() + ", \"" + word() + "\"); }";
        case 2:
            return indent + "const " + word() + " = `Hello ${" + word() + "}, " + word() + " 😀`;";
        case 3:
            return indent + "# " + word() + " " + word() + " " + word() + " – naïve résumé";
        case 4: {
            QByteArray line = indent + "call(";
            while (line.size() < pick(160, 400))
                line += word() + "_" + QByteArray::number(pick(0, 99)) + ", ";
            return line + "0x" + QByteArray::number(pick(0, 65535), 16) + ");";
        }
        case 5:
            return indent + "}";
        case 6:
            return QByteArray();
        case 7:
            return indent + "struct " + word().toUpper() + "Config { var " + word()
                + ": Int = " + QByteArray::number(pick(0, 100)) + " }";
        case 8:
            return indent + "/* " + word() + " */ " + word() + " += 1.5;";
        default:
            return indent + "SELECT " + word() + " FROM " + word() + " WHERE id = '" + QByteArray::number(pick(0, 9999))
                + "';";
        }
    }

    // The added version of a removed line: one word or number changed, sometimes the whole line.
    QByteArray edited(const QByteArray &line)
    {
        if (line.isEmpty() || pick(0, 4) == 0)
            return codeLine();
        QByteArray copy = line;
        const qsizetype at = pick(0, int(copy.size()) - 1);
        return copy.insert(at, word());
    }

    void appendFile(QByteArray &patch, int file)
    {
        static const char *const extensions[]
            = { "swift", "ts", "py", "go", "rs", "cpp", "java", "sql", "yaml", "json", "md" };
        const QByteArray path = "src/module" + QByteArray::number(file % 37) + "/file" + QByteArray::number(file) + "."
            + extensions[file % std::size(extensions)];
        patch += "diff --git a/" + path + " b/" + path + "\nindex 3f78685..e387550 100644\n--- a/" + path + "\n+++ b/"
            + path + "\n";
        qint64 oldLine = pick(1, 40);
        qint64 newLine = oldLine;
        for (int hunk = pick(1, 8); hunk > 0; --hunk) {
            appendHunk(patch, oldLine, newLine);
            const int gap = pick(5, 80);
            oldLine += gap;
            newLine += gap;
        }
    }

    void appendHunk(QByteArray &patch, qint64 &oldLine, qint64 &newLine)
    {
        QByteArray body;
        qint64 oldCount = 0;
        qint64 newCount = 0;
        const auto context = [&](int lines) {
            for (int i = 0; i < lines; ++i)
                body += " " + codeLine() + "\n";
            oldCount += lines;
            newCount += lines;
            m_bodyLines += lines;
        };
        context(3);
        for (int block = pick(1, 6); block > 0; --block) {
            QList<QByteArray> removed;
            for (int i = pick(0, 6); i > 0; --i)
                removed.append(codeLine());
            for (const QByteArray &line : removed)
                body += "-" + line + "\n";
            const int added = removed.isEmpty() ? pick(1, 6) : pick(0, 6);
            for (int i = 0; i < added; ++i)
                body += "+" + (i < removed.size() ? edited(removed[i]) : codeLine()) + "\n";
            oldCount += removed.size();
            newCount += added;
            m_bodyLines += int(removed.size()) + added;
            context(pick(1, 4));
        }
        context(2);
        patch += "@@ -" + QByteArray::number(oldLine) + "," + QByteArray::number(oldCount) + " +"
            + QByteArray::number(newLine) + "," + QByteArray::number(newCount) + " @@ func section()\n" + body;
        oldLine += oldCount;
        newLine += newCount;
    }

    std::mt19937 m_random { 20240611 };
    int m_bodyLines = 0;
};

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
