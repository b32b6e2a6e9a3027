#pragma once

#include "diffcomposer.h"
#include "diffmetrics.h"
#include "diffrender.h"
#include "diffrows.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>
#include <utility>

// The text selection over the diff's lines: positions under the pointer, dragging, double-click
// words, the selected text and quoting it into a new comment.
class DiffSelection : public QObject
{
    Q_OBJECT

public:
    using Row = DiffRows::Row;
    using LineKey = DiffRows::LineKey;
    using LineRender = DiffRender::LineRender;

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

    struct SelectedLine
    {
        LineKey key;
        QString text;
    };

    DiffSelection(const DiffRows &rows, DiffRender &render, const DiffMetrics &metrics, DiffComposer &composer,
        QObject *parent = nullptr);

    // Points are in content coordinates.
    std::optional<TextPos> textPos(QPointF point);
    bool beginSelection(QPointF point, int clickCount);
    void dragSelection(QPointF point);
    // Ends a drag; true when a non-empty selection stays (the pane shows the Comment button).
    bool endSelection();
    const std::optional<Selection> &selection() const { return m_selection; }
    void clearSelection();
    // The rows were made again: the selection goes with the old ones.
    void reset() { m_selection.reset(); }
    std::optional<std::pair<qsizetype, qsizetype>> selectedRange(int row, qsizetype length) const;
    QList<SelectedLine> selectedLines() const;
    QString selectedText() const;
    void commentOnSelection();

Q_SIGNALS:
    void selectionChanged();

private:
    int rowAt(qint64 y) const { return m_diffRows.rowAt(y); }
    qint64 rowTop(int row) const { return m_diffRows.rowTop(row); }
    qreal textOrigin() const { return m_diffRows.textOrigin(); }
    DiffLine line(const LineKey &key) const { return m_diffRows.line(key); }
    static LineKey lineKey(const Row &row) { return DiffRows::lineKey(row); }
    LineRender &render(const LineKey &key) { return m_diffRender.render(key); }
    QString displayText(const LineKey &key) const { return m_diffRender.displayText(key); }

    const DiffRows &m_diffRows;
    DiffRender &m_diffRender;
    const DiffMetrics &m_metrics;
    DiffComposer &m_diffComposer;
    std::optional<Selection> m_selection;
};
