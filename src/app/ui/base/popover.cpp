#include "popover.h"

#include "palette.h"
#include "popupplacement.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void Popover::popUp(QWidget *anchor)
{
    adjustSize();
    move(PopupPlacement::below(
        QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()), size(), 4, PopupPlacement::area(anchor)));
    show();
    raise();
    activateWindow();
}

void Popover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier)) {
        accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(panel, palette().color(QPalette::Window));
    painter.setPen(QPen(Palette::separator(), 1));
    painter.drawPath(panel);
}
