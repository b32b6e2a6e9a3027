/*
 * Draws the controller's rows in a scroll area and turns mouse, keys and scrolling into calls on
 * the controller, whose signals come back here to move the scroll bar, lay out and repaint.
 * Comment cards and the pinned file header are real widgets placed over the painted rows. Rows are
 * kept in content coordinates, and scrollY() is the offset between those and the viewport. Card
 * heights are measured as the cards come into view, so any layout can change the total height; the
 * scroll range is therefore synced after each measuring. m_layoutChanged marks the pixels on
 * screen as stale until a full repaint.
 */
#include "diffpane.h"

#include "devicepixels.h"
#include "filestatus.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

using Row = DiffController::Row;

namespace {

// The pinned copy of the current file's header, drawn above the cards.
class FloatingHeader : public QWidget
{
public:
    FloatingHeader(DiffPane *pane, QWidget *parent)
        : QWidget(parent)
        , m_pane(pane)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The file is asked for at each paint and click, not stored, so the widget follows the
        // pane as it scrolls.
        m_pane->paintFileHeader(painter, rect(), m_pane->floatingFile());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_pane->floatingFile() >= 0)
            m_pane->controller()->toggleFile(m_pane->floatingFile());
    }

private:
    DiffPane *m_pane;
};

} // namespace

DiffPane::DiffPane(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_controller(new DiffController(this))
    , m_cards(m_controller, viewport(), this)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill every pixel of
    // the clip, the space below the last row included.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    m_floating = new FloatingHeader(this, viewport());
    m_floating->hide();
    m_controller->setViewportWidth(viewport()->width());
    m_controller->setMeasure([this](const Row &row, int width) { return m_cards.measure(row, width); });

    connect(m_controller, &DiffController::rowsChanged, this, [this] {
        // Set before the scroll bar is synced: a new range can move its value and so call
        // scrollContentsBy, which must not shift pixels of the old rows.
        m_layoutChanged = true;
        removeCommentButton();
        syncScrollBar();
        layoutWidgets();
        // The hovered index belonged to the old rows and could now name another row. The next
        // mouse move finds the new one.
        setHoveredRow(-1);
        viewport()->update();
    });
    connect(m_controller, &DiffController::heightsChanged, this, [this] {
        m_layoutChanged = true;
        syncScrollBar();
        layoutWidgets();
        viewport()->update();
    });
    connect(m_controller, &DiffController::scrollRequested, this, [this](qint64 y) {
        // The range is synced first, or setValue would clamp to the old one. A value that does not
        // change causes no scrollContentsBy, hence the explicit layout and update below.
        syncScrollBar();
        verticalScrollBar()->setValue(int(std::min<qint64>(y, verticalScrollBar()->maximum())));
        layoutWidgets();
        viewport()->update();
    });
    connect(m_controller, &DiffController::revealRequested, this, [this](int row) {
        syncScrollBar();
        const qint64 top = m_controller->rowTop(row);
        const qint64 bottom = top + m_controller->rowHeight(row);
        const qint64 y = scrollY();
        // Scrolls as little as needed, and a row taller than the viewport shows its top. With a
        // viewport of 400 and a row at 1000, a height of 150 scrolls to 1150 - 400 = 750; a height
        // of 500 would give 1100, so the row's top, 1000, is taken. A row already in view does not
        // move.
        if (top < y)
            verticalScrollBar()->setValue(int(top));
        else if (bottom > y + viewport()->height())
            verticalScrollBar()->setValue(int(std::min<qint64>(bottom - viewport()->height(), top)));
        layoutWidgets();
        viewport()->update();
    });
    connect(m_controller, &DiffController::selectionChanged, this, [this] {
        if (!m_controller->selection())
            removeCommentButton();
        viewport()->update();
    });
}

DiffPane::~DiffPane() = default;

qint64 DiffPane::scrollY() const
{
    return verticalScrollBar()->value();
}

int DiffPane::firstVisibleRow() const
{
    return m_controller->rowAt(scrollY());
}

QPointF DiffPane::contentPoint(QPointF viewportPoint) const
{
    return viewportPoint + QPointF(0, scrollY());
}

void DiffPane::syncScrollBar()
{
    const qint64 range = std::max<qint64>(0, m_controller->totalHeight() - viewport()->height());
    QScrollBar *bar = verticalScrollBar();
    // Heights are 64-bit and the scroll bar takes an int, so the range is capped before the cast.
    // Content shorter than the viewport gives a range of 0.
    bar->setRange(0, int(std::min<qint64>(range, std::numeric_limits<int>::max())));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(DiffMetrics::lineHeight * 3);
}

void DiffPane::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The width comes first, because it can change how lines wrap and with that the total height
    // the scroll bar is synced to.
    m_controller->setViewportWidth(viewport()->width());
    syncScrollBar();
    layoutWidgets();
}

void DiffPane::scrollContentsBy(int, int dy)
{
    // A short scroll moves what is drawn (cards included) and paints only the uncovered band;
    // then every card and the pinned header go to their places. Measuring cards that came into
    // view moves the rows below them: then everything is drawn again. Pixels drawn for an
    // earlier layout (other rows, another gutter) are never moved: all is drawn anew.
    const bool shift = !m_layoutChanged && std::abs(dy) < viewport()->height() / 2;
    if (shift)
        viewport()->scroll(0, dy);
    // Taken before the layout, to tell afterwards whether measuring changed the heights and left
    // the shifted pixels in the wrong place.
    const qint64 height = m_controller->totalHeight();
    layoutWidgets();
    // The button is kept at a content position, so it travels with the text it belongs to.
    if (m_commentButton)
        m_commentButton->move(m_commentButtonAt.toPoint() - QPoint(0, int(scrollY())));
    if (!shift || height != m_controller->totalHeight()) {
        // Stays set until a paint covers the whole viewport, so a further scroll before then does
        // not shift stale pixels.
        m_layoutChanged = true;
        viewport()->update();
    }
    // The content moved under a pointer that may be still, and no mouse event reports that.
    updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

// Comment rows.

QList<int> DiffPane::visibleRows() const
{
    QList<int> rows;
    const qint64 top = scrollY();
    const qint64 bottom = top + viewport()->height();
    const int count = int(m_controller->rows().size());
    // rowAt can be negative when no row is there. The search then starts at 0, and without rows
    // the loop does not run.
    for (int r = std::max(0, m_controller->rowAt(top)); r >= 0 && r < count; ++r) {
        if (m_controller->rowTop(r) >= bottom)
            break;
        rows.append(r);
    }
    return rows;
}

void DiffPane::measureVisibleCards()
{
    // Measuring can shrink cards and bring more rows into view: settle in a few rounds.
    for (int round = 0; round < 4; ++round) {
        // The visible rows are found anew in each round, since the last one may have moved them.
        // The limit of four ends the loop even if the heights do not settle.
        QList<int> unmeasured;
        for (int r : visibleRows()) {
            if (!m_controller->isMeasured(r))
                unmeasured.append(r);
        }
        if (unmeasured.isEmpty())
            return;
        m_cards.measureVisible(unmeasured);
        // The new range can clamp the scroll position, which changes what the next round finds
        // visible.
        syncScrollBar();
    }
}

void DiffPane::remeasureShownCards()
{
    // A shown card whose content changed size (a comment body that finished rendering) is
    // measured again, and the rows below it move.
    QList<int> changed;
    // visibleRows returns its own list, so forgetting a height inside the loop does not disturb
    // it. The measuring waits until the loop is done, and all changed rows are measured in one
    // call.
    for (int r : visibleRows()) {
        if (m_cards.changedSize(r)) {
            m_controller->forgetMeasure(r);
            changed.append(r);
        }
    }
    if (changed.isEmpty())
        return;
    m_controller->measureRows(changed);
    syncScrollBar();
    layoutWidgets();
    viewport()->update();
}

void DiffPane::layoutWidgets()
{
    // Measuring syncs the scroll bar, which can scroll and come back here through
    // scrollContentsBy. The flag ends that inner call; the outer one reads scrollY() again when it
    // places the cards.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // Measuring comes before placing, because the heights it finds decide where the cards and the
    // pinned header go.
    measureVisibleCards();
    m_cards.place(scrollY(), scrollY() + viewport()->height());
    placeFloatingHeader();
    m_layingOut = false;
}

void DiffPane::placeFloatingHeader()
{
    const qint64 top = scrollY();
    const int first = m_controller->rowAt(top);
    int file = first >= 0 ? m_controller->rows()[size_t(first)].file : -1;
    // The file's own header is still fully in view, so no copy is needed. With that header at 500,
    // a scroll position of 500 shows none and 501 pins it.
    if (file >= 0 && m_controller->rowTop(m_controller->fileRows()[size_t(file)]) >= top)
        file = -1;
    m_floatingFile = file;
    if (file < 0) {
        m_floating->hide();
        return;
    }
    int y = 0;
    if (file + 1 < int(m_controller->fileRows().size())) {
        const qint64 next = m_controller->rowTop(m_controller->fileRows()[size_t(file) + 1]) - top;
        // The next file's header pushes the pinned one out. When it is 20 px below the top, y is
        // 20 - 34 = -14; from 34 px on, y stays 0.
        y = int(std::min<qint64>(0, next - DiffMetrics::fileHeaderHeight));
    }
    m_floating->setGeometry(0, y, viewport()->width(), DiffMetrics::fileHeaderHeight);
    // Cards share the same parent and would otherwise be able to cover the header.
    m_floating->raise();
    m_floating->show();
    m_floating->update();
}

// Painting.

namespace {

// The file header's columns: the chevron, the status letter and the path from the left; the
// counts from the right, kept as far from the path as from the edge.
constexpr int headerChevronX = 12;
constexpr int headerLetterX = 30;
constexpr int headerTitleX = 48;
constexpr int headerCountsInset = 16;

} // namespace

void DiffPane::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect clip = event->rect();
    // A partial clip leaves old pixels around it, so only a paint of the whole viewport clears the
    // mark.
    if (clip.contains(viewport()->rect()))
        m_layoutChanged = false;
    const QColor base = DiffMetrics::textBackground();
    m_colors.base = base;
    // The translucent tints are blended once for each paint event and then used for all its rows.
    // A gutter is laid over its line's tint, not over the base, so it comes out as the stronger
    // shade of the same colour.
    m_colors.add = Palette::over(DiffMetrics::addBackground(), base);
    m_colors.addGutter = Palette::over(DiffMetrics::addGutter(), m_colors.add);
    m_colors.remove = Palette::over(DiffMetrics::deleteBackground(), base);
    m_colors.removeGutter = Palette::over(DiffMetrics::deleteGutter(), m_colors.remove);
    m_colors.gutter = Palette::over(DiffMetrics::gutterBackground(), base);
    m_colors.hunk = Palette::over(DiffMetrics::hunkBackground(), base);
    m_colors.numbers = Palette::tertiary();
    m_colors.marker = Palette::secondaryColor();
    m_colors.text = Palette::primary();
    const qint64 top = scrollY();
    const auto &rows = m_controller->rows();
    int bottom = clip.top();
    for (int r = std::max(0, m_controller->rowAt(top + clip.top())); r >= 0 && r < int(rows.size()); ++r) {
        const qint64 rowTop = m_controller->rowTop(r) - top;
        if (rowTop > clip.bottom())
            break;
        const QRect rect(0, int(rowTop), viewport()->width(), m_controller->rowHeight(r));
        paintRow(painter, r, rect, clip);
        bottom = rect.bottom() + 1;
    }
    // Fills what the rows leave free. QRect::bottom() is inclusive: with rows ending at 299 and a
    // clip ending at 499, bottom is 300 and 499 - 300 + 1 = 200 px are filled. Without rows,
    // bottom is still the clip's top and the whole clip is filled.
    if (bottom <= clip.bottom())
        painter.fillRect(QRect(clip.left(), bottom, clip.width(), clip.bottom() - bottom + 1), base);
}

void DiffPane::paintRow(QPainter &painter, int r, const QRect &rect, const QRect &clip)
{
    const Row &row = m_controller->rows()[size_t(r)];
    // Each case has to cover the whole rect, since nothing was cleared beneath it.
    switch (row.kind) {
    case Row::Kind::file:
        paintFileHeader(painter, rect, row.file);
        break;
    case Row::Kind::hunk:
        paintHunk(painter, row, rect);
        break;
    case Row::Kind::line:
        paintLine(painter, r, rect, clip);
        break;
    case Row::Kind::message:
        painter.fillRect(rect, m_colors.base);
        paintMessage(painter, row, rect);
        break;
    default:
        // Cards are live widgets over the background; nothing of an earlier row stays under them.
        painter.fillRect(rect, m_colors.base);
        break;
    }
}

void DiffPane::paintFileHeader(QPainter &painter, const QRect &rect, int index) const
{
    // The pinned header passes the pane's floating file, which is -1 when none is pinned.
    if (index < 0 || index >= m_controller->files().size())
        return;
    const DiffFile &file = m_controller->files()[index];
    const bool collapsed = m_controller->isCollapsed(index);
    painter.save();
    // All positions below count from the header's own corner, so a row in the viewport and the
    // pinned widget draw alike.
    painter.translate(rect.topLeft());
    const int width = rect.width();
    const int height = rect.height();
    const int middle = height / 2;
    const QRectF card(0, 0, width, height);
    DevicePixels::fill(painter, card, Palette::windowBackground());
    DevicePixels::edge(painter, card, Qt::TopEdge, Palette::separator());
    DevicePixels::edge(painter, card, Qt::BottomEdge, Palette::separator());
    Symbols::paint(&painter, QRectF(headerChevronX, middle - 5, 10, 10),
        collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"), Palette::secondary());
    QFont letterFont = m_controller->metrics().font;
    letterFont.setPixelSize(11);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    painter.setPen(FileStatus::color(file.status));
    const QRect textBand(0, middle - 8, width, 17);
    painter.drawText(
        textBand.adjusted(headerLetterX, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FileStatus::letter(file.status));

    QFont countFont = m_controller->metrics().font;
    countFont.setPixelSize(11);
    countFont.setWeight(QFont::Medium);
    painter.setFont(countFont);
    const QFontMetrics countMetrics(countFont);
    const QString added = QStringLiteral("+%1  ").arg(file.additions);
    const QString removed = QStringLiteral("\u2212%1").arg(file.deletions);
    // Both counts are measured as drawn, the two spaces after the additions included, so the pair
    // ends at the right inset whatever its digits.
    const int countWidth = countMetrics.horizontalAdvance(added) + countMetrics.horizontalAdvance(removed);
    const int countX = width - countWidth - headerCountsInset;
    painter.setPen(Palette::green());
    painter.drawText(
        QRect(countX, textBand.top(), countWidth, textBand.height()), Qt::AlignLeft | Qt::AlignVCenter, added);
    painter.setPen(Palette::red());
    painter.drawText(
        QRect(countX + countMetrics.horizontalAdvance(added), textBand.top(), countWidth, textBand.height()),
        Qt::AlignLeft | Qt::AlignVCenter, removed);

    QString title = file.status == DiffFile::Status::renamed && file.oldPath != file.newPath
        ? file.oldPath + QStringLiteral(" \u2192 ") + file.newPath
        : file.path;
    QString note;
    if (collapsed)
        note = file.isLikelyGenerated() ? QStringLiteral("   \u00b7 generated, collapsed")
                                        : QStringLiteral("   \u00b7 collapsed");
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(Palette::primary());
    const QFontMetrics titleMetrics(titleFont);
    // What is left between the title's start and the counts, with an inset on both sides of the
    // counts. A width of 600 with counts of 60 leaves 600 - 60 - 48 - 32 = 460. A very narrow pane
    // gives 0, not a negative width.
    const int titleWidth = std::max(0, width - countWidth - headerTitleX - 2 * headerCountsInset);
    // A long path loses its beginning; the note always shows.
    const int noteWidth = titleMetrics.horizontalAdvance(note);
    const QString shown = titleMetrics.elidedText(title, Qt::ElideLeft, std::max(0, titleWidth - noteWidth)) + note;
    painter.drawText(QRect(headerTitleX, textBand.top(), titleWidth, 18),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void DiffPane::paintHunk(QPainter &painter, const Row &row, const QRect &rect) const
{
    const DiffMetrics &metrics = m_controller->metrics();
    painter.fillRect(rect, m_colors.hunk);
    painter.setFont(metrics.font);
    painter.setPen(Palette::secondaryColor());
    const qreal nw = m_controller->numberWidth();
    // Text drawn at a point stands on its baseline there, so the ascent is added to the top.
    painter.drawText(QPointF(rect.left() + nw - 6, rect.top() + 3 + metrics.ascent), QStringLiteral("\u22ef"));
    const DiffFile &file = m_controller->files()[row.file];
    const QString header = file.header(file.hunks[row.hunk]);
    painter.drawText(
        QPointF(rect.left() + m_controller->textOrigin(), rect.top() + metrics.textInset + 2 + metrics.ascent), header);
}

void DiffPane::paintMessage(QPainter &painter, const Row &row, const QRect &rect) const
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Palette::secondaryColor());
    // A message row carries its Message value in index, which is cast back here.
    painter.drawText(rect.adjusted(int(m_controller->textOrigin()), 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
        DiffController::messageText(DiffController::Message(row.index)));
}

// Paints in layers, each over the last: line and gutter background, the composer's range, line
// numbers, the hover badge or the +/- marker, then for each visual line the changed word, the
// selection and the text. Moving a fill behind the text would hide the text.
void DiffPane::paintLine(QPainter &painter, int r, const QRect &rect, const QRect &clip)
{
    const Row &row = m_controller->rows()[size_t(r)];
    const DiffController::LineKey key = DiffController::lineKey(row);
    // The controller returns the line by value; binding it to a const reference keeps that copy
    // alive to the end of the function.
    const DiffLine &line = m_controller->line(key);
    const DiffMetrics &metrics = m_controller->metrics();
    const qreal nw = m_controller->numberWidth();
    const qreal origin = m_controller->textOrigin();

    QColor background = m_colors.base;
    QColor gutter = m_colors.gutter;
    // Stays invalid for lines that are neither added nor deleted, which turns off the word
    // highlight below.
    QColor word;
    if (line.kind == DiffLine::Kind::addition) {
        background = m_colors.add;
        gutter = m_colors.addGutter;
        word = DiffMetrics::addWord();
    } else if (line.kind == DiffLine::Kind::deletion) {
        background = m_colors.remove;
        gutter = m_colors.removeGutter;
        word = DiffMetrics::deleteWord();
    }
    const int gutterWidth = int(std::round(2 * nw));
    // Rounded once and used for both fills, so they meet without a gap or an overlap at fractional
    // number widths.
    painter.fillRect(QRect(rect.left(), rect.top(), gutterWidth, rect.height()), gutter);
    painter.fillRect(
        QRect(rect.left() + gutterWidth, rect.top(), rect.width() - gutterWidth, rect.height()), background);
    // Covers the gutter too, and is translucent, so additions and deletions can still be told
    // apart under it.
    if (m_controller->isSelected(key))
        painter.fillRect(rect, DiffMetrics::composerRange());

    painter.setFont(metrics.numberFont);
    painter.setPen(m_colors.numbers);
    const auto drawNumber = [&](std::optional<qint64> number, qreal right) {
        if (!number)
            return;
        const QString text = QString::number(*number);
        // Aligned right by counting digits, which works because the font is fixed-pitch: at 6 px a
        // digit, 120 starts 18 px left of the edge. The number is drawn on the first visual line
        // of a wrapped line.
        painter.drawText(QPointF(rect.left() + right - text.size() * metrics.numberCharWidth,
                             rect.top() + metrics.textInset + 1 + metrics.numberAscent),
            text);
    };
    // Each column is nw wide and keeps 8 px free at its right. A line that lacks one of the
    // numbers leaves that column empty.
    drawNumber(line.oldLine, nw - 8);
    drawNumber(line.newLine, 2 * nw - 8);

    // The badge takes the place of the +/- marker on the hovered row. It changes the font, the pen
    // and the antialiasing, which the save and restore keep from the text drawn later.
    if (r == m_hoveredRow && line.kind != DiffLine::Kind::meta) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath badge;
        badge.addRoundedRect(QRectF(rect.left() + 2 * nw + 1, rect.top() + 2, 15, 15), 3, 3);
        painter.fillPath(badge, Palette::accent());
        QFont bold = QApplication::font();
        bold.setPixelSize(12);
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::white);
        painter.drawText(
            QRectF(rect.left() + 2 * nw + 1, rect.top() + 2, 15, 15), Qt::AlignCenter, QStringLiteral("+"));
        painter.restore();
    } else if (line.kind == DiffLine::Kind::addition || line.kind == DiffLine::Kind::deletion) {
        painter.setFont(metrics.font);
        painter.setPen(m_colors.marker);
        painter.drawText(QPointF(rect.left() + 2 * nw + 5, rect.top() + metrics.textInset + metrics.ascent),
            line.kind == DiffLine::Kind::addition ? QStringLiteral("+") : QStringLiteral("-"));
    }

    // starts holds the text index at which each visual line begins, so a wrapped line has several
    // entries, and v counts down from the top of the row.
    DiffController::LineRender &render = m_controller->render(key);
    const qsizetype length = render.text.size();
    const auto selected = m_controller->selectedRange(r, length);
    const bool hasWord = word.isValid() && render.changed && render.changed->length > 0;
    painter.setPen(m_colors.text);
    for (int v = 0; v < render.starts.size(); ++v) {
        const qreal y = rect.top() + v * DiffMetrics::lineHeight;
        // A long wrapped line can be far taller than the clip. Visual lines outside it are skipped
        // before they are laid out, which keeps scrolling through it cheap.
        if (y > clip.bottom() || y + DiffMetrics::lineHeight < clip.top())
            continue;
        const qsizetype start = render.starts[v];
        const qsizetype end = render.end(v);
        // Text positions are columns: a wide character covers two, a combining mark none.
        const int base = render.columns.at(start);
        // Measures from the first column of this visual line, so a continuation starts at the text
        // origin again: with a base of 80 and 7 px a column, column 83 lies 21 px in. The index
        // can be the end of the visual line, which for the last one is the length of the text.
        const auto xOf = [&](qsizetype index) {
            return rect.left() + origin + (render.columns.at(index) - base) * metrics.charWidth;
        };
        if (hasWord) {
            // Cuts the changed range to this visual line. A change from 70 to 90 in a line wrapped
            // at 80 paints 70 to 80 on the first and 80 to 90 on the second. Where the two do not
            // meet, a is not below b and nothing is drawn.
            const qsizetype a = std::max<qsizetype>(render.changed->location, start);
            const qsizetype b = std::min<qsizetype>(render.changed->end(), end);
            if (a < b) {
                QPainterPath path;
                path.addRoundedRect(QRectF(xOf(a), y + 1, xOf(b) - xOf(a), 17), 2, 2);
                painter.fillPath(path, word);
            }
        }
        // The same cut for the selection, drawn after the word highlight so that it covers it.
        if (selected) {
            const qsizetype a = std::max(selected->first, start);
            const qsizetype b = std::min(selected->second, end);
            if (a < b)
                painter.fillRect(QRectF(xOf(a), y, xOf(b) - xOf(a), DiffMetrics::lineHeight), DiffMetrics::selection());
        }
        // An empty visual line has no text to lay out.
        if (start < end)
            m_controller->layout(render, v).draw(&painter, QPointF(rect.left() + origin, y + metrics.textInset));
    }
}

// Pointer and keys.

bool DiffPane::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    // Cards ask for a new layout when their content changes size.
    if (event->type() == QEvent::LayoutRequest && !m_layingOut)
        remeasureShownCards();
    return QAbstractScrollArea::viewportEvent(event);
}

void DiffPane::updateRow(int row)
{
    if (row < 0 || row >= int(m_controller->rows().size()))
        return;
    const qint64 top = m_controller->rowTop(row) - scrollY();
    // The clamp keeps a far-off position within int. A row that starts above the viewport is moved
    // to -1 with its full height, which still covers what shows of it: from -100 with a height of
    // 190, rows of pixels up to 89 are visible and those up to 188 are updated.
    viewport()->update(QRect(0, int(std::clamp<qint64>(top, -1, viewport()->height() + 1)), viewport()->width(),
        m_controller->rowHeight(row)));
}

void DiffPane::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    const int old = m_hoveredRow;
    // Both the old and the new row are repainted, to remove one badge and draw the other.
    // updateRow ignores -1 and an old index beyond the present rows.
    m_hoveredRow = row;
    updateRow(old);
    updateRow(row);
}

void DiffPane::updateHover(QPointF viewportPoint)
{
    // Scrolling calls this with the pointer's global position, which may lie outside the viewport
    // or over another window.
    if (!viewport()->rect().contains(viewportPoint.toPoint()) || !isActiveWindow()) {
        setHoveredRow(-1);
        return;
    }
    const QPointF point = contentPoint(viewportPoint);
    const int row = m_controller->rowAt(qint64(point.y()));
    setHoveredRow(row);
    // The gutter opens the composer and a file header folds its file; the text selects.
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (row >= 0) {
        const Row::Kind kind = m_controller->rows()[size_t(row)].kind;
        if (kind == Row::Kind::file)
            shape = Qt::PointingHandCursor;
        else if (kind == Row::Kind::line)
            shape = point.x() < m_controller->textOrigin() ? Qt::PointingHandCursor : Qt::IBeamCursor;
    }
    // Runs on every mouse move, so the cursor is set just when its shape changes.
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

void DiffPane::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    setHoveredRow(-1);
}

void DiffPane::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF point = contentPoint(event->position());
    const int row = m_controller->rowAt(qint64(point.y()));
    m_pressHandled = false;
    // Headers and gutters are offered the press before the text. Handling it can rebuild the rows,
    // so row is not used after this returns true.
    if (row >= 0 && m_controller->handleClick(row, point.x(), event->modifiers() & Qt::ShiftModifier)) {
        m_controller->clearSelection();
        m_pressHandled = true;
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (row >= 0 && m_controller->beginSelection(point, 1)) {
        m_dragging = true;
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // A press that neither acts on a row nor starts a selection, such as one below the last row,
    // drops the selection.
    m_controller->clearSelection();
    setFocus(Qt::MouseFocusReason);
}

void DiffPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = contentPoint(event->position());
    const int row = m_controller->rowAt(qint64(point.y()));
    // Qt sends the second press of a quick pair as a double click alone. Outside the text it is
    // passed on as a plain press, so two quick clicks on a header fold the file and open it again.
    if (row < 0 || m_controller->rows()[size_t(row)].kind != Row::Kind::line
        || point.x() < m_controller->textOrigin()) {
        mousePressEvent(event);
        return;
    }
    // The flag follows the result, so a drag begins, and the release ends it, just when a
    // selection was started.
    m_dragging = m_controller->beginSelection(point, 2);
}

void DiffPane::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        updateHover(event->position());
        return;
    }
    QPointF position = event->position();
    // Dragging past an edge scrolls by the distance beyond it: 15 px above the top moves the view
    // up by 15 for each mouse move, so farther out is faster.
    if (position.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(position.y()));
    else if (position.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(position.y() - viewport()->height()));
    // Clamped after the scroll, so the selection ends at the edge of what is now in view.
    // contentPoint then adds the new scroll position.
    position.setY(std::clamp<qreal>(position.y(), 0, viewport()->height() - 1));
    m_controller->dragSelection(contentPoint(position));
}

void DiffPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // The button appears where the drag ended, and just for a selection that is not empty.
    if (m_controller->endSelection())
        showCommentButton(contentPoint(event->position()));
}

void DiffPane::showCommentButton(QPointF point)
{
    // Removes the button of an earlier selection, so at most one exists.
    removeCommentButton();
    auto *button = new QPushButton(QStringLiteral("Comment"), viewport());
    button->setToolTip(QStringLiteral("Comment on the selected lines (Return)"));
    button->setCursor(Qt::ArrowCursor);
    button->adjustSize();
    const qreal width = button->width();
    // Centred on the pointer, but not left of the text and at least 12 px from the right edge,
    // which wins if both cannot hold. With a viewport of 800, a button of 80 and the pointer at
    // 790, 750 is cut to 708.
    const qreal x
        = std::min(viewport()->width() - width - 12, std::max(point.x() - width / 2, m_controller->textOrigin()));
    // Kept in content coordinates; each scroll subtracts its own offset from this, so rounding
    // does not add up.
    m_commentButtonAt = QPointF(x, point.y() + 10);
    button->move(m_commentButtonAt.toPoint() - QPoint(0, int(scrollY())));
    connect(button, &QPushButton::clicked, m_controller, &DiffController::commentOnSelection);
    button->show();
    m_commentButton = button;
}

void DiffPane::removeCommentButton()
{
    if (!m_commentButton)
        return;
    m_commentButton->hide();
    // The button's own click can lead here through a change of rows or selection, while its signal
    // is still being delivered. It is therefore hidden now and deleted later, once control is back
    // in the event loop.
    m_commentButton->deleteLater();
    m_commentButton = nullptr;
}

void DiffPane::copySelection()
{
    const QString text = m_controller->selectedText();
    // Without selected text the clipboard keeps what it holds.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void DiffPane::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    const QString text = event->text();
    // The typed text is compared, not the key code, so the brackets also work on layouts where
    // they need a modifier.
    if (text == QLatin1String("]") || text == QLatin1String("j")) {
        m_controller->jumpFile(1, firstVisibleRow());
        return;
    }
    if (text == QLatin1String("[") || text == QLatin1String("k")) {
        m_controller->jumpFile(-1, firstVisibleRow());
        return;
    }
    // One step at a time: the first Escape drops a selection, and the next, with none left,
    // cancels the composer.
    if (event->key() == Qt::Key_Escape) {
        if (m_controller->selection())
            m_controller->clearSelection();
        else
            m_controller->cancelComposer();
        return;
    }
    // Without a selection, Return goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_controller->selection()) {
        m_controller->commentOnSelection();
        return;
    }
    // The diff has no caret: Home and End, with Ctrl or without, go to its top and its bottom,
    // as in every read-only view. The selection stays, as it does when the view scrolls.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Home and End on the keypad carry KeypadModifier, which was masked off above so that they
    // count as unmodified. With Shift or Alt the keys go to the base class.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End)
        && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
        // Each setValue lays out the cards it reveals, which can raise the maximum at once and
        // leave the value short of it. The loop for End goes after the new maximum up to four
        // times; Home needs no such loop, since the minimum stays 0.
        QScrollBar *bar = verticalScrollBar();
        if (event->key() == Qt::Key_Home) {
            bar->setValue(bar->minimum());
            return;
        }
        // Cards measured as they come into view change the height above the end: settle there.
        for (int round = 0; round < 4 && bar->value() != bar->maximum(); ++round)
            bar->setValue(bar->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void DiffPane::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The cached lines were laid out in the old palette's colours and have to go before the
        // repaint, which makes the visible ones again. The backgrounds need no such step, as each
        // paint mixes them anew.
        m_controller->clearRenderCache();
        viewport()->update();
    }
}
