#pragma once

#include "columnlayout.h"
#include "diffmetrics.h"
#include "diffrows.h"
#include "linebreaks.h"
#include "linepartners.h"
#include "syntaxhighlighter.h"
#include "textrange.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The drawing data of the diff's lines, made when a row is first drawn and kept per line: the
// display text, its visual lines at the current cols, syntax colours and the word-level
// changed range. The lines drawn most recently are kept, up to `limit`.
class DiffRender
{
public:
    using LineKey = DiffRows::LineKey;

    // What a line row draws from: its display text and the column of each unit, where its
    // visual lines start at the current `cols`, its colours and its changed range. Made when the
    // row is first drawn.
    struct LineRender
    {
        QString text;
        TextColumns columns;
        QList<qsizetype> starts;
        int cols = 0;
        QList<QTextLayout::FormatRange> formats;
        std::optional<TextRange> changed;
        std::vector<std::unique_ptr<ColumnLayout>> layouts; // one per visual line, made on first draw

        qsizetype end(int visualLine) const
        {
            return visualLine + 1 < starts.size() ? starts[visualLine + 1] : text.size();
        }
    };

    DiffRender(const DiffRows &rows, const DiffMetrics &metrics);
    ~DiffRender();

    // A new version of the files: what was made of the old goes.
    void reset();
    QString displayText(const LineKey &key) const;
    LineRender &render(const LineKey &key);
    const ColumnLayout &layout(LineRender &render, int visualLine);
    // Colours follow the palette: drop what was drawn with the old one.
    void clear();
    qsizetype size() const { return m_render.size(); }
    // The lines drawn most recently are kept, up to this many (a few screens of the tallest
    // window); the oldest goes first, one at a time, so no frame pays for dropping many at once.
    static constexpr size_t limit = 512;
    const LinePartners &partners() const { return m_partners; }

private:
    DiffLine line(const LineKey &key) const { return m_diffRows.line(key); }
    std::optional<TextRange> changedRange(const LineKey &key);
    QList<QTextLayout::FormatRange> formatsFor(const LineKey &key, const QString &text);

    const DiffRows &m_diffRows;
    const DiffMetrics &m_metrics;
    QHash<int, SyntaxHighlighter> m_highlighters;
    std::shared_ptr<struct TokenFormats> m_tokenFormats;
    QHash<qint32, std::shared_ptr<LineRender>> m_render;
    std::deque<qint32> m_renderOrder; // ids of m_render, oldest first
    LinePartners m_partners;
};
