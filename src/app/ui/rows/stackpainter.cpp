/*
 * Measures and draws the rows of a stack: a header line with title, count and plan link, and entry
 * rows with a rail beside each pull request. Measuring and drawing share their geometry: rowRect
 * serves both height and paint of an entry, and planRect serves the header's paint as well as hit
 * tests, so a change there reaches both sides. The pull request itself is drawn by PRRowPainter in
 * the space left by indent and rail.
 */
#include "stackpainter.h"

#include "palette.h"
#include "prrowpainter.h"
#include "symbols.h"
#include "textstyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int railSpacing = 6;
constexpr int entryPadding = 4;
constexpr int depthIndent = 12;
constexpr int headerSpacing = 6;
constexpr int nodeSize = 9;
constexpr qreal lineWidth = 1.5;

QFont headerFont(QFont::Weight weight = QFont::Normal)
{
    return TextStyle::font(TextStyle::Style::caption, weight);
}

QString planText()
{
    return QStringLiteral("Plan");
}

int symbolSize()
{
    return QFontMetrics(headerFont()).height() - 2;
}

}

namespace StackRail {

// From the top come a line piece of nodeSize, the node of the same height, and a line down to the
// bottom edge. In a row 50 high these cover 0 to 9, 9 to 18 and 18 to 50; the first and last
// entries leave out the upper and the lower piece.
void paint(QPainter *painter, const QRect &rect, bool isFirst, bool isLast)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor line = Palette::withAlpha(Palette::secondaryColor(), 0.4);
    const qreal centreX = rect.left() + width / 2.0;
    const qreal nodeTop = rect.top() + nodeSize;
    if (!isFirst)
        painter->fillRect(QRectF(centreX - lineWidth / 2, rect.top(), lineWidth, nodeSize), line);
    QPen pen(Palette::withAlpha(Palette::secondaryColor(), 0.8), lineWidth);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the ellipse is inset by half a line width on each
    // side: 7.5 across plus a stroke of 1.5 fills exactly the 9 of nodeSize.
    painter->drawEllipse(QRectF(
        centreX - nodeSize / 2.0 + lineWidth / 2, nodeTop + lineWidth / 2, nodeSize - lineWidth, nodeSize - lineWidth));
    if (!isLast)
        painter->fillRect(
            QRectF(centreX - lineWidth / 2, nodeTop + nodeSize, lineWidth, rect.bottom() + 1 - nodeTop - nodeSize),
            line);
    painter->restore();
}

}

namespace StackEntryRow {

PRRowOptions options(const PRStack &stack, const PRStack::Entry &entry, bool compact, bool showAuthor)
{
    return PRRowOptions { compact, showAuthor,
        QString::number(entry.position) + QLatin1Char('/') + QString::number(stack.entries.size()) };
}

QRect rowRect(const PRStack::Entry &entry, const QRect &rect)
{
    // At depth 2 the row starts 2 * 12 + 12 + 6 = 42 to the right of the rectangle, at depth 0 it
    // starts at 18.
    const int left = rect.left() + int(entry.depth) * depthIndent + StackRail::width + railSpacing;
    // The width never falls below 40, so a deep entry in a very narrow view runs past the right
    // edge instead of getting an empty or negative width.
    return QRect(
        left, rect.top() + entryPadding, qMax(40, rect.right() + 1 - left), qMax(0, rect.height() - 2 * entryPadding));
}

int height(const PRStack::Entry &entry, const PRRowContent &content, int width)
{
    // Only the width of this rectangle is used, so its zero height does no harm. The width must
    // come from rowRect, because text wrapped at another width than paint uses could need another
    // height. Both paddings are added back, as rowRect takes them off.
    return PRRowPainter::height(content, rowRect(entry, QRect(0, 0, width, 0)).width()) + 2 * entryPadding;
}

void paint(QPainter *painter, const QRect &rect, const PRStack &stack, const PRStack::Entry &entry,
    const PRRowContent &content, bool fixPressed)
{
    paint(painter, rect, stack, entry, content, fixPressed, nullptr);
}

void paint(QPainter *painter, const QRect &rect, const PRStack &stack, const PRStack::Entry &entry,
    const PRRowContent &content, bool fixPressed, PRRowPainter::TextCache *cache)
{
    const QRect row = rowRect(entry, rect);
    // The rail's place is worked back from the row, so it follows the indent. It takes the full
    // height, without the entry padding, or gaps would show between the lines of neighbouring
    // entries. Positions count from 1, so the last one equals the number of entries.
    StackRail::paint(painter,
        QRect(row.left() - railSpacing - StackRail::width, rect.top(), StackRail::width, rect.height()),
        entry.position == 1, entry.position == stack.entries.size());
    PRRowPainter::paint(painter, row, content, fixPressed, cache);
}

}

namespace StackHeader {

int height()
{
    return QFontMetrics(headerFont()).height() + 4;
}

std::optional<QRect> planRect(const PRStack &stack, const QRect &rect)
{
    if (!stack.ampArtifactURL())
        return std::nullopt;
    // Symbol, a gap of 3 and the text, set against the right edge. The paint function repeats the
    // same gap and font, and the two must change together.
    const int width = symbolSize() + 3 + QFontMetrics(headerFont()).horizontalAdvance(planText());
    return QRect(rect.right() + 1 - width, rect.top(), width, rect.height());
}

void paint(QPainter *painter, const QRect &rect, const PRStack &stack, bool planHovered)
{
    painter->save();
    const int symbol = symbolSize();
    const QFontMetrics metrics(headerFont());
    int x = rect.left();
    const qreal symbolTop = rect.center().y() - symbol / 2.0 + 0.5;
    Symbols::paint(
        painter, QRectF(x, symbolTop, symbol, symbol), QStringLiteral("square.stack.3d.up.fill"), Palette::secondary());
    x += symbol + headerSpacing;

    const QString count = QString::number(stack.entries.size()) + QStringLiteral(" PRs");
    const std::optional<QRect> plan = planRect(stack, rect);
    // The first x the title and count may not use: a spacing before the plan link, or the right
    // edge when there is none.
    const int end = (plan ? plan->left() - headerSpacing : rect.right() + 1);
    const int countWidth = metrics.horizontalAdvance(count);
    const QFontMetrics titleMetrics(headerFont(QFont::Medium));
    // Reserves room for the count first and shortens the title to what remains. With x at 18, end
    // at 255 and a count 30 wide, the title gets 255 - 18 - 6 - 30 = 201; when nothing remains,
    // qMax keeps the width at zero.
    const QString title
        = titleMetrics.elidedText(stack.title(), Qt::ElideRight, qMax(0, end - x - headerSpacing - countWidth));
    painter->setFont(headerFont(QFont::Medium));
    painter->setPen(Palette::primary());
    painter->drawText(QRect(x, rect.top(), end - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    // Advances by the shortened title's width, so the count follows directly after the visible
    // text.
    x += titleMetrics.horizontalAdvance(title) + headerSpacing;
    painter->setFont(headerFont());
    painter->setPen(Palette::secondary());
    painter->drawText(QRect(x, rect.top(), qMax(0, end - x), rect.height()), Qt::AlignLeft | Qt::AlignVCenter, count);

    if (plan) {
        const QColor link = planHovered ? Palette::accent().darker(115) : Palette::accent();
        Symbols::paint(painter, QRectF(plan->left(), symbolTop, symbol, symbol), QStringLiteral("doc.text"), link);
        painter->setPen(link);
        QFont font = headerFont();
        font.setUnderline(planHovered);
        painter->setFont(font);
        painter->drawText(QRect(plan->left() + symbol + 3, rect.top(), plan->width() - symbol - 3, rect.height()),
            Qt::AlignLeft | Qt::AlignVCenter, planText());
    }
    painter->restore();
}

QString planToolTip()
{
    return QStringLiteral("Open the Amp artifact linked from this stack");
}

QString toolTipAt(const PRStack &stack, const QRect &rect, QPoint point)
{
    const auto plan = planRect(stack, rect);
    return plan && plan->contains(point) ? planToolTip() : QString();
}

}
