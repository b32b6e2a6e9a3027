/*
 * Checks the diff records themselves: line kinds and numbers, equality and hashing of files, the
 * packed list of lines, and what a file derives from its paths. Records are made by hand where one
 * field matters and parsed from tiny diffs where text counts, because a line's text exists only
 * together with its file's bytes.
 */
#include "difffile.h"
#include "diffparser.h"
#include "diffprinters.h"

#include <QSet>

#include <gtest/gtest.h>

#include <limits>

using Kind = DiffLine::Kind;

TEST(DiffLineKind, RawValues)
{
    EXPECT_EQ(fromRawValue<Kind>(quint8(0)), Kind::context);
    EXPECT_EQ(fromRawValue<Kind>(quint8(1)), Kind::addition);
    EXPECT_EQ(fromRawValue<Kind>(quint8(2)), Kind::deletion);
    EXPECT_EQ(fromRawValue<Kind>(quint8(3)), Kind::meta);
    // The first value past the last kind gives nullopt, so a stray number does not turn into an
    // enum value without a name.
    EXPECT_EQ(fromRawValue<Kind>(quint8(4)), std::nullopt);
    EXPECT_EQ(fromRawValue<Kind>(quint8(255)), std::nullopt);
    EXPECT_EQ(rawValue(Kind::deletion), 2);
}

TEST(DiffLine, NumberOnEachSide)
{
    const DiffLine context { Kind::context, 4, 7 };
    const DiffLine addition { Kind::addition, std::nullopt, 8 };
    const DiffLine deletion { Kind::deletion, 5, std::nullopt };
    const DiffLine meta { Kind::meta, std::nullopt, std::nullopt };
    // Left reads the old number and right the new one; a side on which the line does not exist
    // gives nullopt.
    EXPECT_EQ(context.number(DiffSide::left), 4);
    EXPECT_EQ(context.number(DiffSide::right), 7);
    EXPECT_EQ(addition.number(DiffSide::left), std::nullopt);
    EXPECT_EQ(addition.number(DiffSide::right), 8);
    EXPECT_EQ(deletion.number(DiffSide::left), 5);
    EXPECT_EQ(deletion.number(DiffSide::right), std::nullopt);
    EXPECT_EQ(meta.number(DiffSide::left), std::nullopt);
    EXPECT_EQ(meta.number(DiffSide::right), std::nullopt);
}

TEST(DiffFile, FreshFromHeader)
{
    // Only the two paths come from the header line. The other fields keep the defaults checked
    // below until later lines of a diff are read.
    const DiffFile file = DiffFile::fromGitHeader(u"diff --git a/src/x.c b/src/y.c");
    EXPECT_EQ(file.oldPath, QStringLiteral("src/x.c"));
    EXPECT_EQ(file.newPath, QStringLiteral("src/y.c"));
    EXPECT_EQ(file.status, DiffFile::Status::modified);
    EXPECT_FALSE(file.isBinary);
    EXPECT_TRUE(file.hunks.isEmpty());
    EXPECT_EQ(file.additions, 0);
    EXPECT_EQ(file.deletions, 0);
    EXPECT_EQ(file.lineCount, 0);
    // The header alone does not fill path, though files that come from the parser have it set.
    EXPECT_TRUE(file.path.isEmpty());
}

TEST(DiffFile, EqualityAndHashCoverEveryField)
{
    const DiffFile file = DiffParser::parse("diff --git a/f b/f\n@@ -0,0 +1 @@\n+a\n")[0];

    DiffFile same = file;
    EXPECT_EQ(same, file);
    EXPECT_EQ(qHash(same), qHash(file));

    // One differing counter is enough to make files unequal, even though their lines are the same.
    DiffFile otherCount = file;
    otherCount.lineCount = 2;
    EXPECT_NE(otherCount, file);

    DiffFile otherLine = file;
    // Changed as a copy and put back with replace(). The addition had no old number, so setting it
    // to 0 also shows that a missing number and 0 are different.
    DiffLine line = otherLine.hunks[0].lines[0];
    line.oldLine = 0;
    otherLine.hunks[0].lines.replace(0, line);
    EXPECT_NE(otherLine, file);
    EXPECT_NE(qHash(otherLine), qHash(file));

    // same equals file and collapses into it, while otherCount stays: three entries give two.
    EXPECT_EQ(QSet<DiffFile>({ file, same, otherCount }).size(), 2);
    EXPECT_EQ(file.id(), QStringLiteral("f"));
}

TEST(DiffFile, LinesCompareByTextNotByWhereItLies)
{
    // The reference for both comparisons: one record has the same text at another place, the other
    // has different text at the same place.
    const DiffFile file = DiffParser::parse("diff --git a/f b/f\n@@ -0,0 +1 @@\n+a\n")[0];
    // The same file after a longer header: its text lies elsewhere in other bytes.
    const DiffFile moved = DiffParser::parse("diff --git a/f b/f\nindex 1..2\n@@ -0,0 +1 @@\n+a\n")[0];
    const DiffFile otherText = DiffParser::parse("diff --git a/f b/f\n@@ -0,0 +1 @@\n+b\n")[0];
    // The extra "index" line is 11 bytes long with its newline, so the offsets differ by 11 while
    // the text is the same. Equal files must also hash alike, or a QSet would keep both.
    EXPECT_EQ(moved, file);
    EXPECT_EQ(qHash(moved), qHash(file));
    EXPECT_NE(otherText, file);
    EXPECT_NE(qHash(otherText), qHash(file));
}

TEST(DiffFile, HunkHeadersCompareByText)
{
    // value(0) copies the file out of the temporary list and gives a default record if there is
    // none.
    const auto file = [](const QByteArray &diff) { return DiffParser::parse(diff).value(0); };
    const DiffFile plain = file("diff --git a/f b/f\n@@ -1 +1 @@ int f()\n-a\n+b\n");
    const DiffFile moved = file("diff --git a/f b/f\nindex 1..2\n@@ -1 +1 @@ int f()\n-a\n+b\n");
    // The numbers in the hunk header are the same; only the section text after them differs, and
    // that must be enough to tell the files apart.
    const DiffFile otherSection = file("diff --git a/f b/f\n@@ -1 +1 @@ int g()\n-a\n+b\n");
    EXPECT_EQ(plain.header(plain.hunks[0]), QStringLiteral("@@ -1 +1 @@ int f()"));
    EXPECT_EQ(moved, plain);
    EXPECT_EQ(qHash(moved), qHash(plain));
    EXPECT_NE(otherSection, plain);
    EXPECT_NE(qHash(otherSection), qHash(plain));
}

TEST(DiffLines, KeepEveryNumberAndPresence)
{
    constexpr qint64 maxInt = std::numeric_limits<qint64>::max();
    // Values chosen at the edges of integer widths: 4294967295 is the largest unsigned 32-bit
    // number and 4294967296 the first beyond it. A negative number, the qint64 maximum and an
    // offset of 2^47 must come back unchanged too, as must the difference between 0 and no number.
    const QList<DiffLine> lines {
        { Kind::context, 0, 0, 0 }, { Kind::addition, std::nullopt, 4294967295, 7 },
        { Kind::deletion, 4294967296, std::nullopt, (qint64(1) << 47) }, { Kind::context, -3, maxInt, 9 },
        { Kind::meta, std::nullopt, std::nullopt, 12 },
        { Kind::addition, 5, 6, 13 }, // a combination only a hand-made line has
    };
    DiffLines packed;
    for (const DiffLine &line : lines)
        packed.append(line);
    EXPECT_EQ(packed.toList(), lines);
    EXPECT_EQ(packed.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(packed.kind(i), lines[i].kind);
    // Puts a line with a negative and a maximal number in the place of one holding only zeros. The
    // new line must fit there, and the line at index 3 must stay as it was.
    packed.replace(0, lines[3]);
    EXPECT_EQ(packed[0], lines[3]);
    EXPECT_EQ(packed[3], lines[3]);
}

TEST(DiffFile, LikelyGenerated)
{
    // Matching is by case. Lock files count by their whole file name, so a directory before it is
    // fine but "my-package-lock.json" is not. The generated directory must have a slash on both
    // sides, which leaves out a path that starts with "generated/".
    const std::pair<const char16_t *, bool> cases[] = {
        { u"go.sum", true },
        { u"a/b/Cargo.lock", true },
        { u"web/package-lock.json", true },
        { u"bun.lock", true },
        { u"go.summary", false },
        { u"my-package-lock.json", false },
        { u"PACKAGE-LOCK.JSON", false },
        { u"dist/app.min.js", true },
        { u"style.min.css", true },
        { u"jquery.min", false },
        { u"app.MIN.js", false },
        { u"tests/x.test.ts.snap", true },
        { u"x.Snap", false },
        { u"api/user.pb.go", true },
        { u"user_pb2.py", true },
        { u"user_pb2.pyi", false },
        { u"src/__generated__/types.ts", true },
        { u"lib/generated/api.ts", true },
        { u"generated/api.ts", false },
        { u"src/Generated/a.ts", false },
        { u"src/generator/x.ts", false },
        { u"", false },
    };
    for (const auto &[path, generated] : cases) {
        // Only path is set, so the answer cannot rest on hunks or on the old and new paths.
        DiffFile file;
        file.path = QString::fromUtf16(path);
        // The path goes into the message because a failure inside the loop would not show which
        // case it was.
        EXPECT_EQ(file.isLikelyGenerated(), generated) << file.path.toStdString();
    }
}

TEST(DiffFile, PathsOfTheHeaderLine)
{
    struct Case
    {
        const char16_t *line;
        const char16_t *oldPath;
        const char16_t *newPath;
    };
    // Without a/ and b/ prefixes the header cannot be split, so both sides get everything after
    // "diff --git ": x y gives "x y" twice. Quotes count only where a path starts with one; those
    // inside a/he said "hi" are ordinary characters.
    const Case cases[] = {
        { u"diff --git a/f b/f", u"f", u"f" },
        { u"diff --git a/sp ace.txt b/sp ace.txt", u"sp ace.txt", u"sp ace.txt" },
        // A path holding " b/" is cut at its first " b/".
        { u"diff --git a/x b/y b/x b/y", u"x", u"y b/x b/y" },
        { u"diff --git x y", u"x y", u"x y" },
        { u"diff --git ", u"", u"" },
        { u"diff --git", u"", u"" },
        // Quoted paths are unescaped, each side on its own.
        { uR"(diff --git "a/caf\303\251.txt" "b/caf\303\251.txt")", u"café.txt", u"café.txt" },
        { uR"(diff --git a/orig.txt "b/c\303\266py.txt")", u"orig.txt", u"cöpy.txt" },
        { uR"(diff --git "a/t\tb" b/plain)", u"t\tb", u"plain" },
        { uR"(diff --git "a/q\"uote" "b/q\"uote")", u"q\"uote", u"q\"uote" },
        // Malformed quoting keeps the whole rest, as for any other header without a/ and b/.
        { uR"(diff --git "a/x\q" "b/x")", uR"("a/x\q" "b/x")", uR"("a/x\q" "b/x")" },
        { uR"(diff --git "a/unclosed b/x)", uR"("a/unclosed b/x)", uR"("a/unclosed b/x)" },
        { uR"(diff --git a/he said "hi" b/he said "hi")", uR"(he said "hi")", uR"(he said "hi")" },
    };
    for (const Case &c : cases) {
        const DiffFile file = DiffFile::fromGitHeader(QStringView(c.line));
        // The header line is added to the message to identify the failing case.
        EXPECT_EQ(file.oldPath, QString::fromUtf16(c.oldPath)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(file.newPath, QString::fromUtf16(c.newPath)) << QString::fromUtf16(c.line).toStdString();
    }
}
