#pragma once

#include "commentthread.h"
#include "composertarget.h"
#include "difffile.h"
#include "diffmetrics.h"
#include "draftcomment.h"
#include "rowtops.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The rows of the diff pane and their heights: the files, threads and drafts it shows, the
// ordered rows made of them (file and hunk headers, lines, messages, threads, drafts and the
// composer), which files are collapsed, and the row heights as prefix sums, with the comment
// rows measured once per content and width.
class DiffRows
{
public:
    struct Row
    {
        enum class Kind : quint8 { file, hunk, line, message, thread, draft, composer };
        // Twelve bytes a row: a diff of a million lines holds a million of them.
        Kind kind : 8 = Kind::file;
        qint32 file : 24 = -1; // file index; -1 for rows that belong to no file
        qint32 hunk = -1; // hunk index (hunk and line rows)
        qint32 index = -1; // line index in the hunk, message, or index into threads or drafts

        bool operator==(const Row &) const = default;
    };

    enum class Message : qint32 { binary, renamed, noChanges, missingFiles };

    struct LineKey
    {
        int file = 0;
        int hunk = 0;
        int line = 0;
        bool operator==(const LineKey &) const = default;
    };

    // Measures a thread, draft or composer row at a width (the pane's hidden sizer).
    using Measure = std::function<int(const Row &row, int width)>;

    explicit DiffRows(const DiffMetrics &metrics);

    // Takes a new version of the files: the collapse state starts again and the line tables
    // are made anew.
    void resetFiles(const QList<DiffFile> &files, qint64 version);
    void setAnnotations(const QList<CommentThread> &threads, const QList<DraftComment> &drafts);
    // Makes the rows again, the composer's row where `composer` stands, and their heights.
    void build(const std::optional<ComposerTarget> &composer);

    const QList<DiffFile> &files() const { return m_files; }
    qint64 version() const { return m_version; }
    const QList<CommentThread> &threads() const { return m_threads; }
    const QList<DraftComment> &drafts() const { return m_drafts; }
    const std::vector<Row> &rows() const { return m_rows; }
    const std::vector<int> &fileRows() const { return m_fileRows; }

    // Geometry. Row positions are in content coordinates (0 at the top of the first row).
    // A new width that changes cols measures the rows again: true then.
    bool setViewportWidth(int width);
    int cols() const { return m_cols; }
    int computeCols(int width) const;
    qreal numberWidth() const { return m_numberWidth; }
    qreal textOrigin() const { return 2 * m_numberWidth + DiffMetrics::markerWidth; }
    qint64 totalHeight() const { return m_tops.total(); }
    qint64 rowTop(int row) const { return m_tops.top(size_t(row)); }
    int rowHeight(int row) const { return int(m_tops.height(size_t(row))); }
    // The row at a content y, or -1 below the last row.
    int rowAt(qint64 y) const;
    // Comment rows are measured once per key and width; the key names the content.
    void setMeasure(Measure measure) { m_measure = std::move(measure); }
    QString commentKey(const Row &row) const;
    int measureWidth() const { return std::max(m_width, 300); }
    // Comment rows not yet measured at the current width stand at an estimated height until
    // they come into view: the pane then measures them (measureRows) and the sums follow. The
    // composer's row is measured too, as its card grows by a failed send's error: it is never
    // lower than its fixed height, which it takes until measured.
    static constexpr int estimatedCommentHeight = 120;
    bool isMeasured(int row) const;
    void measureRows(const QList<int> &rows);
    // Forgets a card row's height at the current width: its card changed size.
    void forgetMeasure(int row);
    // The number of visual lines of a line row at the current cols.
    int visualLines(const Row &row);

    // Lines.
    DiffLine line(const LineKey &key) const;
    static LineKey lineKey(const Row &row) { return LineKey { row.file, row.hunk, row.index }; }
    // A line's and a hunk's place in the tables of all lines and hunks of the version.
    qint32 lineID(const LineKey &key) const;
    qint32 hunkID(const LineKey &key) const { return m_fileHunkStart[size_t(key.file)] + key.hunk; }
    static QString messageText(Message message);

    // Collapsing.
    bool isCollapsed(int file) const { return m_collapsed.contains(file); }
    void toggleCollapsed(int file);

private:
    void indexLines();
    void recomputeHeights();
    int heightOf(const Row &row);
    int commentHeight(const Row &row);
    QString measureKey(const Row &row) const;
    void appendFileRows(int file, const struct Annotations &annotations, const std::optional<ComposerTarget> &composer);

    const DiffMetrics &m_metrics;
    QList<DiffFile> m_files;
    qint64 m_version = -1;
    QList<CommentThread> m_threads;
    QList<DraftComment> m_drafts;
    std::vector<Row> m_rows;
    std::vector<int> m_fileRows;
    RowTops m_tops;
    std::vector<int> m_commentRows; // the thread, draft and composer rows, in order
    QSet<int> m_collapsed;
    int m_width = 800;
    int m_cols = 120;
    qreal m_numberWidth = 40;

    // Per diff version: where each hunk's lines start in the line tables, and each line's
    // display columns with a bit that marks text that is not one column a unit.
    std::vector<qint32> m_fileHunkStart;
    std::vector<qint32> m_hunkLineStart;
    std::vector<quint32> m_lineInfo;
    QHash<qint32, qint32> m_wideCounts; // visual lines at m_cols of long lines that are not one column a unit

    QHash<QString, int> m_commentHeights;
    // The composer's height by measuring width; each build may show another composer.
    QHash<int, int> m_composerHeights;
    Measure m_measure;
};
