#pragma once

#include <QWidget>

#include <functional>

class QMenu;

// The clickable container of a pull-request row in the dashboard panel: the label padded 8
// points left and right and `padding` points above and below, highlighted with a rounded fill
// while the pointer is over it. A click anywhere in the padded rectangle runs the action; a
// right click opens the menu that `fillMenu` fills.
class HoverRow : public QWidget
{
    Q_OBJECT

public:
    HoverRow(int padding, QWidget *label, std::function<void()> action, QWidget *parent = nullptr);

    void setMenu(std::function<void(QMenu *menu)> fillMenu) { m_fillMenu = std::move(fillMenu); }
    bool hovering() const { return m_hovering; }
    QWidget *label() const { return m_label; }
    // Runs the row's action, as a click does.
    void click();
    // The row's context menu, filled anew; the caller owns it (it has no parent).
    QMenu *makeMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setHovering(bool hovering);

    QWidget *m_label;
    std::function<void()> m_action;
    std::function<void(QMenu *)> m_fillMenu;
    bool m_hovering = false;
    bool m_pressed = false;
};
