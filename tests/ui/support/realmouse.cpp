#include "realmouse.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>

namespace {

// Far from the timestamps of the tests' other events, so no click pairs with theirs; shared by
// every mouse, so a click of one test never pairs with a click of the one before.
int mouseClock = 100'000'000;

}

void RealMouse::moveTo(QWidget *widget, QPoint at)
{
    m_window = widget->window()->windowHandle();
    m_global = widget->mapToGlobal(at);
    // Offscreen, the platform sends the move (and the enter and leave events) as a real
    // pointer would; and QCursor::pos() says where the pointer is.
    QCursor::setPos(m_global);
    QCoreApplication::processEvents();
}

void RealMouse::moveAway()
{
    m_window = nullptr;
    m_global = QPoint(-10'000, -10'000);
    QCursor::setPos(m_global);
    QCoreApplication::processEvents();
}

void RealMouse::press()
{
    send(QEvent::MouseButtonPress, Qt::LeftButton);
}

void RealMouse::release()
{
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

void RealMouse::click()
{
    press();
    release();
    mouseClock += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
}

void RealMouse::doubleClick(const std::function<void()> &between)
{
    press();
    release();
    if (between)
        between();
    mouseClock += 80;
    click();
}

void RealMouse::send(QEvent::Type type, Qt::MouseButtons buttons)
{
    if (!m_window)
        return;
    mouseClock += 1;
    qt_handleMouseEvent(
        m_window, m_window->mapFromGlobal(m_global), m_global, buttons, Qt::LeftButton, type, {}, mouseClock);
    QCoreApplication::processEvents();
}
