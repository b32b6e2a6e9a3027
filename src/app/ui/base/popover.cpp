#include "popover.h"

#include "compositing.h"
#include "devicepixels.h"
#include "palette.h"
#include "popupplacement.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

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

void Popover::showEvent(QShowEvent *event)
{
    // Without a compositor the transparent corners of a rounded window show black.
    m_rounded = !isWindow() || Compositing::active();
    QWidget::showEvent(event);
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The outline is opaque: laid over the desktop it would take the colour of whatever lies
    // behind, and black where nothing composes.
    const QColor fill = palette().color(QPalette::Window);
    DevicePixels::panel(painter, rect(), m_rounded ? 10 : 0, fill, Palette::over(Palette::separator(), fill));
}
