/*
 * Shapes one visual line of diff text and, when its glyphs do not already land on the column grid,
 * rebuilds it as glyph runs that do. The constructor lays the slice out with QTextLayout and
 * decides between the two; place() then walks the slice character by character, shifts or narrows
 * the glyphs and gathers them in PlacedRuns. draw() paints whichever result the constructor left.
 * Positions in the layout and in the clipped formats count from 0, while those in the text and its
 * columns count from `start`.
 */
#include "columnlayout.h"

#include "linebreaks.h"

#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// The combining marks begin at U+0300. This test only opens the shortcut in the constructor, which
// checks the width as well.
bool isPlainUnit(QChar c)
{
    return c.unicode() < 0x300;
}

// Only strongly right-to-left letters count. Digits and neutral characters pass, so place() also
// asks the glyph runs for their direction.
bool isRightToLeft(QChar c)
{
    const QChar::Direction direction = c.direction();
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// One glyph of the laid-out line, where the layout put it.
struct Glyph
{
    int font = 0; // in the fonts of PlacedRuns
    quint32 index = 0;
    QPointF position;
    qreal advance = 0;
};

// Gathers placed glyphs into as few runs as the fonts and colours allow.
class PlacedRuns
{
public:
    using Run = ColumnLayout::PlacedRun;

    void add(const Glyph &glyph, qreal dx, const QColor &color) { add(glyph, dx, color, 0, 1); }

    // Glyphs narrowed by `scale` around x = 0, their own origin placed at `x`.
    void addNarrowed(std::span<const Glyph> glyphs, qreal left, qreal x, qreal scale, const QColor &color)
    {
        // Shifting by `-left` puts the leftmost edge at 0, so scaling keeps that edge fixed. With
        // `left` 30 and scale 0.5, glyphs at 30 and 34 become 0 and 4 and are drawn at `x` and `x`
        // + 2.
        for (const Glyph &glyph : glyphs)
            add(glyph, -left, color, x, scale);
        flush();
    }

    // The glyphs' fonts are kept here once: glyphs name them by index.
    int fontIndex(const QRawFont &font)
    {
        // Fonts are only appended, so an index handed out earlier stays right while later fonts
        // are added.
        const auto found = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (found != m_fonts.end())
            return int(found - m_fonts.begin());
        m_fonts.push_back(font);
        return int(m_fonts.size()) - 1;
    }

    std::vector<Run> take()
    {
        // The last run is still open in the index and position lists; without this flush its
        // glyphs would be lost.
        flush();
        return std::move(m_runs);
    }

private:
    void add(const Glyph &glyph, qreal dx, const QColor &color, qreal x, qreal scale)
    {
        // The open run must be closed before the members below are overwritten, because flush()
        // reads its font, colour, origin and scale from them. `dx` is not compared: it goes into
        // each glyph's position, so characters with different shifts can share a run.
        if (!m_indexes.isEmpty() && (glyph.font != m_font || color != m_color || x != m_x || scale != m_scale))
            flush();
        m_font = glyph.font;
        m_color = color;
        m_x = x;
        m_scale = scale;
        m_indexes.append(glyph.index);
        m_positions.append(glyph.position + QPointF(dx, 0));
    }

    void flush()
    {
        if (m_indexes.isEmpty())
            return;
        Run run;
        run.glyphs.setRawFont(m_fonts[size_t(m_font)]);
        run.glyphs.setGlyphIndexes(m_indexes);
        run.glyphs.setPositions(m_positions);
        run.color = m_color;
        run.x = m_x;
        run.scale = m_scale;
        m_runs.push_back(std::move(run));
        m_indexes.clear();
        m_positions.clear();
    }

    std::vector<Run> m_runs;
    std::vector<QRawFont> m_fonts;
    int m_font = 0;
    QColor m_color;
    qreal m_x = 0;
    qreal m_scale = 1;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

// `rightToLeft` is only ever set to true, so the caller must start it at false.
QList<Glyph> glyphsOf(const QList<QGlyphRun> &runs, PlacedRuns &placed, bool *rightToLeft = nullptr)
{
    QList<Glyph> glyphs;
    for (const QGlyphRun &run : runs) {
        if (rightToLeft && run.isRightToLeft())
            *rightToLeft = true;
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QRawFont font = run.rawFont();
        const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes);
        const int fontIndex = placed.fontIndex(font);
        // The shorter of the two lists sets the count, and a glyph without an advance gets width
        // 0.
        for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g)
            glyphs.append(Glyph { fontIndex, indexes[g], positions[g], g < advances.size() ? advances[g].x() : 0 });
    }
    return glyphs;
}

} // namespace

ColumnLayout::ColumnLayout(const QString &text, const TextColumns &columns, qsizetype start, qsizetype end,
    const QList<QTextLayout::FormatRange> &formats, const QFont &font, qreal charWidth)
    : m_layout(text.mid(start, end - start), font)
{
    QList<QTextLayout::FormatRange> local;
    for (const QTextLayout::FormatRange &range : formats) {
        // Each format is cut to the slice and made relative to it. For the slice [10, 20), a
        // format at 5 of length 8 gives a = 10 and b = 13, stored as start 0, length 3; one wholly
        // outside gives a >= b and is dropped.
        const qsizetype a = std::max<qsizetype>(range.start, start);
        const qsizetype b = std::min<qsizetype>(range.start + range.length, end);
        if (a < b)
            local.append({ int(a - start), int(b - a), range.format });
    }
    m_layout.setFormats(local);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    m_layout.setTextOption(option);
    // Keeps the shaping after endLayout(), for the glyphRuns() calls in place() and for repeated
    // draws.
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
    }
    m_layout.endLayout();
    if (start >= end || !line.isValid())
        return;
    const QStringView view = QStringView(text).mid(start, end - start);
    const bool plain = std::all_of(view.begin(), view.end(), isPlainUnit);
    // Plain units should take one cell each. At a `charWidth` of 7.5, 80 units call for 600
    // points: a natural width of 600.3 is drawn as laid out, one of 601 goes through place().
    if (plain && std::abs(line.naturalTextWidth() - qreal(end - start) * charWidth) < 0.5)
        return;
    place(text, columns, start, end, local, charWidth);
    m_isPlaced = true;
}

void ColumnLayout::place(const QString &text, const TextColumns &columns, qsizetype start, qsizetype end,
    const QList<QTextLayout::FormatRange> &formats, qreal charWidth)
{
    const QTextLine line = m_layout.lineAt(0);
    const int base = columns.at(start);
    // The colour of each unit: the last format that covers it.
    std::vector<QColor> colors(size_t(end - start));
    // These formats are already clipped, so their offsets index `colors` directly. A unit no
    // format covers keeps an invalid colour, which draw() replaces with the painter's pen.
    for (const QTextLayout::FormatRange &range : formats) {
        const QColor color = range.format.foreground().color();
        for (qsizetype i = range.start; i < range.start + range.length; ++i)
            colors[size_t(i)] = color;
    }
    const auto colorAt = [&](qsizetype unit) { return colors[size_t(unit - start)]; };
    // Cells are measured from the slice's first column. With `base` 40 and a `charWidth` of 8, a
    // character at column 43 starts at 24, and one two columns wide gets 16.
    const auto cellLeft = [&](qsizetype unit) { return (columns.at(unit) - base) * charWidth; };
    const auto cellWidth
        = [&](qsizetype from, qsizetype to) { return (columns.at(to) - columns.at(from)) * charWidth; };
    PlacedRuns placed;
    // The glyphs of one character [from, to), moved into its cells as a whole.
    const auto placeCharacter = [&](std::span<const Glyph> glyphs, qsizetype from, qsizetype to) {
        const qreal cell = cellWidth(from, to);
        if (glyphs.empty() || cell <= 0)
            return;
        // The extent is taken over all the glyphs, since a mark may lie left of its base glyph or
        // reach past it.
        qreal left = glyphs.front().position.x();
        qreal right = left;
        for (const Glyph &glyph : glyphs) {
            left = std::min(left, glyph.position.x());
            right = std::max(right, glyph.position.x() + glyph.advance);
        }
        const qreal natural = right - left;
        const QColor color = colorAt(from);
        // A glyph 14 wide at 30, going into a cell of 16 at 24, gets dx = 24 + 1 - 30 = -5 and so
        // starts at 25, centred. One 20 wide is scaled by 0.8 instead. The 0.01 keeps rounding
        // from narrowing a glyph that fits exactly.
        if (natural <= cell + 0.01) {
            const qreal dx = cellLeft(from) + (cell - natural) / 2 - left;
            for (const Glyph &glyph : glyphs)
                placed.add(glyph, dx, color);
        } else {
            placed.addNarrowed(glyphs, left, cellLeft(from), cell / natural, color);
        }
    };
    // A unit that is a character of its own and runs left to right.
    const auto isSimple = [&](qsizetype unit) {
        const QChar c = text[unit];
        return columns.isBoundary(unit + 1) && !c.isSurrogate() && !isRightToLeft(c);
    };
    qsizetype unit = start;
    while (unit < end) {
        if (isSimple(unit)) {
            // A run of single-unit characters: one glyph each, in order, as a rule.
            qsizetype runEnd = unit + 1;
            while (runEnd < end && isSimple(runEnd))
                ++runEnd;
            bool rightToLeft = false;
            QList<Glyph> glyphs = glyphsOf(line.glyphRuns(int(unit - start), int(runEnd - unit)), placed, &rightToLeft);
            // A ligature or an added glyph breaks the one-to-one match between units and glyphs.
            // The code below then places just the first character, and the loop tries again with
            // the rest.
            if (!rightToLeft && glyphs.size() == runEnd - unit) {
                // Glyph runs are split by font, so their order need not be the order on the line.
                // Sorted by x, glyph g belongs to unit `unit` + g.
                std::stable_sort(glyphs.begin(), glyphs.end(),
                    [](const Glyph &a, const Glyph &b) { return a.position.x() < b.position.x(); });
                for (qsizetype g = 0; g < glyphs.size(); ++g)
                    placeCharacter(std::span<const Glyph>(glyphs.constData() + g, 1), unit + g, unit + g + 1);
                unit = runEnd;
                continue;
            }
        }
        qsizetype next = unit + 1;
        while (next < end && !columns.isBoundary(next))
            ++next;
        const QList<Glyph> glyphs = glyphsOf(line.glyphRuns(int(unit - start), int(next - unit)), placed);
        placeCharacter(glyphs, unit, next);
        unit = next;
    }
    m_placed = placed.take();
}

void ColumnLayout::draw(QPainter *painter, QPointF position) const
{
    if (!m_isPlaced) {
        m_layout.draw(painter, position);
        return;
    }
    const QPen pen = painter->pen();
    for (const PlacedRun &run : m_placed) {
        painter->setPen(run.color.isValid() ? QPen(run.color) : pen);
        if (run.scale == 1) {
            painter->drawGlyphRun(position, run.glyphs);
            continue;
        }
        painter->save();
        // Translating before scaling makes the glyphs shrink towards their own left edge instead
        // of the painter's origin.
        painter->translate(position.x() + run.x, position.y());
        painter->scale(run.scale, 1);
        painter->drawGlyphRun(QPointF(0, 0), run.glyphs);
        painter->restore();
    }
    // The pen was changed outside save() and restore(), so the caller's pen is put back by hand.
    painter->setPen(pen);
}
