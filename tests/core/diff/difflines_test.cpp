#include "diffparser.h"
#include "diffprinters.h"
#include "plainline.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <array>
#include <limits>
#include <random>

namespace {

using Kind = DiffLine::Kind;
constexpr qint64 maxInt = std::numeric_limits<qint64>::max();

DiffLine context(qint64 oldLine, qint64 newLine, qint64 at)
{
    return { Kind::context, oldLine, newLine, at };
}
DiffLine addition(qint64 newLine, qint64 at)
{
    return { Kind::addition, std::nullopt, newLine, at };
}
DiffLine deletion(qint64 oldLine, qint64 at)
{
    return { Kind::deletion, oldLine, std::nullopt, at };
}
DiffLine remark(qint64 at)
{
    return { Kind::meta, std::nullopt, std::nullopt, at };
}

// A hunk's lines as the parser makes them: numbers counted on from the starts, texts one after
// another; `kinds` says "c", "a", "d" or "m" for each line.
QList<DiffLine> hunkOf(const QByteArray &kinds, qint64 oldStart, qint64 newStart, qint64 at = 40, qint64 step = 38)
{
    QList<DiffLine> lines;
    for (const char kind : kinds) {
        switch (kind) {
        case 'c':
            lines.append(context(oldStart++, newStart++, at));
            break;
        case 'a':
            lines.append(addition(newStart++, at));
            break;
        case 'd':
            lines.append(deletion(oldStart++, at));
            break;
        default:
            lines.append(remark(at));
        }
        at += step;
    }
    return lines;
}

QList<DiffLine> joined(std::initializer_list<QList<DiffLine>> parts)
{
    QList<DiffLine> lines;
    for (const QList<DiffLine> &part : parts)
        lines += part;
    return lines;
}

struct LinesCase
{
    const char *name;
    QList<DiffLine> lines;
};

void PrintTo(const LinesCase &c, std::ostream *os)
{
    *os << c.name;
}

class DiffLinesCases : public testing::TestWithParam<LinesCase>
{
};

// Whatever is appended reads back the same, line by line, kind by kind and through the
// iterator, in a list appended to and in one a builder made.
TEST_P(DiffLinesCases, ReadBackAsAppended)
{
    const QList<DiffLine> &lines = GetParam().lines;
    DiffLines appended;
    DiffLines::Builder builder;
    builder.expect(3); // too little room: the builder makes more as the lines come
    for (const DiffLine &line : lines) {
        appended.append(line);
        builder.append(line.kind, line.textOffset, line.oldLine, line.newLine);
    }
    const DiffLines built = builder.take();
    for (const DiffLines *packed : std::array<const DiffLines *, 2> { &appended, &built }) {
        ASSERT_EQ(packed->size(), lines.size());
        EXPECT_EQ(packed->toList(), lines);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(packed->at(i), lines[i]) << "line " << i;
            EXPECT_EQ(packed->kind(i), lines[i].kind) << "line " << i;
        }
    }
    EXPECT_EQ(appended, built);
    EXPECT_EQ(qHash(appended), qHash(built));
    EXPECT_EQ(builder.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(DiffLines, DiffLinesCases,
    testing::Values(LinesCase { "Empty", {} },
        LinesCase { "OnlyAdditionsOverSeveralBlocks", hunkOf(QByteArray(200, 'a'), 0, 1) },
        LinesCase { "OnlyDeletionsOverSeveralBlocks", hunkOf(QByteArray(129, 'd'), 7, 0) },
        LinesCase { "OnlyContext", hunkOf(QByteArray(64, 'c'), 3, 9) },
        LinesCase { "RemarksInTheMiddleAndAtTheEnd", hunkOf("cdmacdddmaaam", 1, 1) },
        LinesCase { "RemarksAlone", hunkOf("mmm", 1, 1) },
        // Each side's numbers begin in the block where its first line is.
        LinesCase { "ASideBeginsInALaterBlock", hunkOf(QByteArray(70, 'a') + "dddc", 5, 5) },
        LinesCase { "NumbersPast16Bits", hunkOf(QByteArray(40, 'c') + QByteArray(40, 'd'), 65500, 65520) },
        LinesCase { "NumbersPast24Bits", hunkOf("ccdaadcc", (1 << 24) - 3, (1 << 24) - 2) },
        LinesCase { "NumbersPast32Bits", hunkOf(QByteArray(100, 'c'), 4294967260, 4294967290) },
        LinesCase { "NegativeNumbers", hunkOf("ccddaac", -5, -2) },
        // The parser stops counting at the end of the 64-bit range: the numbers stay there.
        LinesCase { "NumbersStopAtTheEnd",
            { context(maxInt - 1, maxInt - 2, 1), context(maxInt, maxInt - 1, 3), context(maxInt, maxInt, 5),
                deletion(maxInt, 7), addition(maxInt, 9), context(maxInt, maxInt, 11) } },
        // A block's texts may spread over just under 4 GiB; a line's text further on, or before the
        // block's first, is kept on the side, and the lines after it read as before.
        LinesCase { "TextsFarApart",
            joined({ hunkOf("cc", 1, 1, 0), { context(3, 3, 4294967294), context(4, 4, 4294967295) },
                { addition(5, qint64(1) << 40), deletion(5, 2), addition(6, 4294967000) },
                hunkOf(QByteArray(80, 'c'), 6, 7, 4294967200) }) },
        LinesCase { "NegativeTextOffset", { context(1, 1, -1), addition(2, 0), context(2, 3, -7) } },
        // Lines a parser never makes: numbers that skip, presence the kind does not have.
        LinesCase { "HandMade",
            { context(1, 1, 0), context(5, 2, 1), addition(9, 2), { Kind::addition, 5, 6, 3 },
                { Kind::context, 6, std::nullopt, 4 }, { Kind::meta, 1, 1, 5 }, { Kind::deletion, std::nullopt, 8, 6 },
                deletion(6, 7), context(7, 10, 8) } },
        LinesCase { "HandMadeAtTheStartOfEachBlock",
            joined({ { addition(9, 0) }, hunkOf(QByteArray(63, 'c'), 1, 1, 1), { deletion(0, 5000) },
                hunkOf(QByteArray(63, 'd'), 65, 0, 5001), { { Kind::context, 1, std::nullopt, 9000 } } }) }));

// Long random hunks with the odd line that does not count on, against the plain values.
TEST(DiffLines, RandomHunksReadBackAsAppended)
{
    std::mt19937 random(20261218);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 20; ++round) {
        QByteArray kinds;
        for (int i = pick(0, 700); i > 0; --i)
            kinds += "cccadm"[pick(0, 5)];
        QList<DiffLine> lines = hunkOf(
            kinds, pick(0, 5) == 0 ? 4294967000 : pick(0, 3000), pick(0, 3000), 0, pick(0, 3) == 0 ? 70000000 : 40);
        for (int odd = pick(0, 4); odd > 0 && !lines.isEmpty(); --odd) {
            DiffLine &line = lines[pick(0, int(lines.size()) - 1)];
            line.oldLine = line.oldLine ? std::optional<qint64>(*line.oldLine + 3) : std::nullopt;
        }
        DiffLines packed;
        for (const DiffLine &line : std::as_const(lines))
            packed.append(line);
        ASSERT_EQ(packed.toList(), lines) << "round " << round;
        for (qsizetype i = 0; i < lines.size(); ++i)
            ASSERT_EQ(packed.kind(i), lines[i].kind) << "round " << round << " line " << i;
    }
}

TEST(DiffLines, ReplacingALineKeepsTheOthers)
{
    const QList<DiffLine> lines = hunkOf(QByteArray(70, 'c') + "ada", 1, 1);
    DiffLines packed;
    for (const DiffLine &line : lines)
        packed.append(line);
    for (const qsizetype i : { 0, 5, 64, 71 }) {
        QList<DiffLine> expected = lines;
        expected[i] = { Kind::meta, std::nullopt, std::nullopt, 3 };
        DiffLines changed = packed;
        changed.replace(i, expected[i]);
        EXPECT_EQ(changed.toList(), expected) << "line " << i;
        EXPECT_EQ(packed.toList(), lines);
    }
}

PlainLine plain(const DiffFile &file, const DiffLine &line)
{
    return { line.kind, file.text(line), line.oldLine, line.newLine };
}

// The parser's numbers past 16, 24 and 32 bits and at the end of the range, in hunks of one
// kind and with remarks.
TEST(DiffParser, NumbersOfLongAndFarHunks)
{
    QByteArray diff = "diff --git a/f b/f\n@@ -65530,0 +16777210,80 @@\n";
    for (int i = 0; i < 80; ++i)
        diff += "+a\n";
    diff += "\\ No newline at end of file\n@@ -4294967290,70 +1,0 @@\n";
    for (int i = 0; i < 70; ++i)
        diff += "-d\n";
    diff += "@@ -9223372036854775806,3 +9223372036854775805,3 @@\n c\n-d\n c\n+a\n\\ No newline at end of file\n";
    const QList<DiffFile> files = DiffParser::parse(diff);
    ASSERT_EQ(files.size(), 1);
    const QList<DiffHunk> &hunks = files[0].hunks;
    ASSERT_EQ(hunks.size(), 3);

    ASSERT_EQ(hunks[0].lines.size(), 81);
    for (qsizetype i = 0; i < 80; ++i)
        EXPECT_EQ(plain(files[0], hunks[0].lines[i]),
            (PlainLine { Kind::addition, QStringLiteral("a"), std::nullopt, 16777210 + i }));
    EXPECT_EQ(plain(files[0], hunks[0].lines[80]),
        (PlainLine { Kind::meta, QStringLiteral("No newline at end of file"), std::nullopt, std::nullopt }));

    ASSERT_EQ(hunks[1].lines.size(), 70);
    for (qsizetype i = 0; i < 70; ++i)
        EXPECT_EQ(plain(files[0], hunks[1].lines[i]),
            (PlainLine { Kind::deletion, QStringLiteral("d"), 4294967290 + i, std::nullopt }));

    EXPECT_EQ(plainLines(files[0], hunks[2]),
        (QList<PlainLine> { { Kind::context, QStringLiteral("c"), maxInt - 1, maxInt - 2 },
            { Kind::deletion, QStringLiteral("d"), maxInt, std::nullopt },
            { Kind::context, QStringLiteral("c"), maxInt, maxInt - 1 },
            { Kind::addition, QStringLiteral("a"), std::nullopt, maxInt },
            { Kind::meta, QStringLiteral("No newline at end of file"), std::nullopt, std::nullopt } }));
}

// The heap in use, large blocks included.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Lines of 38 bytes on average in hunks of 20 lines, as a large real diff has them.
QByteArray shortLinePatch(int files)
{
    QByteArray diff;
    for (int file = 0; file < files; ++file) {
        diff += "diff --git a/src/f" + QByteArray::number(file) + ".c b/src/f" + QByteArray::number(file)
            + ".c\nindex 3f78685..e387550 100644\n--- a/src/f" + QByteArray::number(file) + ".c\n+++ b/src/f"
            + QByteArray::number(file) + ".c\n";
        for (int hunk = 0; hunk < 8; ++hunk) {
            const QByteArray start = QByteArray::number(hunk * 100 + 1);
            diff += "@@ -" + start + ",18 +" + start + ",18 @@ int section(void)\n";
            for (int line = 0; line < 16; ++line)
                diff += " " + QByteArray(35, 'x') + "\n";
            diff += "-    value = compute(first, second);\n+    value = compute(second, first);\n";
            diff += "-    return value + offset * 2;\n+    return value + offset * 3;\n";
        }
    }
    return diff;
}

// What the records of a parse hold beside the text they share weighs a fraction of it: a large
// diff of short lines stays well within twice its size.
TEST(DiffParser, RecordsOfShortLinesWeighLittleBesideTheirText)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own accounts";
#endif
    const QByteArray diff = shortLinePatch(1000);
    const size_t before = heapInUse();
    const QList<DiffFile> files = DiffParser::parse(diff);
    const double held = double(heapInUse() - before);
    qint64 lines = 0;
    for (const DiffFile &file : files)
        lines += file.lineCount;
    ASSERT_EQ(lines, 1000 * 8 * 20);
    EXPECT_LE(held / double(lines), 16.0);
    EXPECT_LE(held / double(diff.size()), 0.42);
}

}
