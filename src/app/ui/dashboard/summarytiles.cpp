/*
 * Counts four figures from a dashboard and paints them as a row of equal tiles. set() replaces the
 * tiles and asks for a repaint only when a count differs; paintEvent() then divides the width and
 * leaves each tile to SummaryTile::paint(), which depends on nothing but its arguments and the
 * palette and fonts.
 */
#include "summarytiles.h"

#include "palette.h"
#include "textstyle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr int spacing = 8;
// Comes to 45. The outer 5s and the 1 between the texts repeat the insets in SummaryTile::paint(),
// so they change together; the text heights there come from the font metrics.
constexpr int tileHeight = 5 + 21 + 1 + 13 + 5;

QFont countFont()
{
    return TextStyle::system(17, QFont::Bold);
}

QFont titleFont()
{
    return TextStyle::font(TextStyle::Style::caption2, QFont::Medium);
}

}

SummaryTiles::SummaryTiles(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<SummaryTiles::Tile> SummaryTiles::tiles(const Dashboard &dashboard, int toReview)
{
    int conflicts = 0;
    int failing = 0;
    // A pull request with conflicts and a failed check counts in both tiles.
    for (const PullRequest &pr : dashboard.mine) {
        conflicts += pr.hasConflicts() ? 1 : 0;
        failing += pr.checks.state == CheckState::failure ? 1 : 0;
    }
    return {
        { toReview, QStringLiteral("To review"), &Palette::blue },
        { int(dashboard.waitingOnOthers().size()), QStringLiteral("Waiting"), &Palette::orange },
        { conflicts, QStringLiteral("Conflicts"), &Palette::red },
        { failing, QStringLiteral("CI failing"), &Palette::red },
    };
}

void SummaryTiles::set(const Dashboard &dashboard, int toReview)
{
    QList<Tile> fresh = tiles(dashboard, toReview);
    // Titles and colours are fixed by position, so counts are enough. The first call compares four
    // tiles with none, which differs even when all counts are 0.
    const bool same = std::equal(fresh.cbegin(), fresh.cend(), m_tiles.cbegin(), m_tiles.cend(),
        [](const Tile &a, const Tile &b) { return a.count == b.count; });
    m_tiles = std::move(fresh);
    if (!same)
        update();
}

QSize SummaryTiles::sizeHint() const
{
    return { 396, tileHeight };
}

void SummaryTiles::paintEvent(QPaintEvent *)
{
    // Nothing is drawn before the first set(), and the division below never sees a count of 0.
    if (m_tiles.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = int(m_tiles.size());
    // At a width of 396 this is (396 - 24) / 4 = 93, with tiles at 0, 101, 202 and 303. A
    // remainder of up to 3 pixels stays free at the right.
    const int width = (this->width() - spacing * (count - 1)) / count;
    for (int i = 0; i < count; ++i)
        SummaryTile::paint(&painter, QRect(i * (width + spacing), 0, width, height()), m_tiles[i]);
}

namespace SummaryTile {

void paint(QPainter *painter, const QRect &frame, const SummaryTiles::Tile &tile)
{
    const QColor colour = tile.color();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(frame), 10, 10);
    // Only a count above 0 brings out the tile's own colour, here and in the number.
    painter->fillPath(
        shape, tile.count > 0 ? Palette::withAlpha(colour, 0.12) : Palette::withAlpha(Palette::primary(), 0.05));
    const QRect inner = frame.adjusted(8, 5, -8, -5);
    painter->setFont(countFont());
    painter->setPen(tile.count > 0 ? colour : Palette::secondaryColor());
    const QFontMetrics countMetrics(countFont());
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), countMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, QString::number(tile.count));
    painter->setFont(titleFont());
    painter->setPen(Palette::secondaryColor());
    const QFontMetrics titleMetrics(titleFont());
    // Placed by the measured height of the count, so the texts do not overlap if the font is
    // taller than expected.
    const int titleTop = inner.top() + countMetrics.height() + 1;
    painter->drawText(QRect(inner.left(), titleTop, inner.width(), titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(tile.title, Qt::ElideRight, inner.width()));
}

}
