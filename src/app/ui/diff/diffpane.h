#pragma once

#include "diffcardhost.h"
#include "diffcontroller.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QPushButton>

class CommentComposer;

// The diff pane: one scrolling surface that draws the rows of its DiffController by hand
// (only those that meet the viewport), pins the current file's header at the top, and has its
// DiffCardHost place live comment cards and the composer over their rows.
class DiffPane : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DiffPane(QWidget *parent = nullptr);
    ~DiffPane() override;

    DiffController *controller() const { return m_controller; }

    // What the detail pane hands over on every change.
    void setActions(DiffActions actions) { m_controller->setActions(std::move(actions)); }
    void showDiff(const QList<DiffFile> &files, qint64 version, const QList<CommentThread> &threads,
        const QList<DraftComment> &drafts)
    {
        m_controller->update(files, version, threads, drafts);
    }
    void applyScrollRequest(const std::optional<ScrollRequest> &request) { m_controller->applyScrollRequest(request); }

    // The content y at the top of the viewport, and the first row that shows there.
    qint64 scrollY() const;
    int firstVisibleRow() const;
    // The file whose header is pinned at the top, or -1.
    int floatingFile() const { return m_floatingFile; }
    QWidget *floatingHeader() const { return m_floating; }
    // The live card of a comment row (key as DiffController::commentKey), if shown.
    QWidget *commentWidget(const QString &key) const { return m_cards.commentWidget(key); }
    CommentComposer *composerWidget() const { return m_cards.composerWidget(); }
    QPushButton *commentButton() const { return m_commentButton; }

    // Draws one file header into a rectangle (also used for the pinned copy).
    void paintFileHeader(QPainter &painter, const QRect &rect, int file) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QPointF contentPoint(QPointF viewportPoint) const;
    void syncScrollBar();
    QList<int> visibleRows() const;
    void measureVisibleCards();
    void remeasureShownCards();
    void layoutWidgets();
    void placeFloatingHeader();
    void setHoveredRow(int row);
    void updateHover(QPointF viewportPoint);
    void updateRow(int row);
    void showCommentButton(QPointF contentPoint);
    void removeCommentButton();
    void copySelection();
    void paintRow(QPainter &painter, int row, const QRect &rect, const QRect &clip);
    void paintLine(QPainter &painter, int row, const QRect &rect, const QRect &clip);
    void paintHunk(QPainter &painter, const DiffController::Row &row, const QRect &rect) const;
    void paintMessage(QPainter &painter, const DiffController::Row &row, const QRect &rect) const;

    // The row colours of the current paint, made opaque over the background.
    struct RowColors
    {
        QColor base, add, addGutter, remove, removeGutter, gutter, hunk, numbers, marker, text;
    };

    DiffController *m_controller;
    DiffCardHost m_cards;
    RowColors m_colors;
    QWidget *m_floating;
    QPointer<QPushButton> m_commentButton;
    QPointF m_commentButtonAt;
    int m_floatingFile = -1;
    int m_hoveredRow = -1;
    bool m_dragging = false;
    bool m_layingOut = false;
    bool m_pressHandled = false;
    bool m_layoutChanged = false; // since the last full paint: what is shown may not be moved
};
