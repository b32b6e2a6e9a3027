#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Writes one settings file off the main thread with `SettingsFile::write` (whole file, every
// write checked, renamed over the old one only when whole). Values handed over while a write
// runs are coalesced: only the newest set is written next. Each finished write is announced
// with `written` on the writer's thread; `flush` waits for the last one and announces it at
// once. Destroying the writer waits for the last write.
class SettingsWriter : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWriter(QString path, QObject *parent = nullptr);
    ~SettingsWriter() override;

    void write(QMap<QString, QVariant> values);
    void flush();

    // Waits until no writer of this process is writing, so that a reader of a settings file
    // sees every value handed over before it.
    static void waitForWrites();

Q_SIGNALS:
    // The outcome of the newest finished write: why it failed, or nothing when it succeeded.
    void written(const std::optional<QString> &error);

private:
    struct Outcome
    {
        quint64 sequence = 0;
        std::optional<QString> error;
    };

    void run();
    void announce(const Outcome &outcome);
    void waitUntilIdle(std::unique_lock<std::mutex> &lock);

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::thread m_thread;
    std::optional<QMap<QString, QVariant>> m_pending;
    bool m_running = false;
    quint64 m_handedOver = 0;
    Outcome m_last;
    quint64 m_announced = 0;
};
