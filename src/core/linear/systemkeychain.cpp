#include "systemkeychain.h"

#include <qt6keychain/keychain.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

KeychainUnavailable::KeychainUnavailable(QString reason)
    : KeychainError(QStringLiteral("No system keychain is available."))
    , m_reason(std::move(reason))
{ }

namespace SystemKeychain {

namespace {

// The thread every keychain job runs on: started on first use, stopped when the process ends.
class JobThread
{
public:
    static QObject *context()
    {
        static JobThread instance;
        return instance.m_context;
    }

private:
    JobThread()
    {
        m_thread->setObjectName(QStringLiteral("Keychain"));
        m_context->moveToThread(m_thread);
        m_thread->start();
    }

    ~JobThread()
    {
        m_thread->quit();
        // A thread that does not stop is left to the end of the process, with the object that
        // lives in it, rather than destroyed while running.
        if (!m_thread->wait(QDeadlineTimer(2000)))
            return;
        delete m_context;
        delete m_thread;
    }

    QThread *m_thread = new QThread;
    QObject *m_context = new QObject;
};

struct Outcome
{
    QKeychain::Error error = QKeychain::NoError;
    QString message;
    QByteArray data;
};

// What the keychain thread hands back; kept alive by both sides, so a job that answers after
// its caller gave up writes into a result nobody reads.
struct Pending
{
    QSemaphore finished;
    Outcome outcome;
};

using JobFactory = std::function<QKeychain::Job *()>;

void start(QKeychain::Job *job, const std::shared_ptr<Pending> &pending)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [pending](QKeychain::Job *done) {
        pending->outcome.error = done->error();
        pending->outcome.message = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            pending->outcome.data = read->binaryData();
        pending->finished.release();
    });
    job->start();
}

Outcome run(JobFactory makeJob)
{
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        JobThread::context(), [pending, makeJob = std::move(makeJob)] { start(makeJob(), pending); },
        Qt::QueuedConnection);
    if (!pending->finished.tryAcquire(1, timeoutMs))
        throw KeychainError(u"The keychain did not answer within " + QString::number(timeoutMs / 1000) + u" seconds.");
    return pending->outcome;
}

// Whether a failure means that there is no keychain at all (no session bus, nothing that
// answers as the Secret Service), rather than one that refused.
bool unavailable(const Outcome &outcome)
{
    static const QRegularExpression noService(
        QStringLiteral(R"(dbus|d-bus|could not connect|org\.freedesktop\.secrets|secret service)"),
        QRegularExpression::CaseInsensitiveOption);
    return outcome.error == QKeychain::NoBackendAvailable || noService.match(outcome.message).hasMatch();
}

[[noreturn]] void fail(const Outcome &outcome)
{
    if (unavailable(outcome))
        throw KeychainUnavailable(outcome.message);
    throw KeychainError(
        outcome.message.isEmpty() ? QStringLiteral("The keychain could not be used.") : outcome.message);
}

}

std::optional<QByteArray> read(const QString &service)
{
    const Outcome outcome = run([service] { return new QKeychain::ReadPasswordJob(service); });
    if (outcome.error == QKeychain::EntryNotFound)
        return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        fail(outcome);
    return outcome.data;
}

void write(const QString &service, const QString &secret)
{
    const Outcome outcome = run([service, secret] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setTextData(secret);
        return job;
    });
    if (outcome.error != QKeychain::NoError)
        fail(outcome);
}

void remove(const QString &service)
{
    const Outcome outcome = run([service] { return new QKeychain::DeletePasswordJob(service); });
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        fail(outcome);
}

}
