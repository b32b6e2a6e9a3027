// The text selection over diff lines: positions under the pointer, dragging, double-click
// words, the selected text and quoting it into a new comment.

#include "diffselection.h"

#include "linebreaks.h"

#include <algorithm>
#include <cmath>

namespace {

// Tests one UTF-16 unit at a time, so either half of a surrogate pair ends a word. Combining marks
// count, which keeps an accented letter whole.
bool isWordUnit(QChar c)
{
    return !c.isSurrogate() && (c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_'));
}

qsizetype leadingSpaces(const QString &text)
{
    qsizetype count = 0;
    while (count < text.size() && text[count] == QLatin1Char(' '))
        ++count;
    return count;
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

// Keeps references, not copies: the rows, renderer, metrics and composer must outlive this object.
DiffSelection::DiffSelection(
    const DiffRows &rows, DiffRender &render, const DiffMetrics &metrics, DiffComposer &composer, QObject *parent)
    : QObject(parent)
    , m_diffRows(rows)
    , m_diffRender(render)
    , m_metrics(metrics)
    , m_diffComposer(composer)
{ }

// Gives nothing below the last row and on rows that are not diff lines, such as headers and
// comment cards.
std::optional<DiffSelection::TextPos> DiffSelection::textPos(QPointF point)
{
    const int row = rowAt(qint64(std::floor(point.y())));
    if (row < 0 || m_diffRows.rows()[size_t(row)].kind != Row::Kind::line)
        return std::nullopt;
    LineRender &lineRender = render(lineKey(m_diffRows.rows()[size_t(row)]));
    const int visual
        = std::clamp(int((point.y() - rowTop(row)) / DiffMetrics::lineHeight), 0, int(lineRender.starts.size()) - 1);
    const qsizetype start = lineRender.starts[visual];
    const qsizetype end = lineRender.end(visual);
    // The nearest place between two characters, in columns: a click on the right half of a
    // wide character lands after it.
    const qreal column = lineRender.columns.at(start)
        + std::clamp<qreal>((point.x() - textOrigin()) / m_metrics.charWidth, 0, m_diffRows.cols());
    return TextPos { row, lineRender.columns.nearest(start, end, column) };
}

// The old selection goes first, so a press on the line numbers or off the lines also deselects.
bool DiffSelection::beginSelection(QPointF point, int clickCount)
{
    clearSelection();
    if (point.x() < textOrigin())
        return false;
    const std::optional<TextPos> pos = textPos(point);
    if (!pos)
        return false;
    qsizetype start = pos->index;
    qsizetype end = pos->index;
    // In "foo_bar = 1" with the position at 5, start walks back to 0 and end forward to 7. Between
    // two non-word units the range stays empty.
    if (clickCount == 2) {
        const QString text = displayText(lineKey(m_diffRows.rows()[size_t(pos->row)]));
        while (start > 0 && isWordUnit(text[start - 1]))
            --start;
        while (end < text.size() && isWordUnit(text[end]))
            ++end;
    }
    // After a single click both ends are equal; dragSelection then moves the focus, and
    // endSelection drops the selection if it is still empty.
    m_selection = Selection { TextPos { pos->row, start }, TextPos { pos->row, end } };
    Q_EMIT selectionChanged();
    return true;
}

// The anchor stays put, so a drag may run backwards; start() and end() put the two in order. Over
// rows without text the focus keeps its last place.
void DiffSelection::dragSelection(QPointF point)
{
    if (!m_selection)
        return;
    const std::optional<TextPos> pos = textPos(point);
    if (!pos || *pos == m_selection->focus)
        return;
    m_selection->focus = *pos;
    Q_EMIT selectionChanged();
}

// Two selected empty lines still count as a selection, as their joined text is a newline.
bool DiffSelection::endSelection()
{
    if (selectedText().isEmpty()) {
        clearSelection();
        return false;
    }
    return true;
}

void DiffSelection::clearSelection()
{
    if (!m_selection)
        return;
    m_selection.reset();
    Q_EMIT selectionChanged();
}

// From row 3 index 4 to row 5 index 2, row 3 gives 4 to `length`, row 4 gives 0 to `length` and
// row 5 gives 0 to 2. An empty part gives nothing.
std::optional<std::pair<qsizetype, qsizetype>> DiffSelection::selectedRange(int row, qsizetype length) const
{
    if (!m_selection)
        return std::nullopt;
    const TextPos start = m_selection->start();
    const TextPos end = m_selection->end();
    if (row < start.row || row > end.row)
        return std::nullopt;
    const qsizetype lo = row == start.row ? std::min(start.index, length) : 0;
    const qsizetype hi = row == end.row ? std::min(end.index, length) : length;
    if (lo >= hi)
        return std::nullopt;
    return std::pair { lo, hi };
}

QList<DiffSelection::SelectedLine> DiffSelection::selectedLines() const
{
    QList<SelectedLine> lines;
    if (!m_selection)
        return lines;
    const TextPos start = m_selection->start();
    const TextPos end = m_selection->end();
    const Row &first = m_diffRows.rows()[size_t(start.row)];
    if (first.kind != Row::Kind::line)
        return lines;
    for (int r = start.row; r <= end.row && r < int(m_diffRows.rows().size()); ++r) {
        const Row &row = m_diffRows.rows()[size_t(r)];
        // A selection that runs into another file is cut to the file it starts in, because a
        // comment belongs to one file.
        if (row.kind != Row::Kind::line || row.file != first.file)
            continue;
        const QString text = displayText(lineKey(row));
        const auto range = selectedRange(r, text.size());
        // A line with nothing selected stays in the list with empty text, so that blank lines
        // survive in copied and quoted text.
        lines.append(
            SelectedLine { lineKey(row), range ? text.mid(range->first, range->second - range->first) : QString() });
    }
    return lines;
}

QString DiffSelection::selectedText() const
{
    QStringList texts;
    for (const SelectedLine &line : selectedLines())
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

void DiffSelection::commentOnSelection()
{
    QList<SelectedLine> lines = selectedLines();
    lines.removeIf([this](const SelectedLine &entry) { return line(entry.key).kind == DiffLine::Kind::meta; });
    if (lines.isEmpty())
        return;
    const int file = lines.first().key.file;
    const bool anyNew = std::any_of(
        lines.begin(), lines.end(), [this](const SelectedLine &entry) { return bool(line(entry.key).newLine); });
    // One line with a new number is enough to choose the right side; only purely removed lines go
    // to the left.
    const DiffSide side = anyNew ? DiffSide::right : DiffSide::left;
    std::optional<qint64> lo;
    std::optional<qint64> hi;
    for (const SelectedLine &entry : lines) {
        // Lines without a number on the chosen side do not widen the range but are still quoted.
        if (const std::optional<qint64> number = line(entry.key).number(side)) {
            lo = std::min(lo.value_or(*number), *number);
            hi = std::max(hi.value_or(*number), *number);
        }
    }
    if (!lo)
        return;
    // The indentation shared by the non-blank lines is removed: with 4 and 6 leading spaces, 4 go
    // from both and the second keeps 2. Blank lines have no say, and lose no more spaces than they
    // have.
    std::optional<qsizetype> common;
    for (const SelectedLine &entry : lines) {
        if (!isBlank(entry.text))
            common = std::min(common.value_or(leadingSpaces(entry.text)), leadingSpaces(entry.text));
    }
    QStringList quote;
    for (const SelectedLine &entry : lines)
        quote.append(QStringLiteral("> ") + entry.text.mid(std::min(leadingSpaces(entry.text), common.value_or(0))));
    ComposerTarget target { file, m_diffRows.files()[file].path, side, *lo, *hi, std::nullopt, std::nullopt };
    // startLine stays unset when the range is a single line.
    if (*lo < *hi)
        target.startLine = *lo;
    // The blank line after the quote keeps the reply typed below it out of the quoted block.
    m_diffComposer.openComposer(target, quote.join(QLatin1Char('\n')) + QStringLiteral("\n\n"));
}
