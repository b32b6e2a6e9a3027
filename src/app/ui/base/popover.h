#pragma once

#include <QPointer>
#include <QWidget>

// A popover: a frameless popup panel under the control it belongs to, kept where it is shown
// (see PopupPlacement). Escape and a click outside close it; Return runs `accept()` where a
// popover has a default action.
// Whoever opens one keeps it: closing only hides it, and the owner drops it on `closed`.
class Popover : public QWidget
{
    Q_OBJECT

public:
    explicit Popover(QWidget *parent = nullptr);

    // Shows the popover under `anchor`, its left edge on the anchor's, moved to stay in view.
    void popUp(QWidget *anchor);

Q_SIGNALS:
    void closed();

protected:
    // The default action, bound to Return; none unless a popover has one.
    virtual void accept() { }
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_rounded = true;
};
