/*
 * Feeds small hand-written git diffs to DiffParser::parse and compares the file records it returns
 * with literal expectations. Most tests build their input with text(), parse it through parsed()
 * and compare hunks as PlainLine values, so that decoded text is compared and not offsets into the
 * diff's bytes. Tests about malformed bytes, shared buffers and large hunks hand a QByteArray to
 * the parser directly, since a QString cannot carry malformed UTF-8. Two parameterized suites hold
 * the tables: one for headers, paths and hunk bodies, one for decoding a single body line.
 */
#include "diffparser.h"
#include "diffprinters.h"
#include "lossyutf8.h"
#include "plainline.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

using Kind = DiffLine::Kind;
using Status = DiffFile::Status;

// The last line gets its ending too: a and b with "\r\n" give "a\r\nb\r\n". Tests of an
// unterminated last line therefore write their input out by hand.
QString text(const QStringList &lines, QStringView end = u"\n")
{
    return lines.join(end) + end;
}

// The encoded bytes are a temporary that is gone when this returns. Callers still decode line
// texts from the result, so the records have to keep the bytes alive themselves.
QList<DiffFile> parsed(QStringView diff)
{
    return DiffParser::parse(diff.toUtf8());
}

// A context line stands on both sides, so it carries both numbers; the two differ as soon as an
// earlier line was added or removed.
PlainLine context(const char16_t *t, qint64 oldLine, qint64 newLine)
{
    return { Kind::context, QString::fromUtf16(t), oldLine, newLine };
}
// The old side has no such line, which is expressed by nullopt and not by 0.
PlainLine addition(const char16_t *t, qint64 newLine)
{
    return { Kind::addition, QString::fromUtf16(t), std::nullopt, newLine };
}
PlainLine deletion(const char16_t *t, qint64 oldLine)
{
    return { Kind::deletion, QString::fromUtf16(t), oldLine, std::nullopt };
}
// A remark has a number on neither side and does not advance the numbers of the lines after it.
PlainLine meta(const char16_t *t)
{
    return { Kind::meta, QString::fromUtf16(t), std::nullopt, std::nullopt };
}

// The lines of every hunk of a file, decoded.
QList<QList<PlainLine>> hunkLines(const DiffFile &file)
{
    QList<QList<PlainLine>> hunks;
    // The file is passed along with the hunk because a line holds only an offset; its text is read
    // from the file's bytes.
    for (const DiffHunk &hunk : file.hunks)
        hunks.append(plainLines(file, hunk));
    return hunks;
}

const QStringList workedExample {
    QStringLiteral("diff --git a/f b/f"),
    QStringLiteral("index 1..2 100644"),
    QStringLiteral("--- a/f"),
    QStringLiteral("+++ b/f"),
    QStringLiteral("@@ -1,2 +1,2 @@"),
    QStringLiteral(" x"),
    QStringLiteral("-y"),
    QStringLiteral("+z"),
};

}

TEST(DiffParser, WorkedExampleWithLfAndCrLf)
{
    // With "\r\n" the return belongs to the line ending, so the same expectations on paths, header
    // and line texts must hold for both runs.
    for (QStringView end : { u"\n", u"\r\n" }) {
        const QList<DiffFile> files = parsed(text(workedExample, end));
        ASSERT_EQ(files.size(), 1);
        const DiffFile &file = files[0];
        EXPECT_EQ(file.oldPath, QStringLiteral("f"));
        EXPECT_EQ(file.newPath, QStringLiteral("f"));
        EXPECT_EQ(file.path, QStringLiteral("f"));
        EXPECT_EQ(file.status, Status::modified);
        EXPECT_FALSE(file.isBinary);
        ASSERT_EQ(file.hunks.size(), 1);
        const DiffHunk &hunk = file.hunks[0];
        EXPECT_EQ(file.header(hunk), QStringLiteral("@@ -1,2 +1,2 @@"));
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the commas inside the braces.
        EXPECT_EQ((std::array { hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount }),
            (std::array<qint64, 4> { 1, 2, 1, 2 }));
        EXPECT_EQ(
            plainLines(file, hunk), (QList<PlainLine> { context(u"x", 1, 1), deletion(u"y", 2), addition(u"z", 2) }));
        EXPECT_EQ(file.additions, 1);
        EXPECT_EQ(file.deletions, 1);
        // Counts the body lines, the context line included, but not the "@@" header.
        EXPECT_EQ(file.lineCount, 3);
    }
    // The second input has one more byte for each line, so its texts lie at other offsets. The
    // lists are equal only because records compare by what they say and not by where it lies.
    EXPECT_EQ(parsed(text(workedExample)), parsed(text(workedExample, u"\r\n")));
}

TEST(DiffParser, NoFilesWithoutGitHeader)
{
    EXPECT_TRUE(parsed(u"").isEmpty());
    EXPECT_TRUE(parsed(u"\n\n").isEmpty());
    // A plain unified diff without its "diff --git" line opens no file, so its paths and its hunk
    // have nothing to belong to and are dropped.
    EXPECT_TRUE(parsed(text({ QStringLiteral("--- a/f"), QStringLiteral("+++ b/f"), QStringLiteral("@@ -1 +1 @@"),
                           QStringLiteral("-a"), QStringLiteral("+b") }))
                    .isEmpty());
}

TEST(DiffParser, HunkNumbering)
{
    const QList<DiffFile> files = parsed(text({ QStringLiteral("diff --git a/n b/n"),
        QStringLiteral("@@ -0,0 +1,2 @@ struct Section {"), QStringLiteral("+one"), QStringLiteral("+two") }));
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(files[0].hunks.size(), 1);
    const DiffHunk &hunk = files[0].hunks[0];
    // The section text after the second "@@" stays part of the header.
    EXPECT_EQ(files[0].header(hunk), QStringLiteral("@@ -0,0 +1,2 @@ struct Section {"));
    EXPECT_EQ(plainLines(files[0], hunk), (QList<PlainLine> { addition(u"one", 1), addition(u"two", 2) }));
}

// Each case is one file's text after its "diff --git" line; the expectation is on that file.
struct FileCase
{
    // Also serves as the last part of the test's name, so it must be unique within the suite and
    // free of spaces and dashes.
    const char *name;
    // The whole diff, with the "diff --git" line as its first entry. A QString() entry stands for
    // an empty line.
    QStringList lines;
    // Starts as the header's old path and is replaced by a later "rename from" or "---" line, the
    // last one winning: after "rename from a", the line "--- a/other" gives other. The a/ is
    // stripped on "---" lines, while rename paths are taken without a prefix.
    QString oldPath;
    // Replaced in the same way by "rename to" and "+++" lines. Only the b/ prefix is cut here, so
    // c/x stays whole.
    QString newPath;
    // The new path, except when that is /dev/null: a deleted file goes by its old path.
    QString path;
    // Starts as modified. A "new file mode" line makes it added, a rename line after that makes it
    // renamed, and a new path of /dev/null makes it deleted even after a rename line.
    Status status;
    // Set by a "Binary files" line as well as by "GIT binary patch". Neither changes the status,
    // and the encoded patch data gives no hunks.
    bool isBinary;
    // One inner list for each hunk, so an empty outer list expects no hunk at all. A hunk whose
    // header cannot be read appears nowhere in it, and neither do its lines.
    QList<QList<PlainLine>> hunkLines;
};

// Names the case in test output.
void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << c.name;
}

// Has no state of its own; it only ties the test body below to its table of cases.
class ParserFileCases : public testing::TestWithParam<FileCase>
{
};

TEST_P(ParserFileCases, Records)
{
    const FileCase &c = GetParam();
    const QList<DiffFile> files = parsed(text(c.lines));
    // Asserted and not merely expected, because the access to files[0] below needs the element.
    ASSERT_EQ(files.size(), 1);
    const DiffFile &file = files[0];
    EXPECT_EQ(file.oldPath, c.oldPath);
    EXPECT_EQ(file.newPath, c.newPath);
    EXPECT_EQ(file.path, c.path);
    EXPECT_EQ(file.status, c.status);
    EXPECT_EQ(file.isBinary, c.isBinary);
    EXPECT_EQ(hunkLines(file), c.hunkLines);
    // Each hunk's list is made once at its final size.
    for (const DiffHunk &hunk : file.hunks)
        EXPECT_EQ(hunk.lines.capacity(), hunk.lines.size());
}

INSTANTIATE_TEST_SUITE_P(DiffParser, ParserFileCases,
    testing::Values(FileCase { "RemarkAfterLastLine",
                        { QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -1 +1 @@"), QStringLiteral("-a"),
                            QStringLiteral("+b"), QStringLiteral("\\ No newline at end of file") },
                        QStringLiteral("f"), QStringLiteral("f"), QStringLiteral("f"), Status::modified, false,
                        { { deletion(u"a", 1), addition(u"b", 1), meta(u"No newline at end of file") } } },
        FileCase { "RemarkInTheMiddleChangesNoCount",
            { QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -1 +1 @@"), QStringLiteral("-a"),
                QStringLiteral("\\   No newline at end of file"), QStringLiteral("+b"),
                QStringLiteral("\\No newline") },
            QStringLiteral("f"), QStringLiteral("f"), QStringLiteral("f"), Status::modified, false,
            { { deletion(u"a", 1), meta(u"No newline at end of file"), addition(u"b", 1), meta(u"No newline") } } },
        FileCase { "EmptyLineInsideHunkIsContext",
            { QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -3,3 +3,3 @@"), QStringLiteral(" a"), QString(),
                QStringLiteral(" c") },
            QStringLiteral("f"), QStringLiteral("f"), QStringLiteral("f"), Status::modified, false,
            { { context(u"a", 3, 3), context(u"", 4, 4), context(u"c", 5, 5) } } },
        FileCase { "UnparsableHeaderDropsItsBody",
            { QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -a,1 +7,2 @@"), QStringLiteral(" a"),
                QStringLiteral("+b"), QStringLiteral("@@ -0,0 +1 @@"), QStringLiteral("+c") },
            QStringLiteral("f"), QStringLiteral("f"), QStringLiteral("f"), Status::modified, false,
            { { addition(u"c", 1) } } },
        FileCase { "UnexpectedMarkerEndsTheBody",
            { QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -1,3 +1,3 @@"), QStringLiteral(" a"),
                QStringLiteral("plain"), QStringLiteral(" b"), QStringLiteral("+++ b/g") },
            QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("g"), Status::modified, false,
            { { context(u"a", 1, 1) } } },
        FileCase { "MoreLinesThanAnnouncedKeepGoingWhileOneSideExpects",
            { QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -1,1 +1,2 @@"), QStringLiteral("-a"),
                QStringLiteral("-b"), QStringLiteral("+c"), QStringLiteral("+d"), QStringLiteral("-e") },
            QStringLiteral("f"), QStringLiteral("f"), QStringLiteral("f"), Status::modified, false,
            { { deletion(u"a", 1), deletion(u"b", 2), addition(u"c", 1), addition(u"d", 2) } } },
        FileCase { "DeletedFile",
            { QStringLiteral("diff --git a/gone.txt b/gone.txt"), QStringLiteral("deleted file mode 100644"),
                QStringLiteral("--- a/gone.txt"), QStringLiteral("+++ /dev/null"), QStringLiteral("@@ -1 +0,0 @@"),
                QStringLiteral("-bye") },
            QStringLiteral("gone.txt"), QStringLiteral("/dev/null"), QStringLiteral("gone.txt"), Status::deleted, false,
            { { deletion(u"bye", 1) } } },
        FileCase { "AddedFile",
            { QStringLiteral("diff --git a/new.txt b/new.txt"), QStringLiteral("new file mode 100644"),
                QStringLiteral("--- /dev/null"), QStringLiteral("+++ b/new.txt"), QStringLiteral("@@ -0,0 +1 @@"),
                QStringLiteral("+hi") },
            QStringLiteral("/dev/null"), QStringLiteral("new.txt"), QStringLiteral("new.txt"), Status::added, false,
            { { addition(u"hi", 1) } } },
        FileCase { "RenameWithoutChange",
            { QStringLiteral("diff --git a/old.txt b/new.txt"), QStringLiteral("similarity index 100%"),
                QStringLiteral("rename from old dir/old.txt"), QStringLiteral("rename to new dir/new.txt") },
            QStringLiteral("old dir/old.txt"), QStringLiteral("new dir/new.txt"), QStringLiteral("new dir/new.txt"),
            Status::renamed, false, {} },
        FileCase { "QuotedRenameIsUnescaped",
            { QStringLiteral(R"(diff --git "a/caf\303\251" "b/t\303\251")"), QStringLiteral("similarity index 100%"),
                QStringLiteral(R"(rename from "caf\303\251")"), QStringLiteral(R"(rename to "t\303\251\tx")") },
            QStringLiteral("café"), QStringLiteral("té\tx"), QStringLiteral("té\tx"), Status::renamed, false, {} },
        FileCase { "BinaryKeepsItsStatus",
            { QStringLiteral("diff --git a/i.png b/i.png"), QStringLiteral("index 1..2 100644"),
                QStringLiteral("Binary files a/i.png and b/i.png differ") },
            QStringLiteral("i.png"), QStringLiteral("i.png"), QStringLiteral("i.png"), Status::modified, true, {} },
        FileCase { "GitBinaryPatchOfNewFile",
            { QStringLiteral("diff --git a/i.bin b/i.bin"), QStringLiteral("new file mode 100644"),
                QStringLiteral("GIT binary patch"), QStringLiteral("literal 5"), QStringLiteral("McmZQzWMyZS00Xf="),
                QString(), QStringLiteral("literal 0"), QStringLiteral("HcmV?d00001"), QString() },
            QStringLiteral("i.bin"), QStringLiteral("i.bin"), QStringLiteral("i.bin"), Status::added, true, {} },
        FileCase { "PathWithTimeStamp",
            { QStringLiteral("diff --git a/x b/x"), QStringLiteral("--- a/dir/file.txt\t2024-01-01 10:00:00"),
                QStringLiteral("+++ \t\tb/dir/file.txt\t2024-01-01 10:00:00") },
            QStringLiteral("dir/file.txt"), QStringLiteral("dir/file.txt"), QStringLiteral("dir/file.txt"),
            Status::modified, false, {} },
        FileCase { "QuotedPathsOnMinusPlusLines",
            { QStringLiteral("diff --git a/x b/x"), QStringLiteral(R"(--- "a/sp ace")"),
                QStringLiteral(R"(+++ "b/\303\274n\303\257 c\303\266d\303\251.txt")"
                               "\t") },
            QStringLiteral("sp ace"), QStringLiteral("ünï cödé.txt"), QStringLiteral("ünï cödé.txt"), Status::modified,
            false, {} },
        FileCase { "MalformedQuotingOnlyLosesTheQuotes",
            { QStringLiteral("diff --git a/x b/x"), QStringLiteral(R"(+++ "b/bad\q")") }, QStringLiteral("x"),
            QStringLiteral(R"(bad\q)"), QStringLiteral(R"(bad\q)"), Status::modified, false, {} },
        FileCase { "ForeignPrefixAndBadQuotingStay",
            { QStringLiteral("diff --git a/x b/x"), QStringLiteral("rename from \"unterminated"),
                QStringLiteral("+++ c/x") },
            QStringLiteral("\"unterminated"), QStringLiteral("c/x"), QStringLiteral("c/x"), Status::renamed, false,
            {} },
        FileCase { "EmptyAndTabOnlyPaths",
            { QStringLiteral("diff --git a/x b/x"), QStringLiteral("--- \t\t"), QStringLiteral("+++ ") },
            QStringLiteral("\t\t"), QString(), QString(), Status::modified, false, {} },
        FileCase { "UnprefixedHeaderUntilMinusPlusLines",
            { QStringLiteral(R"(diff --git "x y" "z w")"), QStringLiteral("old mode 100644"),
                QStringLiteral("new mode 100755") },
            QStringLiteral("x y"), QStringLiteral("z w"), QStringLiteral("z w"), Status::modified, false, {} },
        FileCase { "MinusLineAfterRenameWins",
            { QStringLiteral("diff --git a/a b/b"), QStringLiteral("rename from a"), QStringLiteral("rename to b"),
                QStringLiteral("--- a/other"), QStringLiteral("+++ b/b") },
            QStringLiteral("other"), QStringLiteral("b"), QStringLiteral("b"), Status::renamed, false, {} },
        FileCase { "NewFileThenRenameIsRenamed",
            { QStringLiteral("diff --git a/a b/b"), QStringLiteral("new file mode 100644"),
                QStringLiteral("rename to b") },
            QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), Status::renamed, false, {} },
        FileCase { "DevNullWinsOverRename",
            { QStringLiteral("diff --git a/a b/b"), QStringLiteral("rename from a"), QStringLiteral("+++ /dev/null") },
            QStringLiteral("a"), QStringLiteral("/dev/null"), QStringLiteral("a"), Status::deleted, false, {} },
        FileCase { "StrayRemarkWithoutHunkIsIgnored",
            { QStringLiteral("diff --git a/a b/a"), QStringLiteral("\\ No newline at end of file") },
            QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"), Status::modified, false, {} }),
    [](const testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

// Mail headers, path lines and even a complete hunk header before the first "diff --git" line must
// leave no trace in the file that follows.
TEST(DiffParser, HeaderLinesOutsideAFileAreIgnored)
{
    const QList<DiffFile> files
        = parsed(text({ QStringLiteral("From 123 Mon Sep 17 00:00:00 2001"), QStringLiteral("+++ b/x"),
            QStringLiteral("@@ -1 +1 @@"), QStringLiteral("-a"), QStringLiteral("diff --git a/y b/y") }));
    ASSERT_EQ(files.size(), 1);
    // There is no "+++" line after the header, so this path comes from the "diff --git" line
    // alone; the earlier "+++ b/x" must not show through.
    EXPECT_EQ(files[0].path, QStringLiteral("y"));
    EXPECT_TRUE(files[0].hunks.isEmpty());
}

TEST(DiffParser, ShortHunkEndsAtNextFile)
{
    // The first hunk announces two old and three new lines but brings x and y, which leaves one of
    // each outstanding. The next "diff --git" line must still open a new file and not be swallowed
    // as body.
    const QList<DiffFile> files = parsed(text({
        QStringLiteral("diff --git a/a b/a"),
        QStringLiteral("@@ -1,2 +1,3 @@"),
        QStringLiteral(" x"),
        QStringLiteral("+y"),
        QStringLiteral("diff --git a/b b/b"),
        QStringLiteral("diff --git a/c b/c"),
        QStringLiteral("@@ -1 +1 @@"),
        QStringLiteral("-p"),
        QStringLiteral("+q"),
    }));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].hunks.size(), 1);
    EXPECT_EQ(hunkLines(files[0]), (QList<QList<PlainLine>> { { context(u"x", 1, 1), addition(u"y", 2) } }));
    // Counts the lines that came, not those the header announced.
    EXPECT_EQ(files[0].lineCount, 2);
    // A file followed directly by another header is kept as a record, with its path but no hunks.
    EXPECT_TRUE(files[1].hunks.isEmpty());
    EXPECT_EQ(files[1].path, QStringLiteral("b"));
    EXPECT_EQ(hunkLines(files[2]), (QList<QList<PlainLine>> { { deletion(u"p", 1), addition(u"q", 1) } }));
    EXPECT_EQ(files[2].additions, 1);
    EXPECT_EQ(files[2].deletions, 1);
}

TEST(DiffParser, CountsOverAllHunks)
{
    // A count left out of a hunk header means one. In the second hunk, k fills the old side and
    // the first of two new lines, and l fills the other.
    const QList<DiffFile> files = parsed(text({
        QStringLiteral("diff --git a/a b/a"),
        QStringLiteral("@@ -1,2 +1 @@"),
        QStringLiteral("-x"),
        QStringLiteral("-y"),
        QStringLiteral("+z"),
        QStringLiteral("\\ No newline at end of file"),
        QStringLiteral("@@ -10 +10,2 @@"),
        QStringLiteral(" k"),
        QStringLiteral("+l"),
    }));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].hunks.size(), 2);
    EXPECT_EQ(files[0].additions, 2);
    EXPECT_EQ(files[0].deletions, 2);
    // The remark is a line of its own here but neither an addition nor a deletion: three changes
    // and a remark in the first hunk plus two lines in the second make 6.
    EXPECT_EQ(files[0].lineCount, 6);
}

TEST(DiffParser, LineNumbersStopAtTheEdgeOfTheIntegerRange)
{
    // Signed overflow is undefined in C++, so the parser must hold a number at this value and not
    // step past it.
    constexpr qint64 maxInt = std::numeric_limits<qint64>::max();
    // The old side starts one below the maximum and expects three lines. The new side starts at
    // the maximum, and its count is the lowest qint64, which leaves no new lines to expect and no
    // room to count down further.
    const QList<DiffFile> files = parsed(text({
        QStringLiteral("diff --git a/a b/a"),
        QStringLiteral("@@ -9223372036854775806,3 +9223372036854775807,-9223372036854775808 @@"),
        QStringLiteral(" x"),
        QStringLiteral(" y"),
        QStringLiteral("-z"),
        QStringLiteral("-after"),
    }));
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(files[0].hunks.size(), 1);
    // Old numbers run max - 1, max and then stay at max, while the new number stays at max from
    // the first line on. The three old lines are then used up, and with a negative new count
    // nothing more is expected, so "-after" is not in the hunk.
    EXPECT_EQ(hunkLines(files[0]),
        (QList<QList<PlainLine>> {
            { context(u"x", maxInt - 1, maxInt), context(u"y", maxInt, maxInt), deletion(u"z", maxInt) } }));
}

TEST(DiffParser, BadInputGivesRecordsNotCrashes)
{
    // 1 << 20 is 1,048,576 characters, all in one line.
    const QString megabyteLine(1 << 20, u'x');
    // The checks below pick entries 4 and 8 by index, so new inputs belong at the end.
    // QStringLiteral takes its length from the array, so the NULs inside entry 4 do not cut it
    // short. Entry 3 announces a billion lines on each side and brings two: a header's count does
    // not tell how many lines come.
    const QStringList inputs {
        QStringLiteral("diff --git"),
        QStringLiteral("diff --git a/x b/x\n@@"),
        QStringLiteral("diff --git a/x b/x\n@@ -1,5 +1,5 @@\n a"),
        QStringLiteral("diff --git a/x b/x\n@@ -1,1000000000 +1,1000000000 @@\n-a\n+b\n"),
        QStringLiteral("diff --git a/x b/x\n@@ -1 +1 @@\n\0-a\n+\0b\n"),
        QStringLiteral("diff --git a/\uFFFD b/\uFFFD\n@@ -1 +1 @@\n-\uFFFD\uFFFD\n+\uFFFD\n"),
        QStringLiteral("diff --git \"a/\\303\" \"b/\\303\"\n--- \"\n+++ \"\"\nrename from \"\\\n"),
        QStringLiteral("\r\r\n\n\r"),
        QStringLiteral("diff --git a/x b/x\n@@ -1 +1 @@\n-") + megabyteLine + QStringLiteral("\n+") + megabyteLine,
        megabyteLine,
    };
    for (const QString &input : inputs) {
        const QList<DiffFile> files = parsed(input);
        for (const DiffFile &file : files) {
            // Whatever the input, a file's lineCount must equal the sum of its hunks' list sizes.
            // Inputs that yield no file only have to get through the parser.
            qint64 lines = 0;
            for (const DiffHunk &hunk : file.hunks)
                lines += hunk.lines.size();
            EXPECT_EQ(lines, file.lineCount);
        }
    }
    const QList<DiffFile> nul = parsed(inputs[4]);
    ASSERT_EQ(nul.size(), 1);
    EXPECT_EQ(nul[0].hunks[0].lines.size(), 0); // a NUL is no marker: the body ends at once
    const QList<DiffFile> longLines = parsed(inputs[8]);
    ASSERT_EQ(longLines.size(), 1);
    EXPECT_EQ(longLines[0].text(longLines[0].hunks[0].lines[1]).size(), 1 << 20);
}

// One body line as bytes, which need not be UTF-8, and the line the parser gives.
struct LineBytesCase
{
    const char *name;
    // Starts with the marker and has no newline, which the test adds. Bodies with a NUL need the
    // QByteArray constructor that takes a length, as the one for plain C strings stops at the NUL.
    QByteArray body;
    Kind kind;
    // Each malformed piece appears here as U+FFFD. The marker is not part of the text.
    std::u16string text;
};

void PrintTo(const LineBytesCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParserLineBytes : public testing::TestWithParam<LineBytesCase>
{
};

TEST_P(ParserLineBytes, DecodedText)
{
    const LineBytesCase &c = GetParam();
    // One line is announced on each side whatever the body is, so an addition, a deletion or a
    // context line is each accepted as the first line. The hunk may stay short, as the input ends
    // there.
    const QByteArray diff = "diff --git a/f b/f\n@@ -1,1 +1,1 @@\n" + c.body + "\n";
    const QList<DiffFile> files = DiffParser::parse(diff);
    // It must make no difference whether the bytes are repaired before parsing or handed over as
    // they are.
    EXPECT_EQ(files, DiffParser::parse(LossyUtf8::repaired(diff)));
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(files[0].hunks.size(), 1);
    const DiffHunk &hunk = files[0].hunks[0];
    // Guards the access to the first line; without it an empty hunk would be read out of range.
    ASSERT_GE(hunk.lines.size(), 1);
    const DiffLine line = hunk.lines[0];
    EXPECT_EQ(line.kind, c.kind);
    // Not fromStdU16String, which drops a leading byte-order mark.
    const QString expected(reinterpret_cast<const QChar *>(c.text.data()), qsizetype(c.text.size()));
    EXPECT_EQ(files[0].text(line), expected);
    // The bytes are those after repair: a stray 0xff comes back as the three bytes of U+FFFD in
    // UTF-8.
    EXPECT_EQ(files[0].textBytes(line), expected.toUtf8());
}

// A sequence cut off after a valid beginning gives one replacement, as with the two bytes e2 82.
// Bytes that cannot begin or continue a sequence give one each: three for an encoded surrogate,
// two for an overlong form. One return before the newline is dropped, so "x\r\r" keeps one, and a
// line of only "\r" counts as an empty context line. A remark also loses the spaces after its
// backslash. Some literals are split in two because a hex escape would otherwise take the
// following b as another digit.
INSTANTIATE_TEST_SUITE_P(DiffParser, ParserLineBytes,
    testing::Values(LineBytesCase { "WellFormed", "+caf\xc3\xa9 \xf0\x9f\x94\x91", Kind::addition, u"café 🔑" },
        LineBytesCase { "StrayByte",
            "+a\xff"
            "b",
            Kind::addition, u"a\ufffdb" },
        LineBytesCase { "CutSequenceIsOneReplacement", "-x\xe2\x82", Kind::deletion, u"x\ufffd" },
        LineBytesCase { "SurrogateIsThreeReplacements", "+\xed\xa0\x80", Kind::addition, u"\ufffd\ufffd\ufffd" },
        LineBytesCase { "OverlongForm", " \xc0\xaf", Kind::context, u"\ufffd\ufffd" },
        LineBytesCase { "ByteOrderMarkStays",
            "+\xef\xbb\xbf"
            "bom",
            Kind::addition, u"\ufeffbom" },
        LineBytesCase { "CrLfLosesItsReturn", "-x\r", Kind::deletion, u"x" },
        LineBytesCase { "OnlyOneReturnGoes", "+x\r\r", Kind::addition, u"x\r" },
        LineBytesCase { "ReturnInside", "+a\rb", Kind::addition, u"a\rb" },
        LineBytesCase { "EmptyCrLfLineIsContext", "\r", Kind::context, u"" },
        LineBytesCase { "MarkerOnlyCrLf", " \r", Kind::context, u"" },
        LineBytesCase { "NulInside", QByteArray("+a\0b", 4), Kind::addition, std::u16string(u"a\0b", 3) },
        LineBytesCase { "NulOnly", QByteArray("-\0", 2), Kind::deletion, std::u16string(u"\0", 1) },
        LineBytesCase { "RemarkWithBadByteAndCrLf", "\\  \xfeNo newline\r", Kind::meta, u"\ufffdNo newline" },
        LineBytesCase { "RemarkOfSpacesOnly", "\\   \r", Kind::meta, u"" }),
    [](const testing::TestParamInfo<LineBytesCase> &info) { return std::string(info.param.name); });

TEST(DiffParser, WellFormedBytesAreSharedAndOthersRepairedWherever)
{
    const QByteArray wellFormed = "diff --git a/f b/f\n@@ -1 +1 @@\n-caf\xc3\xa9\n+cafe\n";
    // isSharedWith asks whether both arrays use the same storage, so equal but copied bytes would
    // fail. Well-formed input must not be copied.
    for (const DiffFile &file : DiffParser::parse(wellFormed))
        EXPECT_TRUE(file.bytes().isSharedWith(wellFormed));

    // A stray byte in the last file's path: every file, the first too, holds the repaired bytes.
    const QByteArray stray = wellFormed + "diff --git a/g\xff b/g\xff\n@@ -0,0 +1 @@\n+x";
    // The repair turns each 0xff into three bytes and so moves what follows. Offsets fit only the
    // repaired array, which is why the files may not differ in the bytes they hold.
    const QList<DiffFile> files = DiffParser::parse(stray);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[1].path, QStringLiteral("g\ufffd"));
    // The first file lies wholly before the stray byte, and its text must still decode as before.
    EXPECT_EQ(files[0].text(files[0].hunks[0].lines[0]), QStringLiteral("caf\u00e9"));
    for (const DiffFile &file : files)
        EXPECT_EQ(file.bytes(), LossyUtf8::repaired(stray));
}

TEST(DiffParser, HunkListsAreMadeAtTheirSize)
{
    // Remarks after the body, with ignored lines between, still belong to the hunk.
    const QList<DiffFile> files = parsed(text({ QStringLiteral("diff --git a/f b/f"), QStringLiteral("@@ -1,2 +1,2 @@"),
        QStringLiteral(" a"), QStringLiteral("-b"), QStringLiteral("+c"), QStringLiteral("index 1..2"),
        QStringLiteral("\\ No newline at end of file"), QStringLiteral("@@ -9 +9 @@"), QStringLiteral("plain") }));
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(files[0].hunks.size(), 2);
    // The three body lines complete both counts; the "index" line is then skipped and the remark
    // is added as the fourth line.
    EXPECT_EQ(files[0].hunks[0].lines.size(), 4);
    // "plain" has no marker and ends the body at once. The hunk itself is kept, with an empty list
    // that has no spare room either.
    EXPECT_EQ(files[0].hunks[1].lines.size(), 0);
    for (const DiffHunk &hunk : files[0].hunks)
        EXPECT_EQ(hunk.lines.capacity(), hunk.lines.size());
}

TEST(DiffParser, AHunkOfAWholeLargeFileKeepsEveryLine)
{
    // 300,000 lines take megabytes of records, which are made apart from small hunks' lists.
    constexpr qsizetype lines = 300000;
    QByteArray diff = "diff --git a/big b/big\nnew file mode 100644\n@@ -0,0 +1,300000 @@\n";
    // The text of each line is its own line number, so a lost or shifted line shows up in the
    // samples checked below.
    for (qsizetype i = 1; i <= lines; ++i)
        diff += '+' + QByteArray::number(i) + '\n';
    // A second file after the large one shows that parsing goes on properly with a small hunk.
    diff += "diff --git a/small b/small\n@@ -4,2 +4,2 @@\n-x\n+y\n z\n";
    const QList<DiffFile> files = DiffParser::parse(diff);
    ASSERT_EQ(files.size(), 2);
    const DiffLines &big = files[0].hunks.at(0).lines;
    ASSERT_EQ(big.size(), lines);
    EXPECT_EQ(big.capacity(), lines);
    EXPECT_EQ(files[0].additions, lines);
    for (const qsizetype i : { qsizetype(0), lines / 2, lines - 1 }) {
        EXPECT_EQ(big[i].kind, DiffLine::Kind::addition);
        EXPECT_EQ(big[i].oldLine, std::nullopt);
        EXPECT_EQ(big[i].newLine, i + 1);
        EXPECT_EQ(files[0].text(big[i]), QString::number(i + 1));
    }
    const DiffLines &small = files[1].hunks.at(0).lines;
    ASSERT_EQ(small.size(), 3);
    EXPECT_EQ(small[2], (DiffLine { DiffLine::Kind::context, 5, 5, small[2].textOffset }));
    EXPECT_EQ(files[1].text(small[2]), QStringLiteral("z"));
}

TEST(DiffParser, AHunkWithSomeContextIsReadIntoTheRoomItsHeaderAnnounced)
{
    // The header counts the 20 context lines on both sides: the room it announces is 20 lines
    // more than come.
    QByteArray diff = "diff --git a/f b/f\n@@ -1,20 +1,3020 @@\n";
    // Ten context lines, then 3000 additions, then ten more context lines: 20 old and 3020 new
    // lines, as announced.
    for (int i = 1; i <= 10; ++i)
        diff += " c" + QByteArray::number(i) + '\n';
    for (int i = 1; i <= 3000; ++i)
        diff += "+a" + QByteArray::number(i) + '\n';
    for (int i = 11; i <= 20; ++i)
        diff += " c" + QByteArray::number(i) + '\n';
    const QList<DiffFile> files = DiffParser::parse(diff);
    ASSERT_EQ(files.size(), 1);
    const DiffLines &lines = files[0].hunks.at(0).lines;
    ASSERT_EQ(lines.size(), 3020);
    // The header's counts add up to 3040, while 3020 lines come. The bound allows 3020 / 16 = 188
    // unused places, so the 20 left over may stay, but a list grown by doubling would most likely
    // fail.
    EXPECT_LE(lines.capacity() - lines.size(), lines.size() / 16);
    EXPECT_EQ(lines[9], (DiffLine { DiffLine::Kind::context, 10, 10, lines[9].textOffset }));
    EXPECT_EQ(lines[10], (DiffLine { DiffLine::Kind::addition, std::nullopt, 11, lines[10].textOffset }));
    EXPECT_EQ(lines[3019], (DiffLine { DiffLine::Kind::context, 20, 3020, lines[3019].textOffset }));
    EXPECT_EQ(files[0].text(lines[3019]), QStringLiteral("c20"));
    EXPECT_EQ(files[0].additions, 3000);
}
