#pragma once

#include "columnlayout.h"
#include "commentthread.h"
#include "composerstate.h"
#include "diffactions.h"
#include "difffile.h"
#include "diffmetrics.h"
#include "draftcomment.h"
#include "fallbackfonts.h"
#include "linebreaks.h"
#include "linepartners.h"
#include "rowtops.h"
#include "syntaxhighlighter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The diff pane's state and logic, without widgets: the files, threads and drafts it shows, the
// ordered rows made of them (file and hunk headers, lines, messages, threads, drafts and the
// composer), the row heights as prefix sums, the lazily made drawing data of the lines, the
// text selection and the comment composer. The pane (DiffPane) draws the rows and forwards
// the pointer and the keys; everything runs on the main thread.
class DiffController : public QObject
{
    Q_OBJECT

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

    struct TextPos
    {
        int row = 0;
        qsizetype index = 0;
        auto operator<=>(const TextPos &) const = default;
    };

    struct Selection
    {
        TextPos anchor;
        TextPos focus;
        TextPos start() const { return std::min(anchor, focus); }
        TextPos end() const { return std::max(anchor, focus); }
    };

    struct ComposerTarget
    {
        int fileIndex = 0;
        QString path;
        DiffSide side = DiffSide::right;
        qint64 anchor = 0;
        qint64 line = 0;
        std::optional<qint64> startLine;
        std::optional<qint64> replyTo;
        bool operator==(const ComposerTarget &) const = default;
    };

    struct SelectedLine
    {
        LineKey key;
        QString text;
    };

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

    // Measures a thread or draft row at a width (the pane's hidden sizer).
    using Measure = std::function<int(const Row &row, int width)>;

    explicit DiffController(QObject *parent = nullptr);
    ~DiffController() override;

    // Input.
    const DiffActions &actions() const { return m_actions; }
    void setActions(DiffActions actions);
    // Takes in new data: a new version replaces the files (and resets caches, collapse state and
    // the composer); changed threads or drafts rebuild the rows; nothing changed, nothing done.
    void update(const QList<DiffFile> &files, qint64 version, const QList<CommentThread> &threads,
        const QList<DraftComment> &drafts);
    // A one-shot scroll request, acted on once per nonce.
    void applyScrollRequest(const std::optional<ScrollRequest> &request);
    void rebuild();
    int rebuildCount() const { return m_rebuilds; }

    const QList<DiffFile> &files() const { return m_files; }
    qint64 version() const { return m_version; }
    const QList<CommentThread> &threads() const { return m_threads; }
    const QList<DraftComment> &drafts() const { return m_drafts; }
    const std::vector<Row> &rows() const { return m_rows; }
    const std::vector<int> &fileRows() const { return m_fileRows; }
    const DiffMetrics &metrics() const { return m_metrics; }

    // Geometry. Row positions are in content coordinates (0 at the top of the first row).
    void setViewportWidth(int width);
    int viewportWidth() const { return m_width; }
    int cols() const { return m_cols; }
    int computeCols(int width) const;
    qreal numberWidth() const { return m_numberWidth; }
    qreal gutterWidth() const { return 2 * m_numberWidth; }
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
    // they come into view: the pane then measures them (measureRows) and the sums follow.
    static constexpr int estimatedCommentHeight = 120;
    bool isMeasured(int row) const;
    void measureRows(const QList<int> &rows);
    // Forgets a comment row's height at the current width: its card changed size.
    void forgetMeasure(int row);
    // The number of visual lines of a line row at the current cols.
    int visualLines(const Row &row);

    // Lines.
    DiffLine line(const LineKey &key) const;
    static LineKey lineKey(const Row &row) { return LineKey { row.file, row.hunk, row.index }; }
    QString displayText(const LineKey &key) const;
    LineRender &render(const LineKey &key);
    const ColumnLayout &layout(LineRender &render, int visualLine);
    // Whether the line lies in the range of the open new-comment composer.
    bool isSelected(const LineKey &key) const;
    static QString messageText(Message message);
    // Colours follow the palette: drop what was drawn with the old one.
    void clearRenderCache();
    qsizetype renderCacheSize() const { return m_render.size(); }
    // The lines drawn most recently are kept, up to this many (a few screens of the tallest
    // window); the oldest goes first, one at a time, so no frame pays for dropping many at once.
    static constexpr size_t renderCacheLimit = 512;
    const LinePartners &partners() const { return m_partners; }
    // Whether the fonts of the diff's scripts are still being looked up.
    bool isWarmingFonts() const { return m_fallbackFonts.isWarming(); }

    // Collapsing.
    bool isCollapsed(int file) const { return m_collapsed.contains(file); }
    void toggleFile(int file);

    // Pointer. Points are in content coordinates.
    bool handleClick(int row, qreal x, bool extend);
    void lineClicked(int row, bool extend);
    std::optional<TextPos> textPos(QPointF point);
    bool beginSelection(QPointF point, int clickCount);
    void dragSelection(QPointF point);
    // Ends a drag; true when a non-empty selection stays (the pane shows the Comment button).
    bool endSelection();
    const std::optional<Selection> &selection() const { return m_selection; }
    void clearSelection();
    std::optional<std::pair<qsizetype, qsizetype>> selectedRange(int row, qsizetype length) const;
    QList<SelectedLine> selectedLines() const;
    QString selectedText() const;
    void commentOnSelection();

    // Composer.
    const std::optional<ComposerTarget> &composer() const { return m_composer; }
    ComposerState *composerState() const { return m_composerState; }
    QString composerTitle() const;
    int composerRow() const;
    void openReply(qint64 threadID);
    void submitComposer(bool now);
    void cancelComposer();

    // Navigation.
    void scrollToFile(int file);
    void jumpFile(int delta, int firstVisibleRow);

Q_SIGNALS:
    // The rows (and so every height) were replaced.
    void rowsChanged();
    // Heights changed without a change of rows (a width change that changed cols).
    void heightsChanged();
    // Asks the pane to put this content y at the top.
    void scrollRequested(qint64 y);
    // Asks the pane to bring the row into view.
    void revealRequested(int row);
    void selectionChanged();

private:
    void resetFiles(const QList<DiffFile> &files, qint64 version);
    void indexLines();
    qint32 lineID(const LineKey &key) const;
    void recomputeHeights();
    int heightOf(const Row &row);
    int commentHeight(const Row &row);
    QString measureKey(const Row &row) const;
    void appendFileRows(int file, const struct Annotations &annotations);
    void openComposer(ComposerTarget target, const QString &text = {});
    void send(std::function<QCoro::Task<>()> operation);
    QCoro::Task<> runSend(std::function<QCoro::Task<>()> operation, quint64 generation);
    std::optional<TextRange> changedRange(const LineKey &key);
    QList<QTextLayout::FormatRange> formatsFor(const LineKey &key, const QString &text);

    DiffMetrics m_metrics;
    DiffActions m_actions;
    bool m_hasActions = false;
    std::optional<QUuid> m_lastScrollNonce;
    QList<DiffFile> m_files;
    qint64 m_version = -1;
    QList<CommentThread> m_threads;
    QList<DraftComment> m_drafts;
    std::vector<Row> m_rows;
    std::vector<int> m_fileRows;
    RowTops m_tops;
    std::vector<int> m_commentRows; // the thread and draft rows, in order
    QSet<int> m_collapsed;
    std::optional<ComposerTarget> m_composer;
    quint64 m_composerGeneration = 0;
    ComposerState *m_composerState;
    int m_width = 800;
    int m_cols = 120;
    qreal m_numberWidth = 40;
    int m_rebuilds = 0;

    // Per diff version: where each hunk's lines start in the line tables, and each line's
    // display columns with a bit that marks text that is not one column a unit.
    std::vector<qint32> m_fileHunkStart;
    std::vector<qint32> m_hunkLineStart;
    std::vector<quint32> m_lineInfo;
    QHash<qint32, qint32> m_wideCounts; // visual lines at m_cols of long lines that are not one column a unit

    QHash<int, SyntaxHighlighter> m_highlighters;
    std::shared_ptr<struct TokenFormats> m_tokenFormats;
    QHash<qint32, std::shared_ptr<LineRender>> m_render;
    std::deque<qint32> m_renderOrder; // ids of m_render, oldest first
    LinePartners m_partners;
    QHash<QString, int> m_commentHeights;
    FallbackFonts m_fallbackFonts;
    Measure m_measure;
    std::optional<Selection> m_selection;
};
