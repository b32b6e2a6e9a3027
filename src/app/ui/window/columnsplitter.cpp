#include "columnsplitter.h"

#include <QEvent>

#include <algorithm>

namespace {

// The narrowest a column may be: its own minimum where it has one, else its layout's.
QSize minimumOf(const QWidget *column)
{
    return column->minimumSizeHint().expandedTo(column->minimumSize());
}

}

ColumnSplitter::ColumnSplitter(QWidget *sidebar, QWidget *detail, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_sidebar(sidebar)
    , m_detail(detail)
{
    addWidget(sidebar);
    addWidget(detail);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setChildrenCollapsible(false);
}

QSize ColumnSplitter::minimumSizeHint() const
{
    const QSize detail = minimumOf(m_detail);
    return { detail.width(), std::max(detail.height(), minimumOf(m_sidebar).height()) };
}

bool ColumnSplitter::sidebarShown() const
{
    return !m_sidebar->isHidden();
}

bool ColumnSplitter::event(QEvent *event)
{
    // A column's minimum may change with what it shows (another pull request's pane).
    if (event->type() == QEvent::LayoutRequest)
        fitColumns();
    return QSplitter::event(event);
}

void ColumnSplitter::resizeEvent(QResizeEvent *event)
{
    fitColumns();
    QSplitter::resizeEvent(event);
}

void ColumnSplitter::fitColumns()
{
    const bool room = width() >= minimumOf(m_sidebar).width() + handleWidth() + minimumOf(m_detail).width();
    if (room != sidebarShown())
        m_sidebar->setVisible(room);
}
