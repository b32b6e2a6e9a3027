/*
 * Shows a stack's header and makes its plan link respond to the pointer. Painting and hit testing
 * both ask StackHeader with the same rect(), so the active area matches what is drawn. Mouse moves
 * keep m_planHovered up to date for the next paint, and a left release over the link opens the
 * artifact.
 */
#include "stackheaderwidget.h"

#include "links.h"
#include "plaintext.h"
#include "stackpainter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

StackHeaderWidget::StackHeaderWidget(PRStack stack, QWidget *parent)
    : QWidget(parent)
    , m_stack(std::move(stack))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without tracking, moves would arrive only while a button is held, and the link would not
    // react to hovering.
    setMouseTracking(true);
}

QSize StackHeaderWidget::sizeHint() const
{
    return { 300, StackHeader::height() };
}

QSize StackHeaderWidget::minimumSizeHint() const
{
    return { 100, StackHeader::height() };
}

bool StackHeaderWidget::overPlan(QPoint point) const
{
    const auto plan = StackHeader::planRect(m_stack, rect());
    return plan && plan->contains(point);
}

void StackHeaderWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    StackHeader::paint(&painter, rect(), m_stack, m_planHovered);
}

void StackHeaderWidget::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = overPlan(event->position().toPoint());
    // Repaints and changes the cursor only when the pointer crosses the link's edge, not on each
    // move.
    if (over != m_planHovered) {
        m_planHovered = over;
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void StackHeaderWidget::leaveEvent(QEvent *event)
{
    m_planHovered = false;
    update();
    QWidget::leaveEvent(event);
}

void StackHeaderWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && overPlan(event->position().toPoint())) {
        if (const auto link = m_stack.ampArtifactURL())
            Links::openWebLink(*link);
        // Skips the base handler, which would ignore the event and pass it on to the parent.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool StackHeaderWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (overPlan(help->pos()))
            QToolTip::showText(help->globalPos(), PlainText::toolTip(StackHeader::planToolTip()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
