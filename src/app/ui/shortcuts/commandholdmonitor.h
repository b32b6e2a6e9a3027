#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>

class QKeyEvent;

// Watches the keyboard while the review window is shown: holding Ctrl alone for a moment
// (1.5 s) shows the shortcut hints; any other key, releasing Ctrl, the application losing
// focus, the focus moving or a popup (a popover, a menu) opening or closing hides them, and
// they never come up over a popup. Watching never consumes a key.
// The "command" of its name is the key that the application's shortcuts share, which on this
// platform is Ctrl (Ctrl+R, Ctrl+Q and the rest): it watches Ctrl, not Meta (the Super key).
class CommandHoldMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    static constexpr std::chrono::milliseconds holdDelay { 1500 };

    explicit CommandHoldMonitor(QObject *parent = nullptr);
    ~CommandHoldMonitor() override;

    bool showing() const { return m_showing; }
    bool started() const { return m_started; }
    bool timing() const { return m_timer.isActive(); }
    // Tests shorten the hold.
    void setHoldDelay(std::chrono::milliseconds delay) { m_timer.setInterval(delay); }

    void start();
    void stop();

Q_SIGNALS:
    void showingChanged(bool showing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What tells one key event from another: the same key seen by several receivers, or as a
    // shortcut override and then as the press, is one key.
    struct KeyIdentity
    {
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        bool operator==(const KeyIdentity &) const = default;
    };

    void key(const QKeyEvent *event);
    void arm();
    void hide();
    void fire();
    void setShowing(bool showing);

    bool m_started = false;
    bool m_showing = false;
    Qt::KeyboardModifiers m_modifiers;
    QTimer m_timer;
    // The last key seen, so that one key delivered to several receivers counts once.
    KeyIdentity m_lastKey;
};
