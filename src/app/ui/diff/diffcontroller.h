#pragma once

#include "commentthread.h"
#include "diffactions.h"
#include "diffcomposer.h"
#include "difffile.h"
#include "diffmetrics.h"
#include "diffrender.h"
#include "diffrows.h"
#include "diffselection.h"
#include "draftcomment.h"
#include "fallbackfonts.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

// The diff pane's state and logic, without widgets, as the one object the pane holds: it takes
// in the files, threads and drafts and owns the parts that work on them, the rows and their
// heights (DiffRows), the lazily made drawing data of the lines (DiffRender), the comment
// composer (DiffComposer) and the text selection (DiffSelection), keeping the rows in step
// with the composer. The pane (DiffPane) draws the rows and forwards the pointer and the keys;
// everything runs on the main thread.
class DiffController : public QObject
{
    Q_OBJECT

public:
    using Row = DiffRows::Row;
    using Message = DiffRows::Message;
    using LineKey = DiffRows::LineKey;

    using TextPos = DiffSelection::TextPos;
    using Selection = DiffSelection::Selection;
    using SelectedLine = DiffSelection::SelectedLine;
    using ComposerTarget = ::ComposerTarget;
    using LineRender = DiffRender::LineRender;

    using Measure = DiffRows::Measure;

    explicit DiffController(QObject *parent = nullptr);
    ~DiffController() override;

    // Input.
    const DiffActions &actions() const { return m_diffComposer.actions(); }
    void setActions(DiffActions actions);
    // Takes in new data: a new version replaces the files (and resets caches and collapse state;
    // the composer the pull request keeps comes back in them, any other closes); changed threads
    // or drafts rebuild the rows; nothing changed, nothing done.
    void update(const QList<DiffFile> &files, qint64 version, const QList<CommentThread> &threads,
        const QList<DraftComment> &drafts);
    // A one-shot scroll request, acted on once per nonce.
    void applyScrollRequest(const std::optional<ScrollRequest> &request);
    void rebuild();
    int rebuildCount() const { return m_rebuilds; }

    const QList<DiffFile> &files() const { return m_diffRows.files(); }
    qint64 version() const { return m_diffRows.version(); }
    const QList<CommentThread> &threads() const { return m_diffRows.threads(); }
    const QList<DraftComment> &drafts() const { return m_diffRows.drafts(); }
    const std::vector<Row> &rows() const { return m_diffRows.rows(); }
    const std::vector<int> &fileRows() const { return m_diffRows.fileRows(); }
    const DiffMetrics &metrics() const { return m_metrics; }

    // Geometry. Row positions are in content coordinates (0 at the top of the first row).
    void setViewportWidth(int width);
    int cols() const { return m_diffRows.cols(); }
    int computeCols(int width) const { return m_diffRows.computeCols(width); }
    qreal numberWidth() const { return m_diffRows.numberWidth(); }
    qreal gutterWidth() const { return 2 * numberWidth(); }
    qreal textOrigin() const { return m_diffRows.textOrigin(); }
    qint64 totalHeight() const { return m_diffRows.totalHeight(); }
    qint64 rowTop(int row) const { return m_diffRows.rowTop(row); }
    int rowHeight(int row) const { return m_diffRows.rowHeight(row); }
    int rowAt(qint64 y) const { return m_diffRows.rowAt(y); }
    void setMeasure(Measure measure) { m_diffRows.setMeasure(std::move(measure)); }
    QString commentKey(const Row &row) const { return m_diffRows.commentKey(row); }
    int measureWidth() const { return m_diffRows.measureWidth(); }
    static constexpr int estimatedCommentHeight = DiffRows::estimatedCommentHeight;
    bool isMeasured(int row) const { return m_diffRows.isMeasured(row); }
    void measureRows(const QList<int> &rows) { m_diffRows.measureRows(rows); }
    void forgetMeasure(int row) { m_diffRows.forgetMeasure(row); }
    int visualLines(const Row &row) { return m_diffRows.visualLines(row); }

    // Lines.
    DiffLine line(const LineKey &key) const { return m_diffRows.line(key); }
    static LineKey lineKey(const Row &row) { return DiffRows::lineKey(row); }
    QString displayText(const LineKey &key) const { return m_diffRender.displayText(key); }
    LineRender &render(const LineKey &key) { return m_diffRender.render(key); }
    const ColumnLayout &layout(LineRender &render, int visualLine) { return m_diffRender.layout(render, visualLine); }
    // Whether the line lies in the range of the open new-comment composer.
    bool isSelected(const LineKey &key) const { return m_diffComposer.isSelected(key); }
    static QString messageText(Message message) { return DiffRows::messageText(message); }
    // Colours follow the palette: drop what was drawn with the old one.
    void clearRenderCache() { m_diffRender.clear(); }
    qsizetype renderCacheSize() const { return m_diffRender.size(); }
    static constexpr size_t renderCacheLimit = DiffRender::limit;
    const LinePartners &partners() const { return m_diffRender.partners(); }
    // Whether the fonts of the diff's scripts are still being looked up.
    bool isWarmingFonts() const { return m_fallbackFonts.isWarming(); }

    // Collapsing.
    bool isCollapsed(int file) const { return m_diffRows.isCollapsed(file); }
    void toggleFile(int file);

    // Pointer. Points are in content coordinates.
    bool handleClick(int row, qreal x, bool extend);
    void lineClicked(int row, bool extend) { m_diffComposer.lineClicked(row, extend); }
    std::optional<TextPos> textPos(QPointF point) { return m_diffSelection.textPos(point); }
    bool beginSelection(QPointF point, int clickCount) { return m_diffSelection.beginSelection(point, clickCount); }
    void dragSelection(QPointF point) { m_diffSelection.dragSelection(point); }
    // Ends a drag; true when a non-empty selection stays (the pane shows the Comment button).
    bool endSelection() { return m_diffSelection.endSelection(); }
    const std::optional<Selection> &selection() const { return m_diffSelection.selection(); }
    void clearSelection() { m_diffSelection.clearSelection(); }
    std::optional<std::pair<qsizetype, qsizetype>> selectedRange(int row, qsizetype length) const
    {
        return m_diffSelection.selectedRange(row, length);
    }
    QList<SelectedLine> selectedLines() const { return m_diffSelection.selectedLines(); }
    QString selectedText() const { return m_diffSelection.selectedText(); }
    void commentOnSelection() { m_diffSelection.commentOnSelection(); }

    // Composer.
    const std::optional<ComposerTarget> &composer() const { return m_diffComposer.composer(); }
    ComposerState *composerState() const { return m_diffComposer.composerState(); }
    QString composerTitle() const { return m_diffComposer.composerTitle(); }
    int composerRow() const { return m_diffComposer.composerRow(); }
    void openReply(qint64 threadID) { m_diffComposer.openReply(threadID); }
    void submitComposer(bool now) { m_diffComposer.submitComposer(now); }
    void cancelComposer() { m_diffComposer.cancelComposer(); }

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
    // Places the composer the pull request keeps in new files; true when it opened it.
    bool restoreComposer();

    DiffMetrics m_metrics;
    std::optional<QUuid> m_lastScrollNonce;
    DiffRows m_diffRows;
    DiffRender m_diffRender;
    DiffComposer m_diffComposer;
    DiffSelection m_diffSelection;
    int m_rebuilds = 0;

    // The pane's font before the fallback families of a diff were put after its own.
    const QFont m_plainFont;
    FallbackFonts m_fallbackFonts;
};
