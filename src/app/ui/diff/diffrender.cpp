// The drawing data of diff lines, made for the rows about to be drawn and kept per line: the
// display text, its visual lines, syntax colours and the word-level changed range.

#include "diffrender.h"

#include "inlinediff.h"
#include "linebreaks.h"

#include <QTextCharFormat>

#include <array>

namespace {

// Produces, on demand, what a line row is painted from. render() finds a line's entry by its id or
// makes it from display text, syntax formats and changed range, then splits it into visual lines
// for the current columns; layout() fills in one visual line's layout when it is first asked for.
// Line ids, hunk ids and file indices come from DiffRows, so reset() has to run when its files are
// replaced. clear() is the smaller step for a new palette and keeps the highlighters and line
// partners.
QColor tokenColor(SyntaxHighlighter::Kind kind)
{
    switch (kind) {
    case SyntaxHighlighter::Kind::keyword:
        return DiffMetrics::keyword();
    case SyntaxHighlighter::Kind::string:
        return DiffMetrics::string();
    case SyntaxHighlighter::Kind::comment:
        return DiffMetrics::comment();
    case SyntaxHighlighter::Kind::number:
        return DiffMetrics::number();
    case SyntaxHighlighter::Kind::type:
        return DiffMetrics::type();
    }
    return {};
}

} // namespace

// One shared format per token kind, made again when the palette changes.
struct TokenFormats
{
    // Indexed by the numeric value of the token kind, so the five kinds must stay within 0 to 4; a
    // further kind needs a larger array and a place in the loop below.
    std::array<QTextCharFormat, 5> formats;

    TokenFormats()
    {
        for (SyntaxHighlighter::Kind kind : { SyntaxHighlighter::Kind::keyword, SyntaxHighlighter::Kind::string,
                 SyntaxHighlighter::Kind::comment, SyntaxHighlighter::Kind::number, SyntaxHighlighter::Kind::type })
            formats[size_t(kind)].setForeground(tokenColor(kind));
    }
};

DiffRender::DiffRender(const DiffRows &rows, const DiffMetrics &metrics)
    : m_diffRows(rows)
    , m_metrics(metrics)
{ }

DiffRender::~DiffRender() = default;

void DiffRender::reset()
{
    // Highlighters are chosen by path but stored by file index, and a new list may have another
    // path at the same index.
    m_highlighters.clear();
    clear();
    m_partners.clear();
}

QString DiffRender::displayText(const LineKey &key) const
{
    // Reads a kept entry but does not make one. changedRange() gets the partner's text this way:
    // through render(), the partner would look for its own partner, which is this line, and
    // recurse.
    const auto found = m_render.constFind(m_diffRows.lineID(key));
    if (found != m_render.constEnd())
        return (*found)->text;
    return LineBreaks::displayText(m_diffRows.files()[key.file].text(line(key)));
}

void DiffRender::clear()
{
    m_tokenFormats.reset();
    // The queue is emptied along with the map: left-over ids would count toward the limit.
    m_render.clear();
    m_renderOrder.clear();
}

QList<QTextLayout::FormatRange> DiffRender::formatsFor(const LineKey &key, const QString &text)
{
    QList<QTextLayout::FormatRange> formats;
    if (line(key).kind == DiffLine::Kind::meta) {
        QTextCharFormat format;
        format.setForeground(DiffMetrics::comment());
        formats.append({ 0, int(text.size()), format });
        return formats;
    }
    if (!m_tokenFormats)
        m_tokenFormats = std::make_shared<TokenFormats>();
    // The lines share the formats of the token kinds: a format of its own for every token would
    // cost each kept line a block of properties per token.
    const TokenFormats &shared = *m_tokenFormats;
    auto highlighter = m_highlighters.find(key.file);
    if (highlighter == m_highlighters.end())
        highlighter = m_highlighters.insert(key.file, SyntaxHighlighter(m_diffRows.files()[key.file].path));
    for (const SyntaxHighlighter::Token &token : highlighter->tokens(text))
        formats.append({ int(token.range.location), int(token.range.length), shared.formats[size_t(token.kind)] });
    return formats;
}

std::optional<TextRange> DiffRender::changedRange(const LineKey &key)
{
    const DiffLine::Kind kind = line(key).kind;
    if (kind != DiffLine::Kind::addition && kind != DiffLine::Kind::deletion)
        return std::nullopt;
    const qint32 hunkID = m_diffRows.hunkID(key);
    const std::optional<int> partner
        = m_partners.partner(hunkID, m_diffRows.files()[key.file].hunks[key.hunk], key.line);
    if (!partner)
        return std::nullopt;
    const LineKey other { key.file, key.hunk, *partner };
    const bool removed = kind == DiffLine::Kind::deletion;
    const QString mine = displayText(key);
    const QString theirs = displayText(other);
    // The old text goes first whichever side asks, so both lines of a pair compare alike and each
    // takes its own half.
    const auto ranges = removed ? InlineDiff::changedRanges(mine, theirs) : InlineDiff::changedRanges(theirs, mine);
    if (!ranges)
        return std::nullopt;
    const TextRange range = removed ? ranges->oldRange : ranges->newRange;
    if (range.length <= 0)
        return std::nullopt;
    return range;
}

DiffRender::LineRender &DiffRender::render(const LineKey &key)
{
    const qint32 id = m_diffRows.lineID(key);
    auto found = m_render.find(id);
    if (found == m_render.end()) {
        // Entries leave in the order they were made; finding one does not move it back. The
        // reference returned below ends with its entry, so it must not be held across later calls
        // that may evict it.
        while (m_renderOrder.size() >= limit) {
            m_render.remove(m_renderOrder.front());
            m_renderOrder.pop_front();
        }
        auto made = std::make_shared<LineRender>();
        made->text = LineBreaks::displayText(m_diffRows.files()[key.file].text(line(key)));
        made->columns = TextColumns(made->text);
        made->formats = formatsFor(key, made->text);
        made->changed = changedRange(key);
        found = m_render.insert(id, made);
        m_renderOrder.push_back(id);
    }
    LineRender &result = **found;
    // A new entry has cols 0 and so is split here too. After a width change the starts and layouts
    // are redone, while text, formats and changed range stay.
    if (result.cols != m_diffRows.cols()) {
        result.cols = m_diffRows.cols();
        result.starts = result.columns.starts(m_diffRows.cols());
        result.layouts.clear();
        result.layouts.resize(size_t(result.starts.size()));
    }
    return result;
}

const ColumnLayout &DiffRender::layout(LineRender &render, int visualLine)
{
    std::unique_ptr<ColumnLayout> &slot = render.layouts[size_t(visualLine)];
    if (!slot)
        slot = std::make_unique<ColumnLayout>(render.text, render.columns, render.starts[visualLine],
            render.end(visualLine), render.formats, m_metrics.font, m_metrics.charWidth);
    return *slot;
}
