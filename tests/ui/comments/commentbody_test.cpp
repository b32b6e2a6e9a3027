/*
 * Shows comments in thread cards and diff panes and checks what their bodies display, open, copy
 * and cost in time. A body is rendered apart from the call that shows it, so the tests show a
 * card, let events run until isRendered() holds, and only then read its text, height or document.
 * The renderer is one shared instance, so a setting changed in one test must be put back for the
 * next. Bodies made by repeating a short unit probe the limits on length, time and cache.
 */
#include "commentbody.h"
#include "commentcomposer.h"
#include "commentmarkdown.h"
#include "commentrenderer.h"
#include "commentthreadview.h"
#include "diffpane.h"
#include "diffsample.h"
#include "draftcommentview.h"
#include "inertdocument.h"
#include "linkrecorder.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Kind = DiffController::Row::Kind;

// Gives null for a null card and for a card without a body, so callers assert on the card or the
// result before using it where either may be missing.
CommentBody *bodyOf(QWidget *card)
{
    return card ? card->findChild<CommentBody *>() : nullptr;
}

// Waits until every body of the card shows its document at its width.
bool waitRendered(QWidget *card, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        bool all = true;
        // The bodies are looked up anew in each round, as a card may replace its children while
        // events run. A card with no body at all counts as rendered.
        for (CommentBody *body : card->findChildren<CommentBody *>())
            all &= body->isRendered();
        if (all)
            return true;
        // Waiting this way runs the event loop, without which the results of the renderer could
        // not reach the card.
        QTest::qWait(10);
    }
    return false;
}

// Notes whether anything opens a FIFO for reading: a writer's non-blocking open succeeds only
// while a reader has it open (or waits in open). The reader is then given an end of file, so a
// read can never block the test for good.
class FifoWatch
{
public:
    // The FIFO must exist before the watch is made: on a missing path each open fails, just as it
    // does when nobody reads, and opened() would stay false whatever happens.
    explicit FifoWatch(QByteArray path)
        : m_path(std::move(path))
        , m_thread([this] {
            while (!m_stop) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once when it has no reader,
                // where a plain open would block and the destructor's join would never return.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // The flag is only ever set, so one reader seen at any moment is remembered to
                    // the end of the test.
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    { }
    ~FifoWatch()
    {
        // The flag must be set before the join, or the loop would never end. The join also keeps
        // the thread from outliving the members it uses.
        m_stop = true;
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_opened = false;
    // Declared last because members are initialised in order of declaration: the thread starts
    // running in the constructor and needs the path and both flags ready.
    std::thread m_thread;
};

// Repeats the unit and cuts the result to exactly `size` UTF-16 units, so the last copy may be
// partial: "~~a" at 65536 gives 21845 whole copies and a single "~".
QString repeated(const QString &unit, qsizetype size)
{
    QString text;
    // The text overshoots by less than one unit before it is cut, so this room is enough to append
    // without reallocating.
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

TEST(CommentBody, ImagesNeverLoadAnything)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(u"big.png"_qs);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString fifo = dir.filePath(u"pipe"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FifoWatch watch(QFile::encodeName(fifo));

    // The bodies name a real picture, the same as a file URL, the FIFO both ways and a web
    // address. The picture would show in the height, the FIFO in the watch.
    for (const QString &body :
        { u"![alt text](%1)"_qs.arg(picture), u"![x](file://%1) after"_qs.arg(picture), u"![pipe](%1)"_qs.arg(fifo),
            u"see ![](file://%1)"_qs.arg(fifo), u"![remote](https://example.com/a.png)"_qs }) {
        SCOPED_TRACE(body.toStdString());
        const auto comment = DiffSample::comment(1, u"a.c"_qs, 1, DiffSide::right, body);
        CommentThreadView view(CommentThread { { comment } }, 0, {});
        view.resize(700, 300);
        view.show();
        ASSERT_TRUE(waitRendered(&view));
        // Painting is forced as well, so that a load put off until the first paint would also be
        // noticed.
        view.grab();
        CommentBody *shown = bodyOf(&view);
        ASSERT_TRUE(shown);
        // One line of text where a 400-pixel picture would stand.
        EXPECT_LT(shown->heightForWidth(shown->width()), 60);
        const QString text = shown->shownText();
        // Qt's text documents hold this character where an image stands, so its absence shows that
        // the picture became plain text.
        EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));
        EXPECT_FALSE(text.trimmed().isEmpty());
    }
    EXPECT_FALSE(watch.opened()) << "the FIFO was opened";

    // The document refuses every resource, whatever its address and however it is named.
    InertDocument document;
    document.setHtml(
        u"<img src=\"%1\"><img src=\"file://%1\"><img src=\"%2\"><img src=\"qrc:/nothing.png\">"_qs.arg(picture, fifo));
    document.setTextWidth(600);
    EXPECT_LT(document.size().height(), 60);
    // The picture on disk is 400 by 400, so a size of 1 by 1 shows that the document answered with
    // an image of its own instead of reading the file.
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).value<QImage>().size(),
        QSize(1, 1));
    EXPECT_FALSE(watch.opened());
}

TEST(CommentBody, InlineMarkdownLinksOnlyToTheWebAndHtmlStaysLiteral)
{
    CommentThreadView view(CommentThread { { DiffSample::comment(1, u"a.c"_qs, 1, DiffSide::right,
                               u"# Heading\n**bold** and `code` <b>raw</b> <img src=/etc/passwd>"_qs) } },
        0, {});
    view.resize(700, 300);
    view.show();
    ASSERT_TRUE(waitRendered(&view));
    CommentBody *body = bodyOf(&view);
    const QString text = body->shownText();
    EXPECT_TRUE(text.contains(u"# Heading"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"<b>raw</b> <img src=/etc/passwd>"_qs)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"**"_qs));
    bool bold = false;
    for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one format, so the bold word forms a fragment of its own
        // and can be compared whole.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            bold |= it.fragment().text() == u"bold"_qs && it.fragment().charFormat().fontWeight() >= QFont::Bold;
    }
    EXPECT_TRUE(bold);

    // The unwanted schemes are listed too, so that a file or javascript link that did open would
    // turn up in the comparison at the end.
    LinkRecorder recorder({ u"http"_qs, u"https"_qs, u"file"_qs, u"javascript"_qs });
    for (const char *link : { "[web](https://example.com/a)", "[file](file:///etc/passwd)", "[js](javascript:alert(1))",
             "![pic](https://example.com/b.png)" }) {
        CommentThreadView card(
            CommentThread { { DiffSample::comment(1, u"a.c"_qs, 1, DiffSide::right, QString::fromUtf8(link)) } }, 0,
            {});
        card.resize(700, 200);
        card.show();
        ASSERT_TRUE(waitRendered(&card));
        CommentBody *linkBody = bodyOf(&card);
        // Each body is nothing but its link, so a point 4 pixels in and about halfway up the first
        // line hits it: an ascent of 14 gives y = 9.
        QTest::mouseClick(linkBody, Qt::LeftButton, {}, QPoint(4, linkBody->fontMetrics().ascent() / 2 + 2));
    }
    // The comparison is exact and in order: the file and javascript clicks must add nothing, and
    // the picture acts as a link to its address.
    EXPECT_EQ(
        recorder.opened, (QList<QUrl> { QUrl(u"https://example.com/a"_qs), QUrl(u"https://example.com/b.png"_qs) }));
}

TEST(CommentBody, DraggingSelectsAndCopies)
{
    CommentThreadView view(
        CommentThread { { DiffSample::comment(1, u"a.c"_qs, 1, DiffSide::right, u"some **bold** words"_qs) } }, 0, {});
    view.resize(700, 200);
    view.show();
    ASSERT_TRUE(waitRendered(&view));
    CommentBody *body = bodyOf(&view);
    const int y = body->fontMetrics().ascent() / 2 + 2;
    // The drag runs from the left edge to the last pixel of the width on the first line, so it
    // covers the whole text. sendEvent delivers each event before it returns, which keeps press,
    // move and release in order.
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(0, y), body->mapToGlobal(QPointF(0, y)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(body, &press);
    const QPointF end(body->width() - 1, y);
    // A move has no button that caused it, so the first button argument is NoButton, while the
    // second says that the left one is still held.
    QMouseEvent move(QEvent::MouseMove, end, body->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(body, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, body->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(body, &release);
    EXPECT_EQ(body->selectedText(), u"some bold words"_qs);
    // Cleared first, so that the text found afterwards can only come from the key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"some bold words"_qs);
}

TEST(CommentBody, ABodyOverTheTimeBudgetShowsAsPlainText)
{
    // Within the count of span openers, but the reader is given no time at all.
    const QString body = repeated(u"**b** "_qs, 6 * 360);
    // The 2160 characters must pass this check, or plain text would show because of the count and
    // say nothing about the time limit.
    ASSERT_TRUE(CommentMarkdown::withinBudget(body));
    CommentRenderer::instance()->setMarkdownBudget(0);
    CommentThreadView view(CommentThread { { DiffSample::comment(1, u"a.c"_qs, 1, DiffSide::right, body) } }, 0, {});
    view.resize(700, 300);
    view.show();
    const bool rendered = waitRendered(&view);
    // Put back before the assertion, which returns on failure and would leave later tests with a
    // budget of zero.
    CommentRenderer::instance()->setMarkdownBudget(1500);
    ASSERT_TRUE(rendered);
    // The asterisks are still there, so the source was shown as it is and not read as markdown.
    EXPECT_EQ(bodyOf(&view)->shownText().trimmed(), body.trimmed());
}

TEST(CommentBody, ACardRenderedOutOfViewTakesItsHeightWhenItComesBack)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << u"+line %1"_qs.arg(i);
    const QString body = repeated(u"words that wrap "_qs, 4000);
    auto pane = std::make_unique<DiffPane>();
    pane->resize(900, 400);
    pane->show();
    pane->showDiff(DiffSample::parse(DiffSample::file(u"src/a.c"_qs, lines, 0, 1)), 0,
        { CommentThread { { DiffSample::comment(9, u"src/a.c"_qs, 100, DiffSide::right, body) } } }, {});
    DiffController *controller = pane->controller();
    int row = -1;
    for (size_t r = 0; r < controller->rows().size() && row < 0; ++r) {
        if (controller->rows()[r].kind == Kind::thread)
            row = int(r);
    }
    ASSERT_GE(row, 0);
    // The spy is set up before the card is first shown, so a rendering that finishes early is not
    // missed.
    QSignalSpy ready(CommentRenderer::instance(), &CommentRenderer::ready);
    // The card comes into view, is measured before its body is ready, and leaves at once.
    pane->verticalScrollBar()->setValue(int(controller->rowTop(row)));
    ASSERT_TRUE(pane->commentWidget(u"t9-1"_qs));
    // The height the row has while the body is still unrendered; the final one must be greater.
    const int estimated = controller->rowHeight(row);
    pane->verticalScrollBar()->setValue(0);
    // The card must be gone before the rendering is reported, since the case under test is a
    // result that arrives with no card to take it.
    ASSERT_FALSE(pane->commentWidget(u"t9-1"_qs));
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), 60000);
    pane->verticalScrollBar()->setValue(int(controller->rowTop(row)));
    QWidget *card = pane->commentWidget(u"t9-1"_qs);
    ASSERT_TRUE(card);
    // Rendering and layout settle over several events, so all three conditions are awaited
    // together: the body is shown, card and row agree, and the row has outgrown its estimate.
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(card)->isRendered() && card->height() == controller->rowHeight(row)
            && controller->rowHeight(row) > estimated,
        10000);
    // The rows below must have moved too, or the taller card would cover them.
    EXPECT_EQ(controller->rowTop(row + 1), controller->rowTop(row) + controller->rowHeight(row));
}

TEST(CommentBody, ABodyPastWhatCanBeShownShowsOnceCutWithANote)
{
    // Longer than the renderer's whole cache holds, on one line, as no GitHub reply is.
    const QString body = repeated(u"lorem ipsum "_qs, 4500000);
    CommentThreadView view(CommentThread { { DiffSample::comment(1, u"a.c"_qs, 1, DiffSide::right, body) } }, 0, {});
    view.resize(700, 300);
    view.show();
    ASSERT_TRUE(waitRendered(&view));
    CommentBody *shown = bodyOf(&view);
    const QString text = shown->shownText();
    EXPECT_TRUE(text.startsWith(body.left(CommentMarkdown::maxShownLength))) << text.left(80).toStdString();
    // The extra 200 characters leave room for the note after the cut.
    EXPECT_LT(text.size(), CommentMarkdown::maxShownLength + 200);
    EXPECT_TRUE(text.endsWith(u"characters are shown.]"_qs)) << text.right(120).toStdString();
    // The document itself has to be short, not just the text that shownText() returns.
    EXPECT_LT(shown->document()->characterCount(), CommentMarkdown::maxShownLength + 200);
    // Shown once: its document stays.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->isRendered());
}

TEST(CommentBody, TheCutKeepsEveryBodyGitHubSendsWholeAndNeverSplitsACharacter)
{
    const QString emoji = u"\U0001F600"_qs;
    // The emoji takes two UTF-16 units, so this is maxMarkdownLength characters in twice as many
    // units, and it must come back unchanged.
    const QString longest = repeated(emoji, 2 * CommentMarkdown::maxMarkdownLength);
    EXPECT_EQ(CommentMarkdown::shownText(longest), longest);
    // One leading letter moves each surrogate pair to an odd index. With a limit of 4, the pairs
    // would lie at 1-2 and 3-4, and a cut at 4 would halve the second, so 3 units are kept.
    const QString odd = u"a"_qs + longest;
    const QString cut = CommentMarkdown::shownText(odd);
    EXPECT_TRUE(cut.startsWith(odd.left(CommentMarkdown::maxShownLength - 1) + u"\n\n["_qs))
        << cut.left(10).toStdString();
    // The note gives the full length of the body, written with the locale's digit grouping.
    EXPECT_TRUE(cut.contains(QLocale().toString(odd.size()))) << cut.right(120).toStdString();
}

TEST(CommentRenderer, ADocumentCostlierThanTheCacheIsKeptAndNotMadeAgain)
{
    // Past the cache's whole cost, as only a body that skipped the cut would be.
    const QString body = repeated(u"x "_qs, 4200000);
    CommentRenderer *renderer = CommentRenderer::instance();
    const QFont font;
    QSignalSpy ready(renderer, &CommentRenderer::ready);
    // The first request finds nothing ready and returns null; the document is announced later
    // through the ready signal.
    EXPECT_FALSE(renderer->document(body, font, 300));
    // The signal's first argument is the body it is for. It is compared because the renderer is
    // shared and may still report bodies of earlier tests.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(ready.cbegin(), ready.cend(),
                                 [&](const QList<QVariant> &arguments) { return arguments.at(0) == body; }),
        120000);
    // The same body, font and width must now be answered at once; null would mean that the
    // document was thrown away for its cost.
    EXPECT_TRUE(renderer->document(body, font, 300)) << "laid out again";
}

// A bound well above a frame, so that a busy machine or a sanitizer build does not reach it,
// and far below the seconds to minutes that reading these bodies on the main thread costs.
constexpr qint64 stallBoundMs = 1000;

TEST(CommentBody, HostileBodiesNeverHoldTheMainThread)
{
    // Bodies on which Qt's markdown reader takes seconds to minutes, at GitHub's largest size.
    const qsizetype size = 65536;
    const QList<std::pair<const char *, QString>> bodies {
        { "emphasis openers", repeated(u"*a"_qs, size) },
        { "code openers", repeated(u"`a"_qs, size) },
        { "strikethrough openers", repeated(u"~~a"_qs, size) },
        { "automatic links", repeated(u"http://a.b "_qs, size) },
        { "short lines", repeated(u"a\n"_qs, size) },
    };
    for (const auto &[name, body] : bodies) {
        SCOPED_TRACE(name);
        auto pane = std::make_unique<DiffPane>();
        pane->resize(900, 600);
        pane->show();
        const auto comment = DiffSample::comment(5, u"src/a.c"_qs, 1, DiffSide::right, body);
        QElapsedTimer timer;
        timer.start();
        pane->showDiff(DiffSample::parse(DiffSample::file(u"src/a.c"_qs, { u"+one"_qs, u"+two"_qs }, 0, 2)), 0,
            { CommentThread { { comment } } }, {});
        // Taken before anything else runs, so it measures just the parsing of the diff and the
        // building of the rows and card.
        const qint64 shown = timer.elapsed();
        EXPECT_LT(shown, stallBoundMs) << "showing the card took " << shown << " ms";
        QWidget *card = pane->commentWidget(u"t5-1"_qs);
        ASSERT_TRUE(card);

        // While the body renders the pane keeps answering; then the whole text shows and the
        // card's row takes its new height.
        qint64 longest = 0;
        QElapsedTimer waited;
        waited.start();
        while (!bodyOf(card)->isRendered() && waited.elapsed() < 60000) {
            // The timer restarts in each round, so only the handling of events is measured and not
            // the sleep that follows.
            timer.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, timer.elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(bodyOf(card)->isRendered());
        // Work that follows the rendering, such as giving the row its new height, may take further
        // rounds of events. These are timed as well, since a stall could hide there.
        for (int i = 0; i < 20; ++i) {
            timer.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, timer.elapsed());
        }
        pane->viewport()->grab();
        EXPECT_LT(longest, stallBoundMs) << "an event took " << longest << " ms";
        // The markers are still in the text, so each of these bodies is shown as its source.
        // Trimming ignores the space or line break some of them end with.
        EXPECT_EQ(bodyOf(card)->shownText().trimmed(), body.trimmed());
        const int row = [&] {
            for (size_t r = 0; r < pane->controller()->rows().size(); ++r) {
                if (pane->controller()->rows()[r].kind == Kind::thread)
                    return int(r);
            }
            return -1;
        }();
        ASSERT_GE(row, 0);
        // A row still at a short estimate would fail here, as a body of 65536 characters needs far
        // more than 1000 pixels.
        EXPECT_GT(pane->controller()->rowHeight(row), 1000);
        EXPECT_EQ(card->height(), pane->controller()->rowHeight(row));
        // Scrolling through the long card stays quick (the quickest of a few scrolls, so that a
        // busy machine's pauses do not count).
        qint64 quickest = std::numeric_limits<qint64>::max();
        for (int part : { 2, 3, 5 }) {
            timer.restart();
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum() / part);
            // The grab forces the repaint that the scroll asks for, so that painting is part of
            // the time measured.
            pane->viewport()->grab();
            quickest = std::min(quickest, timer.elapsed());
        }
        EXPECT_LT(quickest, stallBoundMs);
    }
}

}
