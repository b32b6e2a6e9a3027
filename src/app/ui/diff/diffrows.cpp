// The diff pane's rows: taking in files, threads and drafts, the rows made of them and the row
// heights.

#include "diffrows.h"

#include "linebreaks.h"

#include <QSet>

#include <algorithm>

namespace {

// Flattens files, hunks, lines and comment cards into one list of rows and keeps their heights, so
// that a content y can be mapped to a row. resetFiles() measures the text of the lines once,
// setAnnotations() stores threads and drafts, and build() makes rows and heights from both. These
// two setters and toggleCollapsed() leave the rows as they were, so build() must follow before the
// rows are used. Afterwards setViewportWidth() redoes the heights when the column count changes,
// and measureRows() puts measured card heights in place of estimates.
constexpr quint32 wideBit = 0x80000000u;
// Packs a line's measure into one number: the width in columns in the low 31 bits, and the top bit
// set if the line is not plain. A width of 130 is stored as 0x82 for a plain line and as
// 0x80000082 otherwise.
constexpr quint32 columnsMask = 0x7fffffffu;

int digits(qint64 value)
{
    // Starts at 1, so zero counts as one digit; 1234 shrinks to 123, 12 and 1, which gives 4.
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

} // namespace

// Threads and drafts indexed once per rebuild by path (indices into the lists); within a file
// they are indexed by side and line.
struct Annotations
{
    QHash<QString, QList<int>> threadsIn;
    QHash<QString, QList<int>> draftsIn;
};

namespace {

// A side and line number of one file as one hashable number.
qint64 placeKey(DiffSide side, qint64 line)
{
    return line * 2 + (side == DiffSide::right ? 1 : 0);
}

} // namespace

static_assert(sizeof(DiffRows::Row) == 12);

DiffRows::DiffRows(const DiffMetrics &metrics)
    : m_metrics(metrics)
{ }

void DiffRows::resetFiles(const QList<DiffFile> &files, qint64 version)
{
    m_files = files;
    m_version = version;
    // The set holds file indices, which mean nothing for another list, so earlier choices to open
    // or close a file are dropped. A file of exactly 3000 lines still starts open unless it looks
    // generated.
    m_collapsed.clear();
    for (int i = 0; i < m_files.size(); ++i) {
        if (std::as_const(m_files)[i].isLikelyGenerated() || std::as_const(m_files)[i].lineCount > 3000)
            m_collapsed.insert(i);
    }
    qint64 largest = 0;
    for (const DiffFile &file : m_files) {
        // Start plus count is one past a hunk's last line, so the number column may come out a
        // digit wider than needed, but not too narrow: start 95 with count 5 gives 100, although
        // the last line is 99.
        for (const DiffHunk &hunk : file.hunks)
            largest = std::max({ largest, hunk.oldStart + hunk.oldCount, hunk.newStart + hunk.newCount });
    }
    const int numberDigits = m_files.isEmpty() ? 3 : std::max(digits(largest), 3);
    m_numberWidth = numberDigits * m_metrics.numberCharWidth + 16;
    m_cols = computeCols(m_width);
    indexLines();
}

void DiffRows::setAnnotations(const QList<CommentThread> &threads, const QList<DraftComment> &drafts)
{
    // Thread and draft rows hold indices into these lists, so rows built from earlier lists may
    // point at the wrong entries until the next build().
    m_threads = threads;
    m_drafts = drafts;
}

void DiffRows::indexLines()
{
    m_fileHunkStart.assign(size_t(m_files.size()) + 1, 0);
    m_hunkLineStart.clear();
    qint32 lines = 0;
    for (int f = 0; f < m_files.size(); ++f) {
        m_fileHunkStart[size_t(f)] = qint32(m_hunkLineStart.size());
        for (const DiffHunk &hunk : std::as_const(m_files)[f].hunks) {
            m_hunkLineStart.push_back(lines);
            lines += qint32(hunk.lines.size());
        }
    }
    m_fileHunkStart[size_t(m_files.size())] = qint32(m_hunkLineStart.size());
    m_lineInfo.assign(size_t(lines), 0);
    // Walks the lines in the same order as the loop above, which is what makes
    // m_lineInfo[lineID(key)] the right entry.
    size_t id = 0;
    for (const DiffFile &file : m_files) {
        for (const DiffHunk &hunk : file.hunks) {
            for (const DiffLine &line : hunk.lines) {
                const LineBreaks::Measure measure = LineBreaks::measure(file.text(line));
                // The cap keeps a huge width from spilling into the wide flag.
                quint32 info = quint32(std::min<qsizetype>(measure.columns, columnsMask));
                if (!measure.plain)
                    info |= wideBit;
                m_lineInfo[id++] = info;
            }
        }
    }
    m_lineInfo.shrink_to_fit();
}

qint32 DiffRows::lineID(const LineKey &key) const
{
    return m_hunkLineStart[size_t(m_fileHunkStart[size_t(key.file)] + key.hunk)] + key.line;
}

DiffLine DiffRows::line(const LineKey &key) const
{
    return std::as_const(m_files)[key.file].hunks[key.hunk].lines[key.line];
}

QString DiffRows::messageText(Message message)
{
    switch (message) {
    case Message::binary:
        return QStringLiteral("Binary file not shown");
    case Message::renamed:
        return QStringLiteral("Renamed without changes");
    case Message::noChanges:
        return QStringLiteral("No changes to show");
    case Message::missingFiles:
        return QStringLiteral("Drafts on files no longer in this diff: GitHub refuses a review that carries them");
    }
    return {};
}

void DiffRows::build(const std::optional<ComposerTarget> &composer)
{
    Annotations annotations;
    for (int i = 0; i < m_threads.size(); ++i)
        annotations.threadsIn[m_threads[i].path()].append(i);
    for (int i = 0; i < m_drafts.size(); ++i)
        annotations.draftsIn[m_drafts[i].path].append(i);
    m_rows.clear();
    m_composerHeights.clear();
    m_fileRows.assign(size_t(m_files.size()), 0);
    // Under a negative version no draft is reported as missing; with an empty file list each of
    // them would be.
    if (m_version >= 0) {
        // Drafts whose file left the diff (after a force-push) stay listed, with their Delete;
        // so does a composer kept for such a file, with its text.
        QSet<QString> paths;
        for (const DiffFile &file : m_files)
            paths.insert(file.path);
        QList<int> missing;
        for (int i = 0; i < m_drafts.size(); ++i) {
            if (!paths.contains(m_drafts[i].path))
                missing.append(i);
        }
        const bool composerLeft = composer && composer->fileIndex < 0;
        if (!missing.isEmpty() || composerLeft) {
            // Rows ahead of the first file carry -1 as their file, so m_files must not be indexed
            // by it. In a message row, index holds the Message value.
            m_rows.push_back(Row { Row::Kind::message, -1, -1, qint32(Message::missingFiles) });
            for (int i : missing)
                m_rows.push_back(Row { Row::Kind::draft, -1, -1, i });
            if (composerLeft)
                m_rows.push_back(Row { Row::Kind::composer, -1, -1, -1 });
        }
    }
    for (int f = 0; f < m_files.size(); ++f)
        appendFileRows(f, annotations, composer);
    m_rows.shrink_to_fit();
    recomputeHeights();
}

void DiffRows::appendFileRows(int f, const Annotations &annotations, const std::optional<ComposerTarget> &composer)
{
    const DiffFile &file = std::as_const(m_files)[f];
    // Recorded before the collapse check, so a collapsed file still has its header row; its cards
    // and composer are left out along with its lines.
    m_fileRows[size_t(f)] = int(m_rows.size());
    m_rows.push_back(Row { Row::Kind::file, f, -1, -1 });
    if (m_collapsed.contains(f))
        return;
    const QList<int> threads = annotations.threadsIn.value(file.path);
    const QList<int> drafts = annotations.draftsIn.value(file.path);
    const bool annotated = !threads.isEmpty() || !drafts.isEmpty() || (composer && composer->fileIndex == f);
    // A reply composer directly follows its thread wherever that thread ends up. An empty replyTo
    // equals no thread id.
    const auto appendThread = [&](int t) {
        m_rows.push_back(Row { Row::Kind::thread, f, -1, t });
        if (composer && composer->replyTo == m_threads[t].id())
            m_rows.push_back(Row { Row::Kind::composer, f, -1, -1 });
    };
    QHash<qint64, QList<int>> threadsAt;
    QHash<qint64, QList<int>> draftsAt;
    if (annotated) {
        QSet<qint64> present;
        for (const DiffHunk &hunk : file.hunks) {
            for (const DiffLine &line : hunk.lines) {
                if (line.newLine)
                    present.insert(placeKey(DiffSide::right, *line.newLine));
                if (line.oldLine)
                    present.insert(placeKey(DiffSide::left, *line.oldLine));
            }
        }
        // A thread without a line, or on a line outside the hunks, goes straight under the file
        // header; the others wait in threadsAt until their line is appended.
        for (int t : threads) {
            const CommentThread &thread = m_threads[t];
            if (thread.line() && present.contains(placeKey(thread.side(), *thread.line())))
                threadsAt[placeKey(thread.side(), *thread.line())].append(t);
            else
                appendThread(t);
        }
        for (int d : drafts) {
            const DraftComment &draft = m_drafts[d];
            if (present.contains(placeKey(draft.side, draft.line)))
                draftsAt[placeKey(draft.side, draft.line)].append(d);
            else
                m_rows.push_back(Row { Row::Kind::draft, f, -1, d });
        }
        // A composer kept from an earlier version whose line or thread this one lacks stands
        // here too, with its text.
        if (composer && composer->fileIndex == f) {
            const auto answered = [&](int t) { return m_threads[t].id() == composer->replyTo; };
            // The composer is added here just when nothing else will place it: a reply comes with
            // its thread through appendThread(), and a new comment follows its line in the loop
            // below.
            const bool placed = composer->replyTo ? std::any_of(threads.begin(), threads.end(), answered)
                                                  : present.contains(placeKey(composer->side, composer->line));
            if (!placed)
                m_rows.push_back(Row { Row::Kind::composer, f, -1, -1 });
        }
    }
    if (file.isBinary) {
        m_rows.push_back(Row { Row::Kind::message, f, -1, qint32(Message::binary) });
        return;
    }
    if (file.hunks.isEmpty()) {
        const Message message = file.status == DiffFile::Status::renamed ? Message::renamed : Message::noChanges;
        m_rows.push_back(Row { Row::Kind::message, f, -1, qint32(message) });
        return;
    }
    for (int h = 0; h < file.hunks.size(); ++h) {
        m_rows.push_back(Row { Row::Kind::hunk, f, h, -1 });
        const DiffLines &lines = file.hunks[h].lines;
        if (!annotated) {
            for (int l = 0; l < lines.size(); ++l)
                m_rows.push_back(Row { Row::Kind::line, f, h, l });
            continue;
        }
        for (int l = 0; l < lines.size(); ++l) {
            m_rows.push_back(Row { Row::Kind::line, f, h, l });
            const DiffLine line = lines[l];
            // An unchanged line may have a number on both sides: with old 10 and new 12 it is
            // looked up as 20 and then as 25, so cards on the left come first.
            for (DiffSide side : { DiffSide::left, DiffSide::right }) {
                const std::optional<qint64> number = line.number(side);
                if (!number)
                    continue;
                const qint64 place = placeKey(side, *number);
                for (int t : threadsAt.value(place))
                    appendThread(t);
                for (int d : draftsAt.value(place))
                    m_rows.push_back(Row { Row::Kind::draft, f, -1, d });
            }
            if (composer && !composer->replyTo && composer->fileIndex == f
                && line.number(composer->side) == composer->line)
                m_rows.push_back(Row { Row::Kind::composer, f, -1, -1 });
        }
    }
}

int DiffRows::computeCols(int width) const
{
    // The floor of 20 keeps the count positive in a narrow or not yet sized pane, and
    // visualLines() can then divide by one column less.
    return std::max(20, int((width - textOrigin() - 14) / m_metrics.charWidth));
}

bool DiffRows::setViewportWidth(int width)
{
    m_width = width;
    const int cols = computeCols(width);
    if (cols == m_cols)
        return false;
    m_cols = cols;
    recomputeHeights();
    return true;
}

int DiffRows::visualLines(const Row &row)
{
    const qint32 id = lineID(lineKey(row));
    const quint32 info = m_lineInfo[size_t(id)];
    const qsizetype columns = info & columnsMask;
    // Covers empty lines too, which still take up one visual line.
    if (columns <= m_cols)
        return 1;
    const qsizetype fewest = LineBreaks::simpleCount(columns, m_cols);
    if (!(info & wideBit))
        return int(fewest);
    // A character takes at most two columns, so every visual line but the last holds at least
    // cols - 1: when that bound gives the same count, the line need not be read.
    if (LineBreaks::simpleCount(columns, m_cols - 1) == fewest)
        return int(fewest);
    auto found = m_wideCounts.constFind(id);
    if (found != m_wideCounts.constEnd())
        return *found;
    const LineKey key = lineKey(row);
    const int count = int(LineBreaks::count(std::as_const(m_files)[key.file].text(line(key)), m_cols));
    m_wideCounts.insert(id, count);
    return count;
}

int DiffRows::heightOf(const Row &row)
{
    switch (row.kind) {
    case Row::Kind::file:
        return DiffMetrics::fileHeaderHeight;
    case Row::Kind::hunk:
        return DiffMetrics::hunkHeaderHeight;
    case Row::Kind::line:
        return DiffMetrics::lineHeight * visualLines(row);
    case Row::Kind::message:
        return DiffMetrics::messageHeight;
    case Row::Kind::thread:
    case Row::Kind::draft:
        return commentHeight(row);
    case Row::Kind::composer:
        // An unmeasured width yields 0 here, which leaves the fixed composer height.
        return std::max(m_composerHeights.value(measureWidth()), int(DiffMetrics::composerHeight));
    }
    return 0;
}

// Names a card by its content for the height cache. Thread 12 with three comments is "t12-3", so a
// new reply makes a new key and the old height no longer applies. A draft's key does not change
// with its text.
QString DiffRows::commentKey(const Row &row) const
{
    if (row.kind == Row::Kind::thread) {
        const CommentThread &thread = m_threads[row.index];
        return QStringLiteral("t%1-%2").arg(thread.id()).arg(thread.comments.size());
    }
    if (row.kind == Row::Kind::draft)
        return QLatin1Char('d') + m_drafts[row.index].id.toString(QUuid::WithoutBraces).toUpper();
    return {};
}

// Heights for different widths are kept side by side, as in "t12-3@640", so going back to an
// earlier width finds them again.
QString DiffRows::measureKey(const Row &row) const
{
    return commentKey(row) + QLatin1Char('@') + QString::number(measureWidth());
}

int DiffRows::commentHeight(const Row &row)
{
    const auto found = m_commentHeights.constFind(measureKey(row));
    return found != m_commentHeights.constEnd() ? *found : estimatedCommentHeight;
}

bool DiffRows::isMeasured(int row) const
{
    const Row &r = m_rows[size_t(row)];
    if (r.kind == Row::Kind::composer)
        return m_composerHeights.contains(measureWidth());
    // Rows without a card count as measured, which makes measureRows() pass over them.
    if (r.kind != Row::Kind::thread && r.kind != Row::Kind::draft)
        return true;
    return m_commentHeights.contains(measureKey(r));
}

// Drops just the cached height; the row keeps its place and size in m_tops until it is measured
// again or the heights are recomputed.
void DiffRows::forgetMeasure(int row)
{
    const Row &r = m_rows[size_t(row)];
    if (r.kind == Row::Kind::composer)
        m_composerHeights.remove(measureWidth());
    else if (r.kind == Row::Kind::thread || r.kind == Row::Kind::draft)
        m_commentHeights.remove(measureKey(r));
}

void DiffRows::measureRows(const QList<int> &rows)
{
    int first = -1;
    for (int r : rows) {
        if (isMeasured(r))
            continue;
        const Row &row = m_rows[size_t(r)];
        constexpr int least = DiffMetrics::minimumCardRowHeight;
        // Without a measuring function the card gets the least height, and is then treated as
        // measured.
        const int height = std::max(m_measure ? m_measure(row, measureWidth()) : least, least);
        if (row.kind == Row::Kind::composer)
            m_composerHeights.insert(measureWidth(), height);
        else
            m_commentHeights.insert(measureKey(row), height);
        first = first < 0 ? r : std::min(first, r);
    }
    if (first < 0)
        return;
    // Card rows from the first measured on may take a height just measured (rows of the same
    // content share it).
    for (auto r = std::lower_bound(m_commentRows.begin(), m_commentRows.end(), first); r != m_commentRows.end(); ++r)
        m_tops.setHeight(size_t(*r), heightOf(m_rows[size_t(*r)]));
}

void DiffRows::recomputeHeights()
{
    // The counts hold for one column count and one set of line ids, so they must go before
    // heightOf() asks for them again.
    m_wideCounts.clear();
    m_commentRows.clear();
    m_tops.assign(m_rows.size(), [this](size_t r) {
        const Row &row = m_rows[r];
        // measureRows() does a binary search in m_commentRows, so this relies on the heights being
        // asked for in ascending row order.
        if (row.kind == Row::Kind::thread || row.kind == Row::Kind::draft || row.kind == Row::Kind::composer)
            m_commentRows.push_back(int(r));
        return heightOf(row);
    });
}

int DiffRows::rowAt(qint64 y) const
{
    return m_tops.rowAt(y);
}

void DiffRows::toggleCollapsed(int file)
{
    // remove() returns false when the file was not in the set, which means that it was open.
    if (!m_collapsed.remove(file))
        m_collapsed.insert(file);
}
