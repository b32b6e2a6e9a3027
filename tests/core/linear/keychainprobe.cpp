#include "keychainprobe.h"

#include "background.h"
#include "linearapikey.h"
#include "linearerror.h"
#include "systemkeychain.h"
#include "taskrunner.h"

#include <QCoro/QCoroFuture>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThreadPool>

namespace KeychainProbe {

namespace {

// Takes every call to the Secret Service and never replies, like a keyring waiting on an
// unlock prompt nobody sees.
class SilentService : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override { return true; }
};

QString describe(const std::optional<QString> &key)
{
    return key ? QStringLiteral("present") : QStringLiteral("absent");
}

QString saveOutcome()
{
    try {
        Linear::saveKey(QStringLiteral("probe-key"));
        return QStringLiteral("saved");
    } catch (const Error &error) {
        return error.description();
    }
}

// Reads and saves at the same time, off the main thread, as the application does. The four
// calls get a thread each, so that they run at once whatever the number of cores.
QCoro::Task<QStringList> probe(QThreadPool *pool)
{
    auto has = runInBackground([] { return Linear::hasSavedKey(); }, pool);
    auto saved = runInBackground([] { return Linear::savedKey(); }, pool);
    auto discovered = runInBackground([] { return Linear::discoverKey(true); }, pool);
    auto save = runInBackground([] { return saveOutcome(); }, pool);
    const bool hasKey = co_await has;
    const std::optional<QString> savedKey = co_await saved;
    const std::optional<QString> discoveredKey = co_await discovered;
    const QString saveResult = co_await save;
    co_return QStringList {
        u"hasSavedKey: " + QString::fromLatin1(hasKey ? "true" : "false"),
        u"savedKey: " + describe(savedKey),
        u"discoverKey: " + describe(discoveredKey),
        u"saveKey: " + saveResult,
    };
}

}

int runIfAsked(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QString::fromLatin1(option));
    if (at < 0)
        return -1;
    SilentService service;
    if (arguments.value(at + 1) == QString::fromLatin1(silentService)) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath)
            || !bus.registerService(QStringLiteral("org.freedesktop.secrets")))
            return 2;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QElapsedTimer clock;
    clock.start();
    const QStringList lines = TestSupport::runTask(probe(&pool), 4 * SystemKeychain::timeoutMs);
    QTextStream out(stdout);
    for (const QString &line : lines)
        out << line << '\n';
    out << "elapsedMs: " << clock.elapsed() << '\n';
    return 0;
}

}
