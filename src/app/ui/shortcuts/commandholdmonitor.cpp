#include "commandholdmonitor.h"

#include "uilog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

Qt::KeyboardModifier modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

// A popover, a menu or a dialog: a window that takes the keyboard from the review window.
bool takesTheKeyboard(const QObject *object)
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Popup || type == Qt::Dialog || type == Qt::Sheet;
}

bool keyboardTaken()
{
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

}

CommandHoldMonitor::CommandHoldMonitor(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(holdDelay);
    connect(&m_timer, &QTimer::timeout, this, &CommandHoldMonitor::fire);
}

CommandHoldMonitor::~CommandHoldMonitor()
{
    // Whoever watches the hints may be going away with this monitor: tell no one.
    const QSignalBlocker quiet(this);
    stop();
}

void CommandHoldMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            hide();
    });
    connect(qApp, &QApplication::focusChanged, this, &CommandHoldMonitor::hide);
}

void CommandHoldMonitor::stop()
{
    if (m_started && qApp) {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QGuiApplication::applicationStateChanged, this, nullptr);
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    }
    m_started = false;
    m_lastKey = {};
    m_modifiers = {};
    hide();
}

bool CommandHoldMonitor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        key(static_cast<const QKeyEvent *>(event));
        break;
    case QEvent::ApplicationDeactivate:
        hide();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (takesTheKeyboard(watched))
            hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CommandHoldMonitor::key(const QKeyEvent *event)
{
    // A key event travels to several receivers, and a shortcut's key comes as an override
    // first: count each key once. Qt makes consecutive events at the same address, so events
    // are told apart by what they are, never by where they are.
    const QEvent::Type type = event->type() == QEvent::ShortcutOverride ? QEvent::KeyPress : event->type();
    const KeyIdentity identity { type, event->key(), event->modifiers(), event->timestamp() };
    if (identity == m_lastKey)
        return;
    m_lastKey = identity;
    if (event->isAutoRepeat())
        return;

    const Qt::KeyboardModifier modifier = modifierOf(event->key());
    if (modifier == Qt::NoModifier) {
        if (type == QEvent::KeyPress)
            hide();
        return;
    }
    // The modifier state after this key, whatever the platform reports for the key itself.
    Qt::KeyboardModifiers flags = event->modifiers() & relevant;
    if (type == QEvent::KeyPress)
        flags |= modifier;
    else
        flags &= ~Qt::KeyboardModifiers(modifier);
    m_modifiers = flags;

    if (flags == Qt::ControlModifier) {
        if (!m_timer.isActive() && !m_showing)
            arm();
    } else if (flags & Qt::ControlModifier) {
        if (!m_showing)
            hide();
    } else {
        hide();
    }
}

void CommandHoldMonitor::arm()
{
    qCDebug(lcUi) << "Ctrl held alone: the hints wait";
    m_timer.start();
}

void CommandHoldMonitor::hide()
{
    m_timer.stop();
    setShowing(false);
}

void CommandHoldMonitor::fire()
{
    // Ctrl as the keyboard has it now, and never over a popover or a dialog that has the keys.
    const bool held = m_modifiers.testFlag(Qt::ControlModifier)
        && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    const bool show = held && !keyboardTaken();
    qCDebug(lcUi) << (show ? "The hints show" : "The wait ended without the hints");
    setShowing(show);
}

void CommandHoldMonitor::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged(showing);
}
