/*
 * Drives the diff pane, its comment cards, the file list and the pull request's detail view with
 * simulated clicks and keys, and checks geometry, texts and painted pixels. Tests of the pane
 * alone hand it a parsed diff and read the result back through its controller. Tests of the detail
 * view prepare a fake GitHub before the model starts, then follow a composer's text through the
 * view's actions to a draft, a request or an error. Answers arrive through the event loop, so
 * these tests wait for a state before they read it.
 */
#include "actionstatus.h"
#include "agentrunbanner.h"
#include "commentcomposer.h"
#include "commentmarkdown.h"
#include "commentthreadview.h"
#include "detailparts.h"
#include "diffpane.h"
#include "diffsample.h"
#include "draftcommentview.h"
#include "emptystate.h"
#include "filelistview.h"
#include "linkbutton.h"
#include "palette.h"
#include "prdetailview.h"
#include "uitest.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace {

using Kind = DiffController::Row::Kind;
const QString a = QStringLiteral("src/a.c");

QString longDiff(int files, int lines)
{
    QString text;
    for (int f = 0; f < files; ++f) {
        QStringList body;
        for (int i = 0; i < lines; ++i)
            body << u" line %1 of file %2"_qs.arg(i).arg(f);
        text += DiffSample::file(u"src/f%1.c"_qs.arg(f), body);
    }
    return text;
}

// The pane gets its size and is shown before the diff comes, so that rows are laid out for the
// real viewport. Callers look for cards right after this returns, without running the event loop.
std::unique_ptr<DiffPane> shownPane(const QString &diff, QList<CommentThread> threads = {},
    QList<DraftComment> drafts = {}, QSize size = QSize(900, 500))
{
    auto pane = std::make_unique<DiffPane>();
    pane->resize(size);
    pane->show();
    pane->showDiff(DiffSample::parse(diff), 0, threads, drafts);
    return pane;
}

// Finds the first row of a kind at or after `from`, or -1. Card rows move the rows behind them, so
// a result is good only until the rows change.
int rowOf(const DiffController *controller, Kind kind, int from = 0)
{
    for (size_t r = size_t(from); r < controller->rows().size(); ++r) {
        if (controller->rows()[r].kind == kind)
            return int(r);
    }
    return -1;
}

// Turns a row and an x into a point of the viewport. Row tops are counted from the start of the
// diff, so the scroll position is taken off: a row at 400 with the pane scrolled by 300 is clicked
// at y 105. The 5 pixels keep the point inside the row's first visual line.
QPoint viewportPoint(DiffPane &pane, int row, qreal x)
{
    return QPoint(int(x), int(pane.controller()->rowTop(row) - pane.scrollY() + 5));
}

// Follows one pane from the top of the diff into its second file. At the top no header is pinned,
// since the file's own header is in view; 200 pixels into file 1 that file's header is pinned at
// the viewport's top.
TEST(DiffPane, ScrollingToAFilePinsItsHeaderAndCardsAreLiveWidgets)
{
    const auto pane = shownPane(longDiff(3, 60), { DiffSample::thread(42, u"src/f0.c"_qs, 3, DiffSide::right) },
        { DiffSample::draft(u"src/f0.c"_qs, 4, DiffSide::right) });
    DiffController *controller = pane->controller();
    EXPECT_EQ(pane->floatingFile(), -1);
    QWidget *thread = pane->commentWidget(u"t42-1"_qs);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->parentWidget(), pane->viewport());
    const int threadRow = rowOf(controller, Kind::thread);
    EXPECT_EQ(thread->geometry().top(), controller->rowTop(threadRow));
    EXPECT_GE(controller->rowHeight(threadRow), 40);
    // A short scroll moves the card with its row.
    pane->verticalScrollBar()->setValue(20);
    EXPECT_EQ(thread->geometry().top(), controller->rowTop(threadRow) - 20);
    pane->verticalScrollBar()->setValue(0);

    pane->applyScrollRequest(ScrollRequest::toFile(1));
    // The header can reach the very top because enough rows follow it: two files of 60 lines at 19
    // pixels are over 2000 pixels, against a pane 500 high.
    EXPECT_EQ(pane->scrollY(), controller->rowTop(controller->fileRows()[1]));
    EXPECT_FALSE(pane->commentWidget(u"t42-1"_qs)) << "cards out of view are dropped";
    pane->verticalScrollBar()->setValue(int(pane->scrollY() + 200));
    EXPECT_EQ(pane->floatingFile(), 1);
    EXPECT_TRUE(pane->floatingHeader()->isVisible());
    EXPECT_EQ(pane->floatingHeader()->geometry().top(), 0);

    // A click on the pinned header collapses the file and brings its header to the top.
    QTest::mouseClick(pane->floatingHeader(), Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(controller->isCollapsed(1));
    // Collapsing takes the file's lines out of the total height, so the expected position is
    // capped at what the scroll bar can still reach.
    EXPECT_EQ(pane->scrollY(),
        std::min<qint64>(controller->rowTop(controller->fileRows()[1]), pane->verticalScrollBar()->maximum()));
}

// A card far below the viewport counts with an estimated height until it is scrolled into view;
// then its widget is built and measured, and the row takes the widget's height. The rows behind it
// have to move by the difference, or they would overlap the card.
TEST(DiffPane, CardsAreMeasuredOncePerWidthWhenTheyComeIntoView)
{
    const auto pane = shownPane(longDiff(3, 60), { DiffSample::thread(77, u"src/f2.c"_qs, 30, DiffSide::right) });
    DiffController *controller = pane->controller();
    const int row = rowOf(controller, Kind::thread);
    EXPECT_FALSE(controller->isMeasured(row));
    EXPECT_EQ(controller->rowHeight(row), DiffController::estimatedCommentHeight);
    // The row's own top does not depend on its height, so a position worked out from the estimate
    // still brings the card into view.
    pane->verticalScrollBar()->setValue(int(controller->rowTop(row) - 100));
    EXPECT_TRUE(controller->isMeasured(row));
    QWidget *card = pane->commentWidget(u"t77-1"_qs);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->height(), controller->rowHeight(row));
    EXPECT_EQ(card->geometry().top(), controller->rowTop(row) - pane->scrollY());
    EXPECT_EQ(controller->rowTop(row + 1), controller->rowTop(row) + controller->rowHeight(row));
    // A viewport of 250 still has its cards measured at a width of 300.
    controller->setViewportWidth(250);
    EXPECT_EQ(controller->measureWidth(), 300);
}

TEST(DiffPane, GutterClickOpensTheComposerAndTextDragSelectsAndCopies)
{
    const auto pane = shownPane(DiffSample::file(a, { u" alpha"_qs, u"-beta"_qs, u"+gamma"_qs, u" delta"_qs }));
    DiffController *controller = pane->controller();
    const qreal origin = controller->textOrigin();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, viewportPoint(*pane, 4, 5));
    ASSERT_TRUE(controller->composer());
    EXPECT_EQ(controller->composerTitle(), u"Comment on line 2"_qs);
    ASSERT_TRUE(pane->composerWidget());
    EXPECT_EQ(pane->composerWidget()->parentWidget(), pane->viewport());
    EXPECT_FALSE(pane->composerWidget()->addButton()->isEnabled());

    // The drag starts before the first character of "alpha" and ends three character widths into
    // "beta", which gives "alpha", a line break and "bet". Both rows lie above the composer, so
    // opening it has not moved them.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, viewportPoint(*pane, 2, origin + 1));
    QTest::mouseMove(pane->viewport(), viewportPoint(*pane, 3, origin + 3 * controller->metrics().charWidth));
    QTest::mouseRelease(
        pane->viewport(), Qt::LeftButton, {}, viewportPoint(*pane, 3, origin + 3 * controller->metrics().charWidth));
    EXPECT_EQ(controller->selectedText(), u"alpha\nbet"_qs);
    ASSERT_TRUE(pane->commentButton());
    EXPECT_EQ(pane->commentButton()->text(), u"Comment"_qs);
    QTest::keyClick(pane.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"alpha\nbet"_qs);

    // Escape takes one thing at a time: the selection first, and the composer with the next press.
    QTest::keyClick(pane.get(), Qt::Key_Escape);
    EXPECT_FALSE(controller->selection());
    EXPECT_TRUE(controller->composer());
    QTest::keyClick(pane.get(), Qt::Key_Escape);
    EXPECT_FALSE(controller->composer());
}

// Home and End go to the top and the bottom of a long diff, with Ctrl or without and from the
// keypad, and keep the selection; the bottom is the end even where cards measured on the way
// there change the height. Shift is left to a selection model the diff does not have.
TEST(DiffPane, HomeAndEndGoToTheTopAndTheBottom)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        enum { top, bottom, unmoved } to;
    };
    const Case cases[] {
        { "Home", Qt::Key_Home, Qt::NoModifier, Case::top },
        { "End", Qt::Key_End, Qt::NoModifier, Case::bottom },
        { "Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, Case::top },
        { "Ctrl+End", Qt::Key_End, Qt::ControlModifier, Case::bottom },
        { "keypad Home", Qt::Key_Home, Qt::KeypadModifier, Case::top },
        { "keypad End", Qt::Key_End, Qt::KeypadModifier, Case::bottom },
        { "Shift+End", Qt::Key_End, Qt::ShiftModifier, Case::unmoved },
    };
    // Cards taller than their estimate near the end.
    const QString body = u"A long remark.\n"_qs.repeated(12);
    QList<CommentThread> threads;
    for (int i = 0; i < 4; ++i)
        threads << CommentThread { { DiffSample::comment(
            90 + i, u"src/f2.c"_qs, 590 + 2 * i, DiffSide::right, body) } };
    const auto pane = shownPane(longDiff(3, 600), threads);
    DiffController *controller = pane->controller();
    QScrollBar *bar = pane->verticalScrollBar();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read again in each round, because cards measured by an earlier End change the scroll
        // range.
        const int middle = bar->maximum() / 2;
        bar->setValue(middle);
        const int row = pane->firstVisibleRow() + 2;
        const qreal origin = controller->textOrigin();
        controller->beginSelection(QPointF(origin + 1, controller->rowTop(row) + 4), 2);
        ASSERT_TRUE(controller->selection());
        // A copy, so that the comparison below is with the selection as it was before the key.
        const DiffController::Selection selection = *controller->selection();
        QTest::keyClick(pane.get(), c.key, c.modifiers);
        switch (c.to) {
        case Case::top:
            EXPECT_EQ(pane->scrollY(), 0);
            break;
        case Case::bottom:
            // Both heights are read after the key, so the total already includes the cards
            // measured on the way. A jump to the maximum known before it would stop short of this.
            EXPECT_EQ(pane->scrollY(), controller->totalHeight() - pane->viewport()->height());
            EXPECT_EQ(bar->value(), bar->maximum());
            break;
        case Case::unmoved:
            EXPECT_EQ(bar->value(), middle);
            break;
        }
        ASSERT_TRUE(controller->selection());
        EXPECT_EQ(controller->selection()->anchor, selection.anchor);
        EXPECT_EQ(controller->selection()->focus, selection.focus);
    }
}

// Tags in a file name or a line have to come through as plain characters. The line is compared
// twice, once as prepared for drawing and once in the text layout, so that neither step can drop
// or interpret them.
TEST(DiffPane, DiffTextIsNeverMarkup)
{
    const auto pane
        = shownPane(DiffSample::file(u"<b>x</b>.html"_qs, { u"+<img src=x onerror=alert(1)> <b>bold</b>"_qs }, 0, 1));
    DiffController *controller = pane->controller();
    const auto &render = controller->render(DiffController::lineKey(controller->rows()[2]));
    EXPECT_EQ(render.text, u"<img src=x onerror=alert(1)> <b>bold</b>"_qs);
    // The cast undoes only the const of the local reference: render() itself gives a line that
    // layout() takes as it is, as the next test does.
    EXPECT_EQ(controller->layout(const_cast<DiffController::LineRender &>(render), 0).text(), render.text);
}

// Measuring and drawing have to agree on where each character stands, or wrapping, selection and
// clicks drift away from the visible text. The test compares painted pixels with the columns the
// controller worked out, for wide characters, emoji sequences, combining marks and tabs.
TEST(DiffPane, WideTextIsDrawnInTheColumnsItIsMeasuredIn)
{
    // At two columns a character, 109 characters need 218 columns, more than one visual line of
    // this pane holds, so the line wraps once.
    const QString chinese = u"这是一段用于测试差异视图的中文文本，包含标点符号。"_qs.repeated(5).left(109);
    const QStringList lines = {
        u"+"_qs + chinese,
        u"+日本語のテキストとカタカナ、ｶﾀｶﾅ half-width: "_qs.repeated(4),
        u"+emoji 😀🎉 with ☺️ and without ☺ selectors 👨‍👩‍👧 🇩🇪 1️⃣ "_qs.repeated(3),
        u"+combining e\u0301 a\u0308 n\u0303 o\u0302\u0323 "_qs.repeated(10),
        u"+\tindented\t中\ttabs\t😀\tend"_qs,
    };
    const auto pane = shownPane(DiffSample::file(a, lines, 0, 1), {}, {}, QSize(900, 600));
    DiffController *controller = pane->controller();
    const qreal origin = controller->textOrigin();
    const qreal cw = controller->metrics().charWidth;
    const int textRight = int(std::ceil(origin + controller->cols() * cw));
    // Leaves a strip of plain background right of the text, which the pixel checks read.
    ASSERT_LT(textRight + 4, pane->viewport()->width());
    QImage image = pane->viewport()->grab().toImage();
    for (int r = 2; r < 2 + int(lines.size()); ++r) {
        const auto &render = controller->render(DiffController::lineKey(controller->rows()[size_t(r)]));
        EXPECT_EQ(controller->rowHeight(r), 19 * int(render.starts.size())) << r;
        const int top = int(controller->rowTop(r) - pane->scrollY());
        // Taken from the row itself, just right of its text, since the background depends on the
        // kind of line.
        const QRgb background = image.pixel(textRight + 1, top);
        int outside = 0;
        for (int y = top; y < top + controller->rowHeight(r); ++y) {
            for (int x = textRight + 1; x < image.width(); ++x)
                outside += image.pixel(x, y) != background;
        }
        EXPECT_EQ(outside, 0) << "ink right of the text area in row " << r;
    }

    // Text of the fixed-pitch font is drawn as laid out; wide text is placed in its cells.
    EXPECT_TRUE(controller->layout(controller->render(DiffController::lineKey(controller->rows()[2])), 0).isPlaced());
    const auto plain = shownPane(DiffSample::file(a, { u"+plain text"_qs }, 0, 1));
    EXPECT_FALSE(plain->controller()
                     ->layout(plain->controller()->render(DiffController::lineKey(plain->controller()->rows()[2])), 0)
                     .isPlaced());

    // The Chinese line fills its first visual line to the last column it measured.
    const int chineseTop = int(controller->rowTop(2) - pane->scrollY());
    const auto &render = controller->render(DiffController::lineKey(controller->rows()[2]));
    ASSERT_EQ(render.starts.size(), 2);
    // The column where the second visual line begins is the one where the first ends. It may be
    // one short of cols(), because a character of two columns does not fit into a single one left
    // over: with 101 columns, 50 characters would end at column 100.
    const int lastColumn = render.columns.at(render.starts[1]);
    EXPECT_GE(lastColumn, controller->cols() - 1);
    const QRgb background = image.pixel(textRight + 1, chineseTop);
    int ink = 0;
    for (int y = chineseTop; y < chineseTop + 19; ++y) {
        // Looks at the last two columns only, the cells of the line's last character. The extra
        // pixel at the left keeps out ink on the border to the character before.
        for (int x = int(origin + (lastColumn - 2) * cw) + 1; x < int(origin + lastColumn * cw); ++x)
            ink += image.pixel(x, y) != background;
    }
    EXPECT_GT(ink, 0) << "the last character of the first visual line stands in its cells";

    // Dragging over characters 2 to 5 selects them and paints columns 4 to 10.
    const auto at
        = [&](qreal column, int visual = 0) { return QPoint(int(origin + column * cw), chineseTop + 19 * visual + 5); };
    // Column 4.2 lies just past the start of character 2 and column 10.2 just past the end of
    // character 4, so the selection holds characters 2, 3 and 4.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, at(4.2));
    QTest::mouseMove(pane->viewport(), at(10.2));
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, at(10.2));
    EXPECT_EQ(controller->selectedText(), chinese.mid(2, 3));
    image = pane->viewport()->grab().toImage();
    const QRgb selection = DiffMetrics::selection().rgb();
    // The four points lie 2 pixels to either side of the selection's edges at columns 4 and 10,
    // the inner two painted and the outer two not.
    EXPECT_EQ(image.pixel(at(4).x() + 2, chineseTop), selection);
    EXPECT_EQ(image.pixel(at(10).x() - 2, chineseTop), selection);
    EXPECT_NE(image.pixel(at(4).x() - 2, chineseTop), selection);
    EXPECT_NE(image.pixel(at(10).x() + 2, chineseTop), selection);
    // A click on the drawn middle of the line lands on its middle character.
    const qsizetype middle = render.starts[1] / 2;
    // With two columns a character, character `middle` begins at column 2 * middle; for 25 that is
    // column 50, and the click at 50.3 falls in its left half.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, at(2 * middle + 0.3));
    // textPos() counts from the top of the diff, so the scroll position is added to the viewport's
    // point.
    const auto pos = controller->textPos(QPointF(at(2 * middle + 0.3)) + QPointF(0, pane->scrollY()));
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->index, middle);
}

TEST(DiffPane, SwitchingDiffsRedrawsEveryRowFromTheNewLayout)
{
    // What the window shows (the backing store) must be what a fresh paint of the new rows draws:
    // no pixels of the previous diff's rows survive, wherever the gutter moved the text.
    const QString renamed = u"diff --git a/old/name.txt b/new/name.txt\nsimilarity index 100%\n"
                            "rename from old/name.txt\nrename to new/name.txt\n"_qs;
    const auto pane = shownPane(DiffSample::file(a, { u" one"_qs, u"+two"_qs }) + renamed, {}, {}, QSize(700, 300));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    // Reads the pixels the window has on screen, while drawn() below paints the viewport anew.
    // Both are turned into one image format, so that the comparison rests on the pixels alone.
    const auto shown = [&] {
        const QRect viewport = pane->viewport()->geometry();
        return pane->screen()
            ->grabWindow(pane->winId(), viewport.x(), viewport.y(), viewport.width(), viewport.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawn = [&] { return pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // The window is painted from the event loop, so its picture may reach the screen a little
    // later than the rows change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == drawn(); }));
    const qreal narrow = pane->controller()->textOrigin();
    // Line numbers of six digits widen the gutter and push the text to the right; the second
    // switch goes back to small numbers, and the text origin has to return to where it was.
    const QList<std::pair<QString, qint64>> switches = {
        { DiffSample::file(a, { u" one"_qs, u"+two"_qs }, 123456, 123456) + renamed, 1 },
        { DiffSample::file(a, { u" one"_qs, u"+two"_qs }) + renamed, 2 },
    };
    for (const auto &[diff, version] : switches) {
        // Scrolled down a little first: the switch also moves the scroll position.
        pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
        pane->showDiff(DiffSample::parse(diff), version, {}, {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == drawn(); })) << version;
    }
    EXPECT_EQ(pane->controller()->textOrigin(), narrow);
}

// toPlainText() leaves formatting out, so a mark still found in it was taken as literal text: the
// heading sign, the list dash and the HTML tags stay, while the asterisks are gone because bold
// was understood. The last check finds the bold itself in the document's HTML.
TEST(CommentMarkdown, InlineOnlyAndLiteralBlocksAndHtml)
{
    const QString body = u"# Heading\n- item\n**bold** and `code` <b>raw</b>"_qs;
    const QString plain = CommentMarkdown::document(body, CommentMarkdown::withinBudget(body))->toPlainText();
    EXPECT_TRUE(plain.contains(u"# Heading"_qs)) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u"- item"_qs)) << plain.toStdString();
    EXPECT_TRUE(plain.contains(u"<b>raw</b>"_qs)) << plain.toStdString();
    EXPECT_FALSE(plain.contains(u"**"_qs));
    EXPECT_TRUE(CommentMarkdown::document(u"**bold**"_qs, true)->toHtml().contains(u"font-weight"_qs));
}

TEST(CommentViews, ThreadDraftAndComposerShowTheirMarks)
{
    // A thread without a line has lost its place in the diff and carries the "Outdated" label.
    CommentThread outdated = DiffSample::thread(1, a, std::nullopt, DiffSide::right);
    CommentThreadView thread(outdated, 60, {});
    bool outdatedShown = false;
    for (QLabel *label : thread.findChildren<QLabel *>())
        outdatedShown |= label->text() == u"Outdated"_qs;
    EXPECT_TRUE(outdatedShown);

    bool deleted = false;
    DraftCommentView draft(DiffSample::draft(a, 14, DiffSide::right, 10), 60, [&] { deleted = true; });
    QStringList texts;
    for (QLabel *label : draft.findChildren<QLabel *>())
        texts << label->text();
    ASSERT_TRUE(draft.findChild<CapsuleBadge *>());
    EXPECT_EQ(draft.findChild<CapsuleBadge *>()->text(), u"Pending"_qs);
    EXPECT_TRUE(texts.contains(u"Lines 10\u201314"_qs));
    for (LinkButton *button : draft.findChildren<LinkButton *>()) {
        if (button->text() == u"Delete"_qs)
            button->click();
    }
    EXPECT_TRUE(deleted);

    // Declared before the composer, which keeps a pointer to it and so has to be destroyed first.
    ComposerState state;
    CommentComposer composer(&state, u"Reply"_qs, true, 60, u"Comment now"_qs, {}, {}, {});
    // A reply has no button for sending at once, even though a title for one is passed in.
    EXPECT_FALSE(composer.nowButton());
    EXPECT_FALSE(composer.addButton()->isEnabled());
    // Text of blanks alone counts as empty and keeps the button off.
    state.setText(u"  \n "_qs);
    EXPECT_FALSE(composer.addButton()->isEnabled());
    state.setText(u"ok"_qs);
    EXPECT_TRUE(composer.addButton()->isEnabled());
    state.setBusy(true);
    EXPECT_FALSE(composer.addButton()->isEnabled());
    // Cancel stays available during a send, while adding is blocked so that the same text does not
    // go out twice.
    EXPECT_TRUE(composer.cancelButton()->isEnabled());
}

TEST(FileList, TheFilterIgnoresCaseButNotAccents)
{
    const struct
    {
        const char16_t *path;
        const char16_t *filter;
        bool matches;
        // Cases that leave the locale out get this one.
        const char *locale = "en_US";
    } cases[] = {
        { u"src/Café.swift", u"cafe", false }, // an accent is part of the letter
        { u"src/cafe.swift", u"café", false },
        { u"src/Café.swift", u"CAFÉ", true },
        { u"src/CAFÉ.swift", u"café", true },
        { u"src/Cafe\u0301.swift", u"café", true }, // decomposed in the path, composed in the filter
        { u"src/Café.swift", u"cafe\u0301", true },
        { u"src/cafe\u0301.swift", u"cafe", false }, // a match does not end inside a letter
        { u"docs/Main.md", u"MAIN", true },
        { u"Ångström/Łódź.txt", u"ÅNGSTRÖM/ŁÓDŹ", true },
        { u"Ångström/Łódź.txt", u"angstrom/lodz", false },
        { u"src/ÜBER.c", u"über", true },
        { u"src/ÜBER.c", u"uber", false },
        { u"docs/Straße.md", u"STRASSE", true }, // full case mapping: "ß" is "SS"
        { u"docs/STRASSE.md", u"straße", true },
        { u"docs/Strase.md", u"straße", false },
        { u"src/ΣΟΦΙΑ.txt", u"σοφια", true },
        { u"src/DIŞ.txt", u"diş", true },
        { u"src/DIŞ.txt", u"diş", false, "tr_TR" }, // the user's locale maps case: I is ı there
        { u"src/İZMİR.txt", u"izmir", true, "tr_TR" },
        { u"src/cafe.swift", u"caff", false },
        { u"a b", u" ", true },
        { u"ab", u" ", false },
        { u"ab", u"", true },
    };
    // The default locale belongs to the whole process, so it is put back after the loop; otherwise
    // the Turkish case rules could reach later tests. The loop uses EXPECT and not ASSERT, since
    // an early return would skip the restoring.
    const QLocale before;
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(FileListModel::matches(QString::fromUtf16(c.path), QString::fromUtf16(c.filter)), c.matches)
            << QString::fromUtf16(c.path).toStdString() << " / " << QString::fromUtf16(c.filter).toStdString();
    }
    QLocale::setDefault(before);
}

TEST(FileList, CountsFilterAndSelection)
{
    QList<int> picked;
    FileListView list([&](int file) { picked.append(file); });
    list.resize(260, 400);
    list.show();
    const QList<DiffFile> files = DiffSample::parse(DiffSample::file(u"src/Café.swift"_qs, { u"+x"_qs })
        + DiffSample::file(u"README"_qs, { u"-y"_qs }, 1, 0) + DiffSample::file(u"lib/other.c"_qs, { u" z"_qs }));
    // README gets 2 comments, one thread and one draft. The draft on "gone" belongs to no file of
    // the diff and is counted nowhere.
    list.setFiles(files, { DiffSample::thread(1, u"README"_qs, 1, DiffSide::left) },
        { DiffSample::draft(u"README"_qs, 1, DiffSide::left), DiffSample::draft(u"gone"_qs, 1, DiffSide::left) });
    EXPECT_EQ(list.filterField()->placeholderText(), u"Filter 3 files"_qs);
    EXPECT_EQ(list.model()->comments(1), 2);
    EXPECT_EQ(list.model()->comments(0), 0);

    list.filterField()->setText(u"CAFÉ"_qs);
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.model()->fileIndex(0), 0);
    EXPECT_FALSE(list.noMatch()->isVisible());
    list.filterField()->setText(u"zzz"_qs);
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_TRUE(list.noMatch()->isVisible()) << "a filter that matches nothing says so";
    EXPECT_EQ(list.noMatch()->text(), u"No files match the filter"_qs);
    // Matches "src/Café.swift" and "lib/other.c" but not "README", so files 0 and 2 stay.
    list.filterField()->setText(u"c"_qs);
    ASSERT_EQ(list.model()->rowCount(), 2);
    // select() takes the index of the file and not the visible row: two rows are shown, yet 2 is
    // picked. Selecting the same file again and clearing the filter report nothing, which leaves 2
    // and 0 in `picked`.
    list.select(2);
    list.select(2);
    list.filterField()->clear();
    list.select(0);
    EXPECT_EQ(picked, (QList<int> { 2, 0 }));
    EXPECT_EQ(list.model()->data(list.model()->index(0), Qt::DisplayRole).toString(), u"src/Café.swift"_qs);
}

// The composer's sends go through the detail pane's callbacks to the fake GitHub.
class ComposerSendTest : public UiTest
{
protected:
    // The fake GitHub has its answers ready before the model starts and asks for them. The pull
    // request is another author's and has one thread, started by comment 10.
    void SetUp() override
    {
        fake.id = u"PR_send"_qs;
        fake.number = 12;
        fake.author = u"alice"_qs;
        github.setDashboard(u"me"_qs, {}, { fake });
        github.serveDiff(fake, FakeGitHub::diff(2, u"changed"));
        github.serveComments(fake, { FakeGitHub::comment(10, u"question"_qs) });
        startedModel();
        makeView({});
    }

    // The pane of the pull request, with `parts` in place of the placeholders.
    void makeView(const DetailParts &parts)
    {
        // The old pane goes before the new one is built, so the new one has to bring everything
        // back from the model and not from a view still alive.
        view.reset();
        view = std::make_unique<PRDetailView>(model.get(), this->pr(fake.id), parts);
        view->resize(1100, 700);
        view->show();
        // An ASSERT ends only the function it stands in, so a failed wait here leaves makeView and
        // not the test that called it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->detail()->files().isEmpty(); }));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->detail()->threads().isEmpty(); }));
    }

    DiffController *controller() const { return view->diffPane()->controller(); }
    // Limited to file 0, because line numbers start again in the next file and would match there
    // too. Gives -1 if the line is not shown.
    int lineRow(qint64 newLine) const
    {
        for (size_t r = 0; r < controller()->rows().size(); ++r) {
            const auto &row = controller()->rows()[r];
            if (row.kind == Kind::line && row.file == 0
                && controller()->line(DiffController::lineKey(row)).newLine == newLine)
                return int(r);
        }
        return -1;
    }

    FakePR fake;
    std::unique_ptr<PRDetailView> view;
};

// Adding to the review sends nothing, so the composer is closed as soon as the call returns. The
// body loses the blanks around it, the draft's card takes the row right under its line, and the
// draft is in the settings as well as in the detail.
TEST_F(ComposerSendTest, AddToReviewKeepsADraftInTheSettings)
{
    controller()->lineClicked(lineRow(3), false);
    controller()->composerState()->setText(u"  Nice \n"_qs);
    controller()->submitComposer(false);
    EXPECT_FALSE(controller()->composer());
    ASSERT_EQ(view->detail()->drafts().size(), 1);
    EXPECT_EQ(view->detail()->drafts().first().body, u"Nice"_qs);
    EXPECT_EQ(rowOf(controller(), Kind::draft), lineRow(3) + 1);
    EXPECT_EQ(model->settings()->drafts(fake.id).size(), 1);
}

// Sends the same text twice, first refused and then accepted. The refusal has to leave the
// composer open with its text and its error, so that the second submit can go out without typing
// again.
TEST_F(ComposerSendTest, CommentNowPostsAndAFailureKeepsTheText)
{
    github.fail("POST", FakeGitHub::pullPath(fake, u"/comments"), 422, "Invalid line");
    controller()->lineClicked(lineRow(3), false);
    controller()->composerState()->setText(u"Why?"_qs);
    controller()->submitComposer(true);
    // Busy at once, because the answer can come only when the event loop runs.
    EXPECT_TRUE(controller()->composerState()->busy());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !controller()->composerState()->busy(); }));
    EXPECT_TRUE(controller()->composer());
    EXPECT_EQ(controller()->composerState()->text(), u"Why?"_qs);
    EXPECT_EQ(controller()->composerState()->error(), u"GitHub returned 422: Invalid line"_qs);
    ASSERT_TRUE(view->diffPane()->composerWidget());
    EXPECT_EQ(view->diffPane()->composerWidget()->status()->error(), u"GitHub returned 422: Invalid line"_qs);

    // Replaces the refusal set up above for the same path. The new comment answers no other, so it
    // starts a second thread beside the question.
    github.answer("POST", FakeGitHub::pullPath(fake, u"/comments"),
        TestSupport::FakeReply::json(
            FakeGitHub::comment(12, u"Why?"_qs, std::nullopt, u"2024-05-01T12:00:00Z"_qs), 201));
    controller()->submitComposer(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !controller()->composerState()->busy(); }));
    EXPECT_FALSE(controller()->composer());
    EXPECT_EQ(view->detail()->threads().size(), 2);
    EXPECT_TRUE(view->detail()->drafts().isEmpty());
}

// What the user typed in the composer and has not added is kept with the pull request: it is
// back at its line in a new pane of the pull request, and after the model starts again from the
// settings file; Cancel lets it go, from the file too.
TEST_F(ComposerSendTest, TypedTextIsBackInTheComposerOfANewPaneAndAfterARestart)
{
    // Clicks and types through the widgets, not the controller, so the way from the editor to the
    // kept text is tested too.
    DiffPane *pane = view->diffPane();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, viewportPoint(*pane, lineRow(2), 5));
    ASSERT_TRUE(pane->composerWidget());
    QTest::keyClicks(pane->composerWidget()->editor(), u"Kept?"_qs);
    EXPECT_EQ(view->detail()->openComposer(),
        (OpenComposer { u"src/file0.txt"_qs, DiffSide::right, 2, 2, std::nullopt, std::nullopt, u"Kept?"_qs }));
    for (const bool restart : { false, true }) {
        SCOPED_TRACE(restart ? "after a restart" : "in a new pane");
        // The view goes first, since it works on the model that destroyModel() takes away.
        view.reset();
        if (restart) {
            destroyModel();
            startedModel();
        }
        makeView({});
        ASSERT_TRUE(controller()->composer());
        EXPECT_EQ(controller()->composerTitle(), u"Comment on line 2"_qs);
        // Under the line, after the thread on it.
        EXPECT_EQ(rowOf(controller(), Kind::thread), lineRow(2) + 1);
        EXPECT_EQ(controller()->composerRow(), lineRow(2) + 2);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view->diffPane()->composerWidget() != nullptr; }));
        EXPECT_EQ(view->diffPane()->composerWidget()->editor()->toPlainText(), u"Kept?"_qs);
    }
    QTest::mouseClick(view->diffPane()->composerWidget()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(view->detail()->openComposer(), std::nullopt);
    // Waits for the settings to be written out, since the next line reads them through a QSettings
    // of its own.
    model->finishWrites();
    EXPECT_FALSE(QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).contains(AppSettings::composerKey(fake.id)));
}

// For a reply, submitComposer(false) posts right away and makes no draft. The answer names comment
// 10 as the one it replies to, so the thread count stays at 1 and the thread grows to two
// comments.
TEST_F(ComposerSendTest, ReplyPostsToTheThread)
{
    github.answer("POST", FakeGitHub::pullPath(fake, u"/comments/10/replies"),
        TestSupport::FakeReply::json(FakeGitHub::comment(11, u"answer"_qs, 10, u"2024-05-01T11:00:00Z"_qs), 201));
    controller()->openReply(10);
    EXPECT_EQ(controller()->composerTitle(), u"Reply"_qs);
    EXPECT_EQ(controller()->composerRow(), rowOf(controller(), Kind::thread) + 1);
    controller()->composerState()->setText(u"answer"_qs);
    controller()->submitComposer(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !controller()->composerState()->busy(); }));
    EXPECT_FALSE(controller()->composer());
    ASSERT_EQ(view->detail()->threads().size(), 1);
    EXPECT_EQ(view->detail()->threads().first().comments.size(), 2);
    EXPECT_TRUE(view->detail()->drafts().isEmpty());
}

// Ends when the timer fires, and so stands for a send whose end the test controls. The timer has
// to outlive the task.
QCoro::Task<> slowSend(QTimer *timer)
{
    co_await qCoro(timer).waitForTimeout();
}

TEST_F(ComposerSendTest, ASendEndingLateLeavesANewerComposerAlone)
{
    QTimer gate;
    gate.setSingleShot(true);
    gate.setInterval(100);
    DiffActions actions = view->actions();
    actions.commentNow = [&gate](DraftComment) {
        // Started before the wait, because QCoro does not suspend on a timer that is not running
        // and the send would end at once.
        gate.start();
        return slowSend(&gate);
    };
    controller()->setActions(actions);
    controller()->lineClicked(lineRow(3), false);
    controller()->composerState()->setText(u"first"_qs);
    controller()->submitComposer(true);
    controller()->lineClicked(lineRow(1), false);
    controller()->composerState()->setText(u"second"_qs);
    QSignalSpy fired(&gate, &QTimer::timeout);
    ASSERT_TRUE(fired.wait(2000));
    // Gives whatever follows the end of the send a chance to run before the newer composer is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller()->composer());
    EXPECT_EQ(controller()->composer()->line, 1);
    EXPECT_EQ(controller()->composerState()->text(), u"second"_qs);
}

// A send that fails tells why as every action's failure does: whole, in red, under the
// composer's buttons and inside its row; for a comment sent at once and for a reply, whether
// GitHub refuses it or nothing answers at GitHub's address.
class ComposerFailureTest : public UiTest
{
protected:
    enum class Send { commentNow, reply };
    enum class Server { refuses, unreachable };

    // The pull request's pane, its diff and thread from the cache, with GitHub at `origin`.
    void showFromCache(const QUrl &origin)
    {
        // The view is destroyed before the model it points to.
        view.reset();
        destroyModel();
        // The fixture's environment with only GitHub's address changed, so the new model finds the
        // same cache and settings.
        AppEnvironment environment = this->environment();
        environment.githubOrigin = origin;
        // Counted before the new model starts, so that a search from an earlier round is not taken
        // for this model's first refresh.
        const qsizetype searched = github.searchCount();
        model = std::make_unique<AppModel>(environment);
        // Its first refresh, once the token is found, has reached GitHub's address or failed.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !model->isRefreshing() && (github.searchCount() > searched || model->error().has_value()); }));
        ASSERT_TRUE(model->pr(fake.id).has_value());
        view = std::make_unique<PRDetailView>(model.get(), *model->pr(fake.id));
        view->resize(1100, 700);
        view->show();
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !view->detail()->files().isEmpty() && !view->detail()->threads().isEmpty(); }));
    }

    // Lets the system choose a free port, then closes it again, so a connection to that address is
    // refused at once instead of running into a timeout. Nothing holds the port afterwards.
    static QUrl unreachable()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(u"http://127.0.0.1:%1"_qs.arg(port));
    }

    // Whether the picture holds a pixel of the palette's red, as text drawn in it has.
    static bool drawsRed(const QImage &picture)
    {
        const QColor red = Palette::red();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // Each channel may differ by less than 40, which lets in pixels where smoothed
                // letters blend a little with the background.
                if (std::abs(pixel.red() - red.red()) < 40 && std::abs(pixel.green() - red.green()) < 40
                    && std::abs(pixel.blue() - red.blue()) < 40)
                    return true;
            }
        }
        return false;
    }

    FakePR fake = reviewPR(u"PR_fail"_qs, 13);
    std::unique_ptr<PRDetailView> view;
};

// Runs the comment and the reply each against a server that refuses and an address where nothing
// listens. For each it checks the state's error, the text that stays, and then the label: its
// text, its place below the button, its fit inside the card and its colour.
TEST_F(ComposerFailureTest, AFailedSendShowsItsErrorInRedUnderTheButtons)
{
    struct Case
    {
        const char *name;
        Send send;
        Server server;
        QString error;
    };
    // Long enough to wrap: the row grows to hold it all.
    const QString reason = u"Validation Failed: pull_request_review_thread.line must be part of the diff, "
                           "pull_request_review_thread.diff_hunk can't be blank, and the review thread's start line "
                           "must precede its end line"_qs;
    const QList<Case> cases {
        { "comment now, refused", Send::commentNow, Server::refuses, u"GitHub returned 422: "_qs + reason },
        { "reply, refused", Send::reply, Server::refuses, u"GitHub returned 422: "_qs + reason },
        { "comment now, unreachable", Send::commentNow, Server::unreachable, u"Connection refused"_qs },
        { "reply, unreachable", Send::reply, Server::unreachable, u"Connection refused"_qs },
    };
    // Without the cache the unreachable rounds would have no diff to open a composer on, since
    // nothing can be loaded there.
    cacheDashboard(u"me"_qs, {}, { fake }, world->now);
    cacheDiff(fake, FakeGitHub::diff(2, u"changed"), { cachedComment(10, u"question"_qs) });
    github.setDashboard(u"me"_qs, {}, { fake });
    github.serveDiff(fake, FakeGitHub::diff(2, u"changed"));
    github.serveComments(fake, { FakeGitHub::comment(10, u"question"_qs) });
    github.fail("POST", FakeGitHub::pullPath(fake, u"/comments"), 422, reason.toUtf8());
    github.fail("POST", FakeGitHub::pullPath(fake, u"/comments/10/replies"), 422, reason.toUtf8());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showFromCache(c.server == Server::refuses ? githubServer.url() : unreachable());
        DiffController *controller = view->diffPane()->controller();
        if (c.send == Send::reply)
            controller->openReply(10);
        else
            controller->lineClicked(rowOf(controller, Kind::line), false);
        CommentComposer *composer = view->diffPane()->composerWidget();
        ASSERT_TRUE(composer);
        QTest::keyClicks(composer->editor(), u"Why?"_qs);
        // A reply has only the add button, and that one sends it.
        QPushButton *button = c.send == Send::reply ? composer->addButton() : composer->nowButton();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return controller->composerState()->error().has_value(); }));
        // Looks for a part only, because the message may hold more than the expected words.
        EXPECT_TRUE(controller->composerState()->error()->contains(c.error))
            << controller->composerState()->error()->toStdString();
        EXPECT_EQ(controller->composerState()->text(), u"Why?"_qs);

        // The row grows to hold it all: the card gets the height its content asks for.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            // Two things have to come true: the card is at least as high as its content needs at
            // this width, and the row is exactly as high as the card. Otherwise the error would be
            // cut off or cover the next row.
            return composer->height() >= DiffCardHost::heightForWidth(composer, composer->width())
                && composer->height() == controller->rowHeight(controller->composerRow());
        }));
        // Applies a layout still pending, so that the label's geometry read below is the final
        // one.
        composer->layout()->activate();
        QLabel *label = composer->status()->findChild<QLabel *>();
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), *controller->composerState()->error());
        // Only the long reason from GitHub has to wrap; the message of a refused connection may
        // fit on one line.
        if (c.server == Server::refuses) {
            EXPECT_GT(label->height(), label->fontMetrics().lineSpacing()) << "on one line";
        }
        // The label's rectangle in the composer's coordinates, whatever widgets lie between them,
        // so that it can be compared with the button and used for the grab.
        const QRect shown(label->mapTo(composer, QPoint()), label->size());
        EXPECT_GE(shown.top(), button->mapTo(composer, QPoint()).y() + button->height());
        EXPECT_TRUE(composer->rect().contains(shown));
        EXPECT_TRUE(drawsRed(composer->grab(shown).toImage()));
    }
}

// A draft whose file is not in the diff has no line to stand under, so it goes to the top: a
// message in row 0 and the draft's card in row 1. Its Delete still works, and the message goes
// with the last such draft.
TEST_F(ComposerSendTest, DraftsOnFilesThatLeftTheDiffStayWithTheirDelete)
{
    view->detail()->addDraft(DiffSample::draft(u"removed/file.c"_qs, 3, DiffSide::right));
    const int message = rowOf(controller(), Kind::message);
    ASSERT_EQ(message, 0);
    EXPECT_EQ(controller()->rows()[1].kind, Kind::draft);
    const QString key = controller()->commentKey(controller()->rows()[1]);
    QWidget *card = view->diffPane()->commentWidget(key);
    ASSERT_TRUE(card);
    for (LinkButton *button : card->findChildren<LinkButton *>()) {
        if (button->text() == u"Delete"_qs)
            button->click();
    }
    EXPECT_TRUE(view->detail()->drafts().isEmpty());
    EXPECT_EQ(rowOf(controller(), Kind::message), -1);
}

TEST_F(ComposerSendTest, PaneShowsTitleToolbarAndPicksScrollTheDiff)
{
    EXPECT_EQ(view->title(), u"app #12"_qs);
    EXPECT_FALSE(view->mergeButton()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->loadingState()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->errorState()->isVisibleTo(view.get()));
    // A height of 1000 gives half of it, 500, but 200 gives 160 and not 100.
    EXPECT_EQ(PRDetailView::descriptionLimit(200), 160);
    EXPECT_EQ(PRDetailView::descriptionLimit(1000), 500);
    EXPECT_EQ(view->actions().commentNowTitle, u"Comment now"_qs);
    // Picking a file moves the diff to the file's header, or as far as the scroll bar goes when
    // too little follows it.
    view->fileList()->select(1);
    EXPECT_EQ(view->diffPane()->scrollY(),
        std::min<qint64>(
            controller()->rowTop(controller()->fileRows()[1]), view->diffPane()->verticalScrollBar()->maximum()));
}

// The banner comes and goes with the model's run: shown when the run's pull request is this one,
// gone once a run of another takes its place. Without a builder in DetailParts the view puts in a
// placeholder with a slot name; with one it calls the builder, here once for the header, while the
// review button keeps its placeholder.
TEST_F(ComposerSendTest, TheRunBannerShowsOnlyForThisPullRequestAndPartsComeFromTheSeam)
{
    EXPECT_FALSE(view->runBanner());
    AgentRun run;
    run.id = QUuid::createUuid();
    run.prID = fake.id;
    model->setAgentRun(run);
    ASSERT_TRUE(view->runBanner());
    EXPECT_EQ(view->runBanner()->objectName(), u"runBannerSlot"_qs);
    run.id = QUuid::createUuid();
    run.prID = u"PR_other"_qs;
    model->setAgentRun(run);
    EXPECT_FALSE(view->runBanner());

    DetailParts parts;
    int headers = 0;
    parts.header = [&headers](AppModel *, const PullRequest &pr, PRDetail *detail, QWidget *parent) {
        ++headers;
        EXPECT_EQ(pr.number, 12);
        EXPECT_TRUE(detail);
        return new QLabel(u"header"_qs, parent);
    };
    PRDetailView second(model.get(), this->pr(fake.id), parts);
    EXPECT_EQ(headers, 1);
    EXPECT_TRUE(second.findChild<QWidget *>(u"reviewButtonSlot"_qs));
}

TEST_F(ComposerSendTest, TheRunBannerStandsCentredAtTheBottomAtMost640Wide)
{
    DetailParts parts;
    parts.runBanner = [](AppModel *model, const AgentRun &run, std::function<void()> dismiss, QWidget *parent) {
        return new AgentRunBanner(model, run, std::move(dismiss), parent);
    };
    // Replaces the fixture's pane by one with the real banner, because the placeholder has neither
    // its size nor its movement.
    makeView(parts);
    AgentRun run;
    run.id = QUuid::createUuid();
    run.prID = fake.id;
    run.title = u"Address review comments on the sidebar refresh "_qs.repeated(4);
    model->setAgentRun(run);
    QWidget *banner = view->runBanner();
    ASSERT_TRUE(banner);
    const auto placed = [&](int width) {
        view->resize(width, 700);
        // The banner ends 20 pixels above the view's bottom. The 1 is added because
        // QRect::bottom() is the last row inside the rectangle: in a view 700 high it is 679.
        return TestSupport::waitUntil([&] { return banner->geometry().bottom() + 1 == view->height() - 20; });
    };

    // A resize while the banner slides in leaves it at its place for the new size.
    view->resize(900, 600);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The graphics effect is there only while the banner slides in, so its absence marks the
        // end of the movement.
        return !banner->graphicsEffect() && banner->geometry() == PRDetailView::bannerGeometry(view->rect(), *banner);
    }));
    EXPECT_EQ(banner->x(), (900 - 640) / 2);

    ASSERT_TRUE(placed(1100));
    EXPECT_EQ(banner->width(), 640);
    EXPECT_EQ(banner->x(), (1100 - 640) / 2);

    // Too narrow for 640 plus margins: 24 pixels stay free on each side, which leaves 592 for the
    // banner.
    ASSERT_TRUE(placed(640));
    EXPECT_EQ(banner->x(), 24);
    EXPECT_EQ(banner->width(), 640 - 48);
}

// Tests of loading and failing build their own view, so that they can look at it before its diff
// has arrived.
class DetailStateTest : public UiTest
{
protected:
    // A started model whose one pull request's diff GitHub holds until released.
    PullRequest heldPullRequest()
    {
        FakePR held;
        held.id = u"PR_held"_qs;
        github.setDashboard(u"me"_qs, { held }, {});
        // The last argument makes the server hold the answer back: heldCount() goes up by one for
        // the request, and the detail stays in loading until releaseHeld().
        github.serveDiff(held, FakeGitHub::diff(2, u"held"), true);
        startedModel();
        return pr(held.id);
    }
};

// The diff's request fails with 500 and there is nothing older to show, so the error takes the
// diff's place. The pull request is given as the viewer's own, which brings the merge button even
// though no diff has loaded.
TEST_F(DetailStateTest, AFailedFirstLoadShowsTheErrorUntilALoadSucceeds)
{
    FakePR pr;
    pr.id = u"PR_fail"_qs;
    github.setDashboard(u"me"_qs, { pr }, {});
    github.fail("GET", FakeGitHub::pullPath(pr), 500, "Server on fire");
    startedModel();
    PRDetailView view(model.get(), this->pr(pr.id));
    view.resize(1000, 600);
    view.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.errorState()->isVisible(); }));
    EXPECT_EQ(view.errorState()->title(), u"Couldn't load the diff"_qs);
    EXPECT_FALSE(view.errorState()->description().isEmpty());
    EXPECT_TRUE(view.mergeButton()->isVisibleTo(&view)) << "the viewer's own pull request";
}

// Both views share one PRDetail, so a load started by the second replaces the one the first was
// waiting for. When the second view goes, the detail still has a viewer and has to keep loading,
// or the first view would wait for good.
TEST_F(DetailStateTest, ASecondViewThatGoesAwayLeavesTheFirstViewsLoadRunning)
{
    const PullRequest held = heldPullRequest();
    PRDetailView live(model.get(), held);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return githubServer.heldCount() == 1; }));
    EXPECT_TRUE(live.loadingState()->isVisibleTo(&live));
    {
        PRDetailView other(model.get(), held);
        EXPECT_EQ(other.detail(), live.detail());
        // Its own load supersedes the first one; the live view now waits for that one.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return githubServer.heldCount() == 2; }));
    }
    EXPECT_TRUE(live.detail()->loading()) << "the view that went away stopped the live view's load";
    // Lets both held answers go; the files have to arrive although the first request was
    // superseded.
    githubServer.releaseHeld();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !live.detail()->files().isEmpty(); }));
    EXPECT_FALSE(live.loadingState()->isVisibleTo(&live));
}

// The detail is read after its only view is gone, so it must not belong to that view. With no
// viewer left, the load ends though the server still holds its answer.
TEST_F(DetailStateTest, TheLastViewThatGoesAwayAbandonsTheLoad)
{
    const PullRequest held = heldPullRequest();
    PRDetail *detail = nullptr;
    {
        PRDetailView view(model.get(), held);
        detail = view.detail();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return githubServer.heldCount() == 1; }));
    }
    EXPECT_FALSE(detail->loading());
    EXPECT_EQ(detail->viewers(), 0);
}

}
