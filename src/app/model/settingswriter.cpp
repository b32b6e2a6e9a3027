/*
 * Hands each set of values to a worker thread and brings the outcome back to the writer's own
 * thread. `write` stores the newest set under `m_mutex` and starts `run` only when no worker is
 * active; `run` loops over `m_pending`, so a set that arrives during a write needs no new thread.
 * Outcomes carry sequence numbers, by which `announce` drops those already covered. A count shared
 * by the whole process lets `waitForWrites` block on other writers' workers too.
 */
#include "settingswriter.h"

#include "error.h"
#include "logging.h"
#include "settingsfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// How many writers of this process are writing.
struct WritesInFlight
{
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

WritesInFlight &writesInFlight()
{
    static WritesInFlight writes;
    return writes;
}

void beginWrite()
{
    WritesInFlight &writes = writesInFlight();
    const std::lock_guard lock(writes.mutex);
    ++writes.count;
}

void endWrite()
{
    WritesInFlight &writes = writesInFlight();
    {
        const std::lock_guard lock(writes.mutex);
        --writes.count;
    }
    writes.done.notify_all();
}

std::optional<QString> writeFile(const QString &path, const QMap<QString, QVariant> &values)
{
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        SettingsFile::write(path, values);
        return std::nullopt;
    } catch (const Error &failure) {
        return failure.description();
    }
}

}

SettingsWriter::SettingsWriter(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{ }

SettingsWriter::~SettingsWriter()
{
    std::unique_lock lock(m_mutex);
    waitUntilIdle(lock);
}

void SettingsWriter::write(QMap<QString, QVariant> values)
{
    std::unique_lock lock(m_mutex);
    m_pending = std::move(values);
    // Numbers the set: when 2 and 3 are handed over while 1 is being written, the worker next
    // takes set 3 as sequence 3, and set 2 is never written.
    ++m_handedOver;
    if (m_running)
        return;
    // A finished worker has already let go of `m_mutex`, so joining under the lock cannot
    // deadlock. Assigning to a thread that is still joinable would end the program.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    // Counted before the thread starts, so that `waitForWrites` called right after `write` already
    // waits for it.
    beginWrite();
    m_thread = std::thread([this] { run(); });
}

void SettingsWriter::flush()
{
    Outcome outcome;
    {
        std::unique_lock lock(m_mutex);
        waitUntilIdle(lock);
        outcome = m_last;
    }
    announce(outcome);
}

void SettingsWriter::waitForWrites()
{
    WritesInFlight &writes = writesInFlight();
    std::unique_lock lock(writes.mutex);
    writes.done.wait(lock, [&] { return writes.count == 0; });
}

void SettingsWriter::waitUntilIdle(std::unique_lock<std::mutex> &lock)
{
    m_idle.wait(lock, [this] { return !m_running; });
    if (m_thread.joinable())
        m_thread.join();
}

// The worker: writes the newest values until none are waiting.
void SettingsWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (m_pending) {
        const QMap<QString, QVariant> values = *std::exchange(m_pending, std::nullopt);
        const quint64 sequence = m_handedOver;
        lock.unlock();
        std::optional<QString> error = writeFile(m_path, values);
        lock.lock();
        m_last = { sequence, std::move(error) };
        const Outcome outcome = m_last;
        QMetaObject::invokeMethod(
            this, [this, outcome] { announce(outcome); }, Qt::QueuedConnection);
    }
    m_running = false;
    endWrite();
    m_idle.notify_all();
}

// On the writer's thread: a late outcome of an older write is not announced over a newer one.
void SettingsWriter::announce(const Outcome &outcome)
{
    // Once `flush` has announced 3, the queued calls for 1 and 3 both stop here; a flush before
    // the first write stops too, as 0 <= 0.
    if (outcome.sequence <= m_announced)
        return;
    m_announced = outcome.sequence;
    if (outcome.error)
        qCWarning(lcModel).noquote() << *outcome.error;
    Q_EMIT written(outcome.error);
}
