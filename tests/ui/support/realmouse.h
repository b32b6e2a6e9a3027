#pragma once

#include <QPoint>
#include <QPointer>
#include <QWindow>

#include <functional>

class QWidget;

// A mouse whose events enter Qt where the window system's do: Qt finds the widget under the
// pointer, gives the press to it and the release to the same one, sends enter and leave
// events, and makes a double click of two clicks at one spot within the double-click interval
// (of this mouse's own clock, so a test never waits for it).
class RealMouse
{
public:
    // Moves the pointer to `at` in `widget`.
    void moveTo(QWidget *widget, QPoint at);
    // Moves the pointer off every window.
    void moveAway();
    void press();
    void release();
    // A click that no later click makes a double click of.
    void click();
    // Two clicks at one spot 80 ms apart, as a hand makes a double click; `between` is what
    // happens in those 80 ms.
    void doubleClick(const std::function<void()> &between = {});

private:
    void send(QEvent::Type type, Qt::MouseButtons buttons);

    QPointer<QWindow> m_window;
    QPoint m_global;
};
