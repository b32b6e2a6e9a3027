#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QScrollArea;

// A popover: a frameless popup panel under the control it belongs to, kept where it is shown
// (see PopupPlacement). Escape and a click outside close it; Return runs `accept()` where a
// popover has a default action.
// It is as tall as its content, up to the area it opens in, and its content scrolls beyond
// that. While it is shown its top stays where it is: rows the content gains or loses change
// its height at the bottom, and never spread the rows that stay over a height they no longer
// fill.
// Whoever opens one keeps it: closing only hides it, and the owner drops it on `closed`.
class Popover : public QWidget
{
    Q_OBJECT

public:
    explicit Popover(QWidget *parent = nullptr);

    // Shows the popover under `anchor`, its left edge on the anchor's, moved to stay in view.
    void popUp(QWidget *anchor);

    // The popover's width (fixed by its class, or its content's), and its content's height
    // at that width, within the popover's maximum height.
    QSize sizeHint() const override;

Q_SIGNALS:
    void closed();

protected:
    // Where the popover's class lays out what it shows.
    QWidget *content() const { return m_content; }
    // Sizes of the content; the popover adds its inset around it.
    void setContentWidth(int width);
    void setMaximumContentHeight(int height);

    // Marks a button that sends a write. The second click of a double click on it does
    // nothing: a double click sends one write, even when the first write has ended, or has
    // changed what lies under the pointer, before the second click arrives.
    void sendsWrite(QAbstractButton *button);

    // Where the pointer is over the popover, in its coordinates; nothing when it is elsewhere.
    std::optional<QPoint> pointer() const;
    // The pointer has left the popover: what held still under it may move now.
    virtual void pointerLeft() { }

    // The default action, bound to Return; none unless a popover has one.
    virtual void accept() { }
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The content's height when it is `width` wide.
    int contentHeight(int width) const;
    // Gives the popover its content's height, within its maximum height and the area it opens
    // in.
    void fit();
    // Gives the content the popover's width and its own height; it scrolls when that is more
    // than the popover shows.
    void placeContent();

    QScrollArea *m_scroll;
    QWidget *m_content;
    QObject *m_singleClick;
    // The area the popover opened in; the popover is never taller.
    QRect m_area;
    bool m_rounded = true;
};
