#pragma once

#include <QPointer>
#include <QWidget>

class QSplitter;

// The review window's content: the sidebar and detail splitter filling it, and an overlay
// (the shortcut hints) over it at the bottom-trailing corner, a margin from each edge. The
// overlay takes no space: the splitter keeps its columns whether the overlay shows or not.
class SplitView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int overlayMargin = 20;

    explicit SplitView(QSplitter *splitter, QWidget *parent = nullptr);

    QSplitter *splitter() const { return m_splitter; }
    // Makes `overlay` a child of this view (not of the splitter, which would take it as a
    // column) and keeps it at its place.
    void setOverlay(QWidget *overlay);
    void placeOverlay();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSplitter *m_splitter;
    QPointer<QWidget> m_overlay;
};
