#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>

class QKeyEvent;

// Watches the keyboard while the review window is shown: holding Ctrl alone for a moment
// (1.5 s) shows the shortcut hints; any other key, releasing Ctrl, or the application losing
// focus hides them. Watching never consumes a key.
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
    void key(const QKeyEvent *event);
    void arm();
    void hide();
    void fire();
    void setShowing(bool showing);

    bool m_started = false;
    bool m_showing = false;
    Qt::KeyboardModifiers m_modifiers;
    QTimer m_timer;
    // The last key event seen, so that one event delivered to several receivers counts once.
    const QEvent *m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    int m_lastKey = 0;
    quint64 m_lastTimestamp = 0;
};
