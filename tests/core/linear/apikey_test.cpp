/*
 * These tests cover how the Linear API key is saved, read back and looked up, with the environment
 * variable going before the system keychain. Tests on the real keychain item share one fixture,
 * which skips outside the throwaway session, takes a lock across processes and empties the item
 * before and after. The tests for an absent or silent keychain service instead start this program
 * again as a probe with a changed environment or bus, and read its printed report.
 */
#include "background.h"
#include "keychainprobe.h"
#include "linearapikey.h"
#include "linearerror.h"
#include "systemkeychain.h"
#include "taskrunner.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString service = QString::fromUtf16(Linear::keychainService);

// Sets LINEAR_API_KEY (or unsets it) for the life of the object.
class ApiKeyVariable
{
public:
    explicit ApiKeyVariable(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(Linear::apiKeyVariable, *value);
        else
            qunsetenv(Linear::apiKeyVariable);
    }
    // The variable is left unset whatever it held before; an earlier value is not put back.
    ~ApiKeyVariable() { qunsetenv(Linear::apiKeyVariable); }
};

// Tests on the real keychain item. They run only in the throwaway session of scripts/headless,
// never against the user's own keyring, and one at a time across the test processes, since
// they share the one item.
class SavedKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp at once, so the lock stays empty and the keychain is not
        // touched.
        if (qEnvironmentVariable("NIMBREL_HEADLESS_INSIDE") != u"1")
            GTEST_SKIP() << "needs the throwaway keyring of scripts/headless";
        lock.emplace(
            QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("linear-keychain-test.lock")));
        // With 0 a lock does not become stale through age alone, so a slow test in another process
        // keeps it for as long as it runs.
        lock->setStaleLockTime(0);
        ASSERT_TRUE(lock->tryLock(60000));
        // An interrupted earlier run may have left a key behind, so the item is cleared before the
        // test relies on it being absent.
        Linear::saveKey({});
        ASSERT_FALSE(Linear::hasSavedKey());
    }

    void TearDown() override
    {
        // TearDown also runs after a skip. The empty lock then keeps this from deleting the user's
        // own key.
        if (lock)
            Linear::saveKey({});
    }

    // Released when the fixture is destroyed, which is after TearDown, so the next process finds
    // the item already empty.
    std::optional<QLockFile> lock;
};

TEST_F(SavedKeyTest, SavesReadsReplacesAndRemovesTheKey)
{
    EXPECT_EQ(Linear::savedKey(), std::nullopt);

    Linear::saveKey(QStringLiteral("  \tfirst-key \n"));
    EXPECT_TRUE(Linear::hasSavedKey());
    EXPECT_EQ(Linear::savedKey(), QStringLiteral("first-key"));
    // Reading the keychain directly shows that the spaces were removed before saving and not only
    // when the key is read back.
    EXPECT_EQ(SystemKeychain::read(service), QByteArray("first-key"));

    Linear::saveKey(QStringLiteral("second-key"));
    EXPECT_EQ(Linear::savedKey(), QStringLiteral("second-key"));

    // A key with nothing but white space is treated like an empty one and removes the stored key.
    Linear::saveKey(QStringLiteral(" \t\n "));
    EXPECT_FALSE(Linear::hasSavedKey());
    EXPECT_EQ(Linear::savedKey(), std::nullopt);

    // Removing what is not there is fine.
    EXPECT_NO_THROW(Linear::saveKey({}));
}

TEST_F(SavedKeyTest, KeepsANonAsciiKeyAsUtf8)
{
    // The characters after the prefix take two, three and four bytes in UTF-8, so a conversion
    // through Latin-1 would lose them.
    const QString key = QString::fromUtf8("lin_api_ключ✓🔑");
    Linear::saveKey(key);
    EXPECT_EQ(Linear::savedKey(), key);
    EXPECT_EQ(SystemKeychain::read(service), key.toUtf8());
}

TEST_F(SavedKeyTest, RefusesAKeyWithAControlCharacterAndKeepsTheStoredOne)
{
    Linear::saveKey(QStringLiteral("good-key"));
    // The control characters stand inside the key, where trimming cannot remove them. U+007F and
    // U+0085 lie outside the range below U+0020, so a check of that range alone would miss them.
    for (const QString &bad : { QStringLiteral("bad\u0001key"), QStringLiteral("bad\nkey"),
             QStringLiteral("bad\u007fkey"), QStringLiteral("bad\u0085key") }) {
        try {
            Linear::saveKey(bad);
            ADD_FAILURE() << "a key with a control character was saved";
        } catch (const LinearError &error) {
            EXPECT_EQ(error.kind(), LinearError::Kind::invalidKey);
            EXPECT_EQ(error.description(), QStringLiteral("The Linear API key contains a control character."));
        }
    }
    EXPECT_EQ(Linear::savedKey(), QStringLiteral("good-key"));
}

TEST_F(SavedKeyTest, AStoredKeyWithAControlCharacterIsNotHandedOut)
{
    // Writes straight to the keychain, because saveKey would refuse this value. The item then
    // counts as present, yet its content is not returned.
    SystemKeychain::write(service, QStringLiteral("bad\u0001key"));
    EXPECT_TRUE(Linear::hasSavedKey());
    EXPECT_EQ(Linear::savedKey(), std::nullopt);
}

struct DiscoverCase
{
    const char *name;
    std::optional<QByteArray> variable;
    // Passed to discoverKey: whether it may look in the keychain at all.
    bool keychain;
    // Whether a key is saved first. Rows with a stored key but no keychain access show that the
    // key is really left alone.
    bool stored;
    std::optional<QString> expected;
};

// Names the case in test output.
void PrintTo(const DiscoverCase &c, std::ostream *os)
{
    *os << c.name;
}

const QList<DiscoverCase> discoverCases = {
    { "VariableWinsOverKeychain", QByteArray(" \t env-key \n"), true, true, QStringLiteral("env-key") },
    { "VariableWithoutKeychain", QByteArray("env-key"), false, true, QStringLiteral("env-key") },
    { "UnsetUsesKeychain", std::nullopt, true, true, QStringLiteral("stored-key") },
    { "UnsetWithoutKeychain", std::nullopt, false, true, std::nullopt },
    { "EmptyCountsAsUnset", QByteArray(""), true, true, QStringLiteral("stored-key") },
    { "BlankCountsAsUnset", QByteArray(" \t\n"), true, true, QStringLiteral("stored-key") },
    { "BlankWithoutKeychain", QByteArray("  "), false, true, std::nullopt },
    { "ControlCharacterCountsAsUnset", QByteArray("env\x01key"), true, true, QStringLiteral("stored-key") },
    { "NothingAnywhere", std::nullopt, true, false, std::nullopt },
};

class DiscoverKeyTest : public SavedKeyTest, public ::testing::WithParamInterface<DiscoverCase>
{
};

TEST_P(DiscoverKeyTest, FindsTheKey)
{
    const DiscoverCase &c = GetParam();
    if (c.stored)
        Linear::saveKey(QStringLiteral("stored-key"));
    // A named object, so that the variable stays set during the lookup. A temporary would unset it
    // again before the next line.
    const ApiKeyVariable variable(c.variable);
    EXPECT_EQ(Linear::discoverKey(c.keychain), c.expected);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DiscoverKeyTest, ::testing::ValuesIn(discoverCases),
    [](const ::testing::TestParamInfo<DiscoverCase> &info) { return std::string(info.param.name); });

QCoro::Task<QStringList> saveAndReadFromManyThreads(int count)
{
    QList<QFuture<QString>> running;
    // All the calls are started before the first one is awaited. Awaiting inside this loop would
    // run them one after another and test no overlap.
    for (int i = 0; i < count; ++i) {
        running.append(runInBackground([i] {
            Linear::saveKey(u"key-" + QString::number(i));
            return Linear::savedKey().value_or(QString());
        }));
    }
    QStringList read;
    for (QFuture<QString> &future : running)
        read.append(co_await future);
    co_return read;
}

TEST_F(SavedKeyTest, ServesCallsFromManyThreadsAtOnce)
{
    const QStringList read = TestSupport::runTask(saveAndReadFromManyThreads(8), 30000);
    ASSERT_EQ(read.size(), 8);
    // A thread may read a key that another one has just saved, so its own number is not expected.
    // What may not appear is an empty or damaged value.
    for (const QString &key : read)
        EXPECT_TRUE(key.startsWith(u"key-")) << qPrintable(key);
    EXPECT_TRUE(Linear::savedKey().value_or(QString()).startsWith(u"key-"));
}

// Runs this test program as a keychain probe and gives its report, one entry per line.
QMap<QString, QString> runProbe(const QString &program, const QStringList &arguments, QProcessEnvironment environment)
{
    // A key from the outer environment would be found by discoverKey and hide the missing
    // keychain.
    environment.remove(QString::fromLatin1(Linear::apiKeyVariable));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(program, arguments);
    // Four times the keychain's own timeout leaves room for slow starts but still ends a probe
    // that hangs.
    if (!probe.waitForFinished(4 * SystemKeychain::timeoutMs)) {
        probe.kill();
        probe.waitForFinished(5000);
        ADD_FAILURE() << "the probe did not finish";
        return {};
    }
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QMap<QString, QString> report;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first colon and space divide the line, because the value may contain them too.
        // The line "saveKey: The Linear API key could not be saved: The keychain did not answer"
        // keeps everything after saveKey as its value.
        const qsizetype colon = line.indexOf(u": ");
        report.insert(line.left(colon), line.mid(colon + 2));
    }
    return report;
}

void expectNoKey(const QMap<QString, QString> &report)
{
    // A missing entry gives an empty string, so an empty or incomplete report fails these checks
    // too.
    EXPECT_EQ(report.value(QStringLiteral("hasSavedKey")), QStringLiteral("false"));
    EXPECT_EQ(report.value(QStringLiteral("savedKey")), QStringLiteral("absent"));
    EXPECT_EQ(report.value(QStringLiteral("discoverKey")), QStringLiteral("absent"));
}

// Without a session bus (its socket gone, or no address at all, so that the library tries to
// start one) the user is told that there is no keychain and what to do instead, not the
// library's technical reason.
TEST(KeychainWithoutService, GivesAClearErrorAndNoKey)
{
    QTemporaryDir folder;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment missingSocket = system;
    // The folder is new and empty, so nothing can be listening at this path.
    missingSocket.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), u"unix:path=" + folder.filePath(QStringLiteral("no-bus")));
    QProcessEnvironment noBus = system;
    noBus.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // D-Bus can find or start a session bus through the X display, so removing the address alone
    // might still reach a real one.
    noBus.remove(QStringLiteral("DISPLAY"));
    for (const QProcessEnvironment &environment : { missingSocket, noBus }) {
        const auto report = runProbe(
            QCoreApplication::applicationFilePath(), { QString::fromLatin1(KeychainProbe::option) }, environment);
        expectNoKey(report);
        EXPECT_EQ(report.value(QStringLiteral("saveKey")),
            QStringLiteral("No system keychain is available to keep the Linear API key. Set LINEAR_API_KEY in the "
                           "environment to use a key without one."));
        // With no service to wait for, the error has to come before the timeout could have passed.
        EXPECT_LT(report.value(QStringLiteral("elapsedMs")).toInt(), SystemKeychain::timeoutMs);
    }
}

TEST(KeychainWithoutService, AServiceThatNeverAnswersIsBoundedByTheTimeout)
{
    // The probe gets a private bus of its own, so the silent service cannot disturb the real
    // session. The two dashes end the options of dbus-run-session.
    const auto report = runProbe(QStringLiteral("dbus-run-session"),
        { QStringLiteral("--"), QCoreApplication::applicationFilePath(), QString::fromLatin1(KeychainProbe::option),
            QString::fromLatin1(KeychainProbe::silentService) },
        QProcessEnvironment::systemEnvironment());
    expectNoKey(report);
    EXPECT_EQ(report.value(QStringLiteral("saveKey")),
        QStringLiteral("The Linear API key could not be saved: The keychain did not answer within 10 seconds."));
    const int elapsed = report.value(QStringLiteral("elapsedMs")).toInt();
    // The lower bound shows that the probe really waited for the service, and the upper one that
    // the waits did not add up to two full timeouts.
    EXPECT_GE(elapsed, SystemKeychain::timeoutMs);
    EXPECT_LT(elapsed, 2 * SystemKeychain::timeoutMs);
}

}
