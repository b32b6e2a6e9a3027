#include "hoverrow.h"

#include "palette.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>

HoverRow::HoverRow(int padding, QWidget *label, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_action(std::move(action))
{
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, padding, 8, padding);
    layout->setSpacing(0);
    // A press the label leaves alone (everywhere but a button of its own) comes to the row,
    // so the whole padded rectangle takes clicks.
    label->setParent(this);
    layout->addWidget(label);
}

void HoverRow::click()
{
    if (m_action)
        m_action();
}

QMenu *HoverRow::makeMenu()
{
    // Not the row's child: a refresh may rebuild the row away while its menu is open.
    auto *menu = new QMenu;
    if (m_fillMenu)
        m_fillMenu(menu);
    return menu;
}

void HoverRow::paintEvent(QPaintEvent *)
{
    if (!m_hovering)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, Palette::withAlpha(Palette::primary(), 0.08));
}

void HoverRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void HoverRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void HoverRow::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void HoverRow::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void HoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (clicked)
        click();
}

void HoverRow::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (!m_fillMenu)
        return;
    const std::unique_ptr<QMenu> menu(makeMenu());
    // The row may be rebuilt away while the menu is open: nothing here touches it afterwards.
    menu->exec(event->globalPos());
}
