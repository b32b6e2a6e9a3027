/*
 * Fills itself with a splitter through a layout and keeps an optional overlay outside that layout,
 * floating above it. placeOverlay sizes the overlay by its hint.
 */
#include "splitview.h"

#include <QSplitter>
#include <QVBoxLayout>

SplitView::SplitView(QSplitter *splitter, QWidget *parent)
    : QWidget(parent)
    , m_splitter(splitter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
}

void SplitView::setOverlay(QWidget *overlay)
{
    m_overlay = overlay;
    overlay->setParent(this);
    if (overlay->isVisible())
        placeOverlay();
}

void SplitView::placeOverlay()
{
    if (!m_overlay)
        return;
    const QSize size = m_overlay->sizeHint();
    // In a view 1000 wide, an overlay 300 wide goes to 1000 - 300 - 20 = 680, or to 20 when the
    // layout runs right to left.
    const int x = isRightToLeft() ? overlayMargin : width() - size.width() - overlayMargin;
    m_overlay->setGeometry(x, height() - size.height() - overlayMargin, size.width(), size.height());
    m_overlay->raise();
}

void SplitView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden overlay is placed when it shows.
    if (m_overlay && m_overlay->isVisible())
        placeOverlay();
}
