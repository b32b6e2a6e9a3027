#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QTextLayout>

#include <vector>

class TextColumns;

// One visual line of diff text, drawn so that every character stands in its own cells: a
// character of n columns fills the n × `charWidth` points from its column on. Text whose glyphs
// already stand there (the fixed-pitch font's own characters) is drawn as laid out; otherwise
// each character's glyphs are moved into its cells, centred, and narrowed when they are wider.
class ColumnLayout
{
public:
    // `text` is the whole display text, `columns` its columns; the visual line is [start, end).
    ColumnLayout(const QString &text, const TextColumns &columns, qsizetype start, qsizetype end,
        const QList<QTextLayout::FormatRange> &formats, const QFont &font, qreal charWidth);

    // Draws the line with its top-left corner (the top of the text) at `position`; text without
    // a colour of its own takes the painter's pen.
    void draw(QPainter *painter, QPointF position) const;
    // Whether the glyphs were moved into their cells.
    bool isPlaced() const { return m_isPlaced; }
    // The text of the visual line.
    QString text() const { return m_layout.text(); }

    // Glyphs moved into their cells, of one font and colour.
    struct PlacedRun
    {
        QGlyphRun glyphs;
        QColor color; // invalid: the pen's
        qreal x = 0; // where the glyphs' own origin goes (narrowed glyphs)
        qreal scale = 1; // horizontal scale of narrowed glyphs
    };

private:
    void place(const QString &text, const TextColumns &columns, qsizetype start, qsizetype end,
        const QList<QTextLayout::FormatRange> &formats, qreal charWidth);

    QTextLayout m_layout; // drawn as laid out when nothing was placed
    bool m_isPlaced = false;
    std::vector<PlacedRun> m_placed;
};
