/*
 * Feeds small unified diffs, review threads and drafts to DiffController and checks the flat row
 * list it builds, the pixel geometry over those rows, and how long lines wrap. Diffs come from
 * DiffSample text passed through its parser, and update() turns the parsed files, a version
 * number, threads and drafts into rows. Most row checks go through describe(), which flattens the
 * list into one string, so an expected layout reads left to right as the view does top to bottom.
 * The geometry checks address rows by their index in that same list, so they depend on the row
 * order the earlier tests fix.
 */
#include "diffcontroller.h"
#include "diffsample.h"
#include "linebreaks.h"
#include "palette.h"

#include <gtest/gtest.h>

namespace {

using Kind = DiffController::Row::Kind;

// The rows as a compact text: F<file> H L<old>/<new> M<message> T<thread> D<draft line> C.
QString describe(const DiffController &controller)
{
    QStringList parts;
    for (const DiffController::Row &row : controller.rows()) {
        switch (row.kind) {
        case Kind::file:
            parts << QStringLiteral("F%1").arg(row.file);
            break;
        case Kind::hunk:
            parts << QStringLiteral("H");
            break;
        case Kind::line: {
            // A line row holds only its position, so the text and numbers are fetched through its
            // key.
            const DiffLine &line = controller.line(DiffController::lineKey(row));
            // Each side prints only if the line has a number there: a context line gives L1/1, a
            // removed one L2/ and an added one L/2.
            parts << QStringLiteral("L%1/%2")
                         .arg(line.oldLine ? QString::number(*line.oldLine) : QString())
                         .arg(line.newLine ? QString::number(*line.newLine) : QString());
            break;
        }
        case Kind::message:
            // The index tells the notes apart in the expected strings: M0 for a binary file, M1
            // for a rename without changes, M3 above drafts whose file is not in the diff.
            parts << QStringLiteral("M%1").arg(row.index);
            break;
        case Kind::thread:
            // The row's index points into threads(), but the thread's id is printed, so
            // expectations don't depend on the order of the list.
            parts << QStringLiteral("T%1").arg(controller.threads()[row.index].id());
            break;
        case Kind::draft:
            parts << QStringLiteral("D%1").arg(controller.drafts()[row.index].line);
            break;
        case Kind::composer:
            parts << QStringLiteral("C");
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

const QString a = QStringLiteral("src/a.c");

QString twoFiles()
{
    return DiffSample::file(a, { u" one"_qs, u"-two"_qs, u"+TWO"_qs, u" three"_qs })
        + DiffSample::file(u"src/b.c"_qs, { u"+new"_qs });
}

// One layout case. The cases are brace-initialised by position, so the order of the fields
// matters, threads before drafts above all.
struct RowCase
{
    const char *name;
    QString diff;
    QList<CommentThread> threads;
    QList<DraftComment> drafts;
    QString expected;
};

TEST(DiffRows, RowsFollowFilesThreadsAndDrafts)
{
    const QString binary
        = u"diff --git a/img.png b/img.png\nindex 1..2 100644\nBinary files a/img.png and b/img.png differ\n"_qs;
    const QString renamed
        = u"diff --git a/old.c b/new.c\nsimilarity index 100%\nrename from old.c\nrename to new.c\n"_qs;
    // This name is enough to have the file start folded, which leaves its header as the only row.
    const QString lock = DiffSample::file(u"package-lock.json"_qs, { u"+{}"_qs });
    const QList<RowCase> cases = {
        { "plain", twoFiles(), {}, {}, u"F0 H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "context line: left thread, right draft", twoFiles(), { DiffSample::thread(7, a, 1, DiffSide::left) },
            { DiffSample::draft(a, 1, DiffSide::right) }, u"F0 H L1/1 T7 D1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "removed line thread on the left only", twoFiles(), { DiffSample::thread(8, a, 2, DiffSide::left) }, {},
            u"F0 H L1/1 L2/ T8 L/2 L3/3 F1 H L/1"_qs },
        { "outdated and off-diff threads under the header", twoFiles(),
            { DiffSample::thread(9, a, std::nullopt, DiffSide::right), DiffSample::thread(10, a, 99, DiffSide::right) },
            { DiffSample::draft(a, 50, DiffSide::right) }, u"F0 T9 T10 D50 H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "binary with a thread", binary, { DiffSample::thread(3, u"img.png"_qs, 1, DiffSide::right) }, {},
            u"F0 T3 M0"_qs },
        { "renamed without changes", renamed, {}, {}, u"F0 M1"_qs },
        { "generated file collapsed with its comments hidden", lock,
            { DiffSample::thread(4, u"package-lock.json"_qs, 1, DiffSide::right) }, {}, u"F0"_qs },
        { "a thread on a path not in the diff is left out", twoFiles(),
            { DiffSample::thread(5, u"gone.c"_qs, 1, DiffSide::right) }, {}, u"F0 H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "a draft on a path not in the diff stays listed above the files", twoFiles(), {},
            { DiffSample::draft(u"gone.c"_qs, 4, DiffSide::right) }, u"M3 D4 F0 H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
    };
    for (const RowCase &c : cases) {
        DiffController controller;
        controller.update(DiffSample::parse(c.diff), 0, c.threads, c.drafts);
        EXPECT_EQ(describe(controller), c.expected) << c.name;
        // Stops the test on a mismatch, because the loop below pairs each entry of fileRows() with
        // the file of the same index.
        ASSERT_EQ(controller.fileRows().size(), size_t(controller.files().size())) << c.name;
        // fileRows() maps a file to its header's row. With a note and a draft above the files,
        // file 0 maps to row 2, not row 0.
        for (size_t i = 0; i < controller.fileRows().size(); ++i)
            EXPECT_EQ(controller.rows()[size_t(controller.fileRows()[i])],
                (DiffController::Row { Kind::file, int(i), -1, -1 }));
    }
}

// An identical update must not rebuild the rows. New comments under the same version rebuild them
// but keep the folding and the open composer, and a new version number resets both, even when the
// files are the same.
TEST(DiffRows, UpdatesRebuildOnlyOnChangeAndKeepCollapseUntilANewVersion)
{
    DiffController controller;
    const QList<DiffFile> files = DiffSample::parse(twoFiles());
    controller.update(files, 0, {}, {});
    // The count is taken after the first update, so only the repeated one can change it.
    const int rebuilds = controller.rebuildCount();
    controller.update(files, 0, {}, {});
    EXPECT_EQ(controller.rebuildCount(), rebuilds);

    // Folding the second file removes rows 7 and 8 only, so row indices in the first file stay
    // valid for the click that follows.
    controller.toggleFile(1);
    controller.lineClicked(4, false); // the added line 2
    ASSERT_TRUE(controller.composer());
    EXPECT_EQ(describe(controller), u"F0 H L1/1 L2/ L/2 C L3/3 F1"_qs);

    // Same version 0 with one more draft: file 1 stays folded and the composer stays under the
    // added line.
    controller.update(files, 0, {}, { DiffSample::draft(a, 3, DiffSide::right) });
    EXPECT_EQ(describe(controller), u"F0 H L1/1 L2/ L/2 C L3/3 D3 F1"_qs);

    // Only the version changes here. No keptComposer action is set, so nothing brings the composer
    // back, and file 1 unfolds again.
    controller.update(files, 1, {}, controller.drafts());
    EXPECT_FALSE(controller.composer());
    EXPECT_EQ(describe(controller), u"F0 H L1/1 L2/ L/2 L3/3 D3 F1 H L/1"_qs);
}

// The composer the pull request keeps comes back with a new version of the files, with its
// text: under its line or after its thread where the version has them; where not, at the top of
// its file, as threads and drafts without a line stand, or under the note above the files when
// its file left the diff. A file folded by default opens to show it.
TEST(DiffRows, AKeptComposerComesBackWhereItStandsOrWhereItCanBeSeen)
{
    // The number just before the text in kept names the thread being answered: with 7, the
    // composer follows T7 if that thread is present and goes to the top of the file if it isn't.
    struct Case
    {
        const char *name;
        QString diff;
        QList<CommentThread> threads;
        OpenComposer kept;
        QString expected;
    };
    const QString lock = DiffSample::file(u"package-lock.json"_qs, { u"+{}"_qs });
    // Mixes in characters beyond Latin-1, so the comparison at the end also catches text narrowed
    // on its way through the composer.
    const QString text = u"Why not \u00ab\u4e2d\u00bb?"_qs;
    const QList<Case> cases = {
        { "under its lines", twoFiles(), {}, { a, DiffSide::right, 3, 2, 1, std::nullopt, text },
            u"F0 H L1/1 L2/ L/2 C L3/3 F1 H L/1"_qs },
        { "under a removed line", twoFiles(), {}, { a, DiffSide::left, 2, 2, std::nullopt, std::nullopt, text },
            u"F0 H L1/1 L2/ C L/2 L3/3 F1 H L/1"_qs },
        { "its line gone: at the top of its file", twoFiles(), {},
            { a, DiffSide::right, 40, 40, std::nullopt, std::nullopt, text }, u"F0 C H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "its file gone: under the note above the files", twoFiles(), {},
            { u"gone.c"_qs, DiffSide::right, 4, 4, std::nullopt, std::nullopt, text },
            u"M3 C F0 H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "a reply after its thread", twoFiles(), { DiffSample::thread(7, a, 1, DiffSide::left) },
            { a, DiffSide::left, 1, 1, std::nullopt, 7, text }, u"F0 H L1/1 T7 C L2/ L/2 L3/3 F1 H L/1"_qs },
        { "a reply whose thread is gone: at the top of its file", twoFiles(), {},
            { a, DiffSide::left, 1, 1, std::nullopt, 7, text }, u"F0 C H L1/1 L2/ L/2 L3/3 F1 H L/1"_qs },
        { "in a file folded by default, which opens", lock, {},
            { u"package-lock.json"_qs, DiffSide::right, 1, 1, std::nullopt, std::nullopt, text }, u"F0 H L/1 C"_qs },
    };
    for (const Case &c : cases) {
        DiffController controller;
        DiffActions actions;
        // Copies the composer into the closure, so the action owns what it hands out.
        actions.keptComposer = [kept = c.kept] { return std::optional(kept); };
        // The actions go in before update(), since the composer is expected among the rows as soon
        // as that call returns.
        controller.setActions(actions);
        controller.update(DiffSample::parse(c.diff), 1, c.threads, {});
        EXPECT_EQ(describe(controller), c.expected) << c.name;
        EXPECT_EQ(controller.composerState()->text(), text) << c.name;
    }
}

// The number column has room for at least three digits, even with no files, and widens with the
// largest line number: 3000 needs four. The 16 is added whatever the digit count.
TEST(DiffRows, NumberWidthAndInitialCollapse)
{
    DiffController controller;
    controller.update({}, 0, {}, {});
    EXPECT_TRUE(controller.rows().empty());
    EXPECT_DOUBLE_EQ(controller.numberWidth(), 3 * controller.metrics().numberCharWidth + 16);

    const auto bigFile = [](int lines) {
        QStringList body;
        for (int i = 0; i < lines; ++i)
            body << u"+x"_qs;
        return DiffSample::file(u"big.c"_qs, body, 0, 1);
    };
    DiffController exact;
    // 3000 lines is the largest size that still starts open; one more line folds the file.
    exact.update(DiffSample::parse(bigFile(3000)), 0, {}, {});
    EXPECT_FALSE(exact.isCollapsed(0));
    EXPECT_DOUBLE_EQ(exact.numberWidth(), 4 * exact.metrics().numberCharWidth + 16);
    DiffController over;
    over.update(DiffSample::parse(bigFile(3001)), 0, {}, {});
    EXPECT_TRUE(over.isCollapsed(0));
}

// A visual line is 19 high and the view is set to 120 columns, so a height is 19 times the number
// of visual lines: 250 letters fill 120, 120 and 10 columns, giving 57. Columns are counted, not
// UTF-16 units, so 61 wide characters take 122 columns and need two lines.
TEST(DiffRows, LineHeightsFollowDisplayLengthAndCols)
{
    // The tab fills four columns, so these 118 characters take 121 columns and just spill onto a
    // second line.
    const QString tab = u"\t"_qs + QString(117, QLatin1Char('x'));
    const QList<std::pair<QString, int>> cases = {
        { QString(), 19 },
        { QString(120, QLatin1Char('a')), 19 },
        { QString(121, QLatin1Char('a')), 38 },
        { tab, 38 },
        { QString(250, QLatin1Char('a')), 57 },
        // A surrogate pair across the 120th unit moves to the next visual line.
        { QString(119, QLatin1Char('a')) + u"😀"_qs + QString(119, QLatin1Char('b')), 57 },
        // Wide characters take two columns each, combining marks none.
        { QString(60, QChar(0x65E5)), 19 },
        { QString(61, QChar(0x65E5)), 38 },
        { QString(109, QChar(0x4E2D)), 38 },
        { u"これは日本語です"_qs.repeated(8), 38 }, // 64 wide characters
        { u"☺️"_qs.repeated(60), 19 }, // emoji presentation: two columns
        { u"☺️"_qs.repeated(61), 38 },
        { u"☺"_qs.repeated(120), 19 }, // text presentation: one column
        { u"😀"_qs.repeated(61), 38 },
        { u"é"_qs.repeated(120), 19 }, // 240 units in 120 columns
        // Tabs reach the next stop of four columns.
        { u"ab\t"_qs + QString(116, QLatin1Char('x')), 19 },
        { u"ab\t"_qs + QString(117, QLatin1Char('x')), 38 },
        { u"\u4e2d\t"_qs + QString(116, QLatin1Char('x')), 19 },
    };
    for (const auto &[text, height] : cases) {
        DiffController controller;
        controller.update(DiffSample::parse(DiffSample::file(a, { u"+"_qs + text }, 0, 1)), 0, {}, {});
        const qreal origin = controller.textOrigin();
        // Works back from the wanted column count to a viewport width. Rounding up matters:
        // cutting off a fraction of a pixel would leave room for only 119 columns.
        controller.setViewportWidth(int(std::ceil(origin + 14 + 120 * controller.metrics().charWidth)));
        // The expected heights hold only at 120 columns, so a different count ends the test here.
        ASSERT_EQ(controller.cols(), 120);
        // Row 2 is the first line row, after the file header and the hunk.
        EXPECT_EQ(controller.rowHeight(2), height) << text.size();
        // Heights and drawing must break the text alike, or rows would overlap or leave gaps;
        // starts has one entry per visual line.
        DiffController::LineRender &render = controller.render(DiffController::lineKey(controller.rows()[2]));
        EXPECT_EQ(render.starts.size() * 19, height) << "drawing and height agree";
    }
    // Starts are offsets in UTF-16 units. After 119 letters one column is left, too few for the
    // two-column emoji, so the break comes at 119 and the pair stays whole.
    EXPECT_EQ(
        LineBreaks::starts(QString(QString(119, QLatin1Char('a')) + u"😀b"_qs), 120), (QList<qsizetype> { 0, 119 }));
    // A wide character that would stand across the edge starts the next visual line.
    EXPECT_EQ(LineBreaks::starts(QString(QString(119, QLatin1Char('a')) + u"\u4e2db"_qs), 120),
        (QList<qsizetype> { 0, 119 }));
    // Ten two-column characters fill 20 columns, so breaks come every ten units.
    EXPECT_EQ(LineBreaks::starts(QString(30, QChar(0x4E2D)), 20), (QList<qsizetype> { 0, 10, 20 }));
    // Marks stay with their letter.
    EXPECT_EQ(LineBreaks::starts(u"e\u0301"_qs.repeated(25), 20), (QList<qsizetype> { 0, 40 }));
    DiffController narrow;
    narrow.update(DiffSample::parse(twoFiles()), 0, {}, {});
    // A viewport too narrow for any text still gets 20 columns, which keeps wrapping from
    // degenerating into endless short lines.
    narrow.setViewportWidth(10);
    EXPECT_EQ(narrow.cols(), 20);
}

// A file header is 34 high, a hunk 24 and a one-line row 19. A row owns its top edge but not its
// bottom one: offset 33 is still row 0, and 34 is row 1. The total here is 211, and that offset
// already lies past the last row, hence -1.
TEST(DiffRows, PrefixSumsFindRowsByOffset)
{
    DiffController controller;
    controller.update(DiffSample::parse(twoFiles()), 0, {}, {});
    EXPECT_EQ(controller.rowAt(0), 0);
    EXPECT_EQ(controller.rowAt(33), 0);
    EXPECT_EQ(controller.rowAt(34), 1);
    EXPECT_EQ(controller.rowAt(34 + 24), 2);
    EXPECT_EQ(controller.rowAt(controller.totalHeight()), -1);
    EXPECT_EQ(controller.totalHeight(), 34 + 24 + 4 * 19 + 34 + 24 + 19);
}

// A tab becomes one to four spaces, depending on the columns already used. After "ab" two spaces
// reach column 4, while after "abcd" a full four are needed. Wide characters count as two columns
// and combining marks as none, so two wide characters also take a full four.
TEST(DiffRows, TabsReachTheNextStopCountingWideCharacters)
{
    const std::pair<QString, QString> cases[] = {
        { u"\t"_qs, u"    "_qs },
        { u"ab\tc"_qs, u"ab  c"_qs },
        { u"abcd\tc"_qs, u"abcd    c"_qs },
        { u"\u4e2d\tx"_qs, u"\u4e2d  x"_qs },
        { u"\u4e2d\u6587\tx"_qs, u"\u4e2d\u6587    x"_qs },
        { u"e\u0301\tx"_qs, u"e\u0301   x"_qs },
        { u"a\t\tb"_qs, u"a       b"_qs },
        { u"\U0001f600\u263a\ufe0f\tx"_qs, u"\U0001f600\u263a\ufe0f    x"_qs },
    };
    for (const auto &[raw, shown] : cases) {
        EXPECT_EQ(LineBreaks::displayText(raw), shown) << raw.toStdString();
        // Measuring the raw text must agree with counting the expanded text: "ab\tc" is five
        // columns either way.
        const LineBreaks::Measure measure = LineBreaks::measure(raw);
        EXPECT_EQ(measure.columns, TextColumns(shown).total()) << raw.toStdString();
    }
    // A tab alone leaves a text plain; a wide character does not.
    EXPECT_TRUE(LineBreaks::measure(u"a\tb"_qs).plain);
    EXPECT_FALSE(LineBreaks::measure(u"a\u4e2d"_qs).plain);
}

TEST(DiffRows, PaletteColoursTakeTheStatedAlpha)
{
    // The stated alpha replaces the colour's own: the label colour is itself translucent.
    const std::tuple<QColor, QColor, qreal> cases[] = {
        { DiffMetrics::gutterBackground(), Palette::primary(), 0.035 },
        { DiffMetrics::addBackground(), Palette::green(), 0.10 },
        { DiffMetrics::addGutter(), Palette::green(), 0.20 },
        { DiffMetrics::addWord(), Palette::green(), 0.32 },
        { DiffMetrics::deleteBackground(), Palette::red(), 0.09 },
        { DiffMetrics::deleteGutter(), Palette::red(), 0.18 },
        { DiffMetrics::deleteWord(), Palette::red(), 0.30 },
        { DiffMetrics::hunkBackground(), Palette::blue(), 0.07 },
        { DiffMetrics::composerRange(), Palette::yellow(), 0.25 },
    };
    // QColor::rgb() leaves the alpha out, so this compares only the colour and the next check only
    // the opacity.
    for (const auto &[colour, named, alpha] : cases) {
        EXPECT_EQ(colour.rgb(), named.rgb());
        // The tolerance is tighter than 8-bit alpha would pass: 0.035 rounded to 9/255 is about
        // 0.0353, off by more than 0.0001.
        EXPECT_NEAR(colour.alphaF(), alpha, 1e-4) << alpha;
    }
}

// Applying one request object twice scrolls once, while a newly made request for the same file
// scrolls again. The request for file 2 does nothing, as the diff has only files 0 and 1.
TEST(DiffRows, ScrollRequestsActOncePerNonce)
{
    DiffController controller;
    controller.update(DiffSample::parse(twoFiles()), 0, {}, {});
    QList<qint64> scrolled;
    // Emitter and receiver share a thread, so the slot runs inside the emitting call and the list
    // is complete when each call returns.
    QObject::connect(&controller, &DiffController::scrollRequested, [&](qint64 y) { scrolled.append(y); });
    const ScrollRequest request = ScrollRequest::toFile(1);
    controller.applyScrollRequest(request);
    controller.applyScrollRequest(request);
    controller.applyScrollRequest(ScrollRequest::toFile(1));
    controller.applyScrollRequest(ScrollRequest::toFile(2));
    EXPECT_EQ(scrolled,
        (QList<qint64> { controller.rowTop(controller.fileRows()[1]), controller.rowTop(controller.fileRows()[1]) }));
    // Both jumps emit, bringing the count from two to four. The second starts at the last file's
    // own header and stays there, as no file follows.
    controller.jumpFile(1, 0);
    controller.jumpFile(1, controller.fileRows()[1]);
    EXPECT_EQ(scrolled.size(), 4);
    EXPECT_EQ(scrolled.last(), controller.rowTop(controller.fileRows()[1]));
}

// Measuring a card moves the rows below it as a fresh sum of the heights would.
TEST(DiffRows, MeasuredCardsMoveTheRowsBelowThem)
{
    QString diff;
    for (int f = 0; f < 3; ++f) {
        QStringList body;
        for (int i = 1; i <= 40; ++i)
            body << QStringLiteral(" line %1").arg(i);
        diff += DiffSample::file(QStringLiteral("f%1.c").arg(f), body);
    }
    // One thread per file, at list indices 0, 1 and 2, which the measure function turns into card
    // heights of 50, 60 and 70.
    const QList<CommentThread> threads { DiffSample::thread(1, u"f0.c"_qs, 10, DiffSide::right),
        DiffSample::thread(2, u"f1.c"_qs, 20, DiffSide::right), DiffSample::thread(3, u"f2.c"_qs, 5, DiffSide::right) };
    DiffController controller;
    // Deriving the height from the index gives each card its own value, so an offset adjusted by
    // the wrong card's height shows up.
    controller.setMeasure([](const DiffController::Row &row, int) { return 50 + 10 * row.index; });
    controller.update(DiffSample::parse(diff), 0, threads, {});
    QList<int> cards;
    for (int r = 0; r < int(controller.rows().size()); ++r) {
        if (controller.rows()[size_t(r)].kind == Kind::thread)
            cards.append(r);
    }
    ASSERT_EQ(cards.size(), 3);
    // The middle card is measured first and the outer two together afterwards, so the second call
    // has to move rows whose offsets the first has already changed.
    controller.measureRows({ cards[1] });
    controller.measureRows({ cards[0], cards[2] });
    qint64 top = 0;
    for (int r = 0; r < int(controller.rows().size()); ++r) {
        ASSERT_EQ(controller.rowTop(r), top) << r;
        const DiffController::Row &row = controller.rows()[size_t(r)];
        // Only card heights are known independently; other rows add the controller's own height to
        // the running sum. Each stored top is checked against that sum, so a shift that was lost
        // or applied twice fails at the first row it affects.
        const int expected = row.kind == Kind::thread ? 50 + 10 * row.index : controller.rowHeight(r);
        ASSERT_EQ(controller.rowHeight(r), expected) << r;
        // Looking up a row's top offset must lead back to that row, which ties the search to the
        // same updated sums.
        ASSERT_EQ(controller.rowAt(top), r);
        top += expected;
    }
    // Each file contributes 34 + 24 + 40 * 19 = 818, so with 180 for the cards the total comes to
    // 2634.
    EXPECT_EQ(controller.totalHeight(), top);
}

}
