#include "linearapikey.h"
#include "linearsettings.h"
#include "tonelabel.h"
#include "uitest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString savedPlaceholder = QStringLiteral("Saved in the keychain");
const QString noKeyPlaceholder = QStringLiteral("lin_api_") + QChar(0x2026);
// Set in the child process that runs the failure path on a bus without a Secret Service.
const char childVariable[] = "NIMBREL_LINEAR_FAILURE_CHILD";

// The Linear settings on a model that keeps its key in the real keychain.
class LinearKeyTest : public UiTest
{
protected:
    AppModel &keychainModel()
    {
        AppEnvironment environment = this->environment();
        environment.linearKeys = LinearKeyStore::system();
        model = std::make_unique<AppModel>(environment);
        return *model;
    }

    // Waits until the view has the keychain's answer to its latest probe or save.
    static bool probed(QSignalSpy &spy, qsizetype count = 1)
    {
        return TestSupport::waitUntil([&] { return spy.count() >= count; });
    }
};

// Tests on the keychain item of the throwaway session of scripts/headless, one at a time
// across the test processes (the keychain tests of the Linear client share the item).
class SavedLinearKeyTest : public LinearKeyTest
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("NIMBREL_HEADLESS_INSIDE") != u"1")
            GTEST_SKIP() << "needs the throwaway keyring of scripts/headless";
        lock.emplace(
            QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("linear-keychain-test.lock")));
        lock->setStaleLockTime(0);
        ASSERT_TRUE(lock->tryLock(60000));
        qunsetenv(Linear::apiKeyVariable);
        Linear::saveKey({});
    }

    void TearDown() override
    {
        if (lock)
            Linear::saveKey({});
    }

    std::optional<QLockFile> lock;
};

TEST_F(SavedLinearKeyTest, SavesAndRemovesTheKeyWithoutEverShowingIt)
{
    AppModel &model = keychainModel();
    LinearSettings view(&model);
    view.show();
    EXPECT_FALSE(view.keyField()->isVisible());
    QSignalSpy spy(&view, &LinearSettings::probed);

    view.toggle()->click();
    ASSERT_TRUE(probed(spy));
    EXPECT_FALSE(view.saved());
    EXPECT_EQ(view.keyField()->placeholderText(), noKeyPlaceholder);
    EXPECT_FALSE(view.removeButton()->isVisible());

    // Only spaces: Save is disabled and Return does nothing.
    QTest::keyClicks(view.keyField(), QStringLiteral("   "));
    EXPECT_FALSE(view.saveButton()->isEnabled());
    QTest::keyClick(view.keyField(), Qt::Key_Return);
    EXPECT_FALSE(view.saved());
    view.keyField()->setText(QString());

    QTest::keyClicks(view.keyField(), QStringLiteral("  lin_api_secret "));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    QTest::keyClick(view.keyField(), Qt::Key_Return);
    // At once: the field is empty, cannot be undone back, and the key shows as saved.
    EXPECT_TRUE(view.keyField()->text().isEmpty());
    view.keyField()->undo();
    EXPECT_TRUE(view.keyField()->text().isEmpty());
    EXPECT_EQ(view.keyField()->placeholderText(), savedPlaceholder);
    EXPECT_TRUE(view.removeButton()->isVisible());
    ASSERT_TRUE(probed(spy, 2));
    EXPECT_TRUE(view.saved());
    EXPECT_EQ(Linear::savedKey(), QStringLiteral("lin_api_secret"));
    EXPECT_FALSE(view.errorLabel()->isVisible());

    // A second view probes the keychain and finds the key (the answer may come before a spy
    // could be attached: the view probes as it is made).
    LinearSettings other(&model);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return other.saved(); }));

    view.removeButton()->click();
    EXPECT_FALSE(view.saved());
    EXPECT_EQ(view.keyField()->placeholderText(), noKeyPlaceholder);
    ASSERT_TRUE(probed(spy, 3));
    EXPECT_FALSE(Linear::hasSavedKey());
    EXPECT_FALSE(view.removeButton()->isVisible());
}

TEST_F(SavedLinearKeyTest, TurningLinearOnFindsASavedKey)
{
    Linear::saveKey(QStringLiteral("lin_api_before"));
    AppModel &model = keychainModel();
    LinearSettings view(&model);
    view.show();
    QSignalSpy spy(&view, &LinearSettings::probed);
    model.setLinearEnabled(true);
    ASSERT_TRUE(probed(spy));
    EXPECT_EQ(view.keyField()->placeholderText(), savedPlaceholder);
    EXPECT_TRUE(view.removeButton()->isVisible());
    model.setLinearEnabled(false);
    EXPECT_FALSE(view.keyField()->isVisible());
    EXPECT_TRUE(view.saved());
}

// The child side: runs only in the process that the test below starts.
TEST_F(LinearKeyTest, FailureChild)
{
    if (qEnvironmentVariable(childVariable) != u"1")
        GTEST_SKIP() << "runs in the child process of KeychainWithoutService";
    AppModel &model = keychainModel();
    LinearSettings view(&model);
    view.show();
    QSignalSpy spy(&view, &LinearSettings::probed);
    model.setLinearEnabled(true);
    ASSERT_TRUE(probed(spy));

    // The window keeps answering while the keychain is asked.
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    ticker.start(5);
    QTest::keyClicks(view.keyField(), QStringLiteral("lin_api_secret"));
    view.saveButton()->click();
    EXPECT_TRUE(view.keyField()->text().isEmpty());
    sinceTick.restart();
    ASSERT_TRUE(probed(spy, 2));
    EXPECT_LT(longestGap, 250);

    EXPECT_FALSE(view.saved());
    EXPECT_EQ(view.keyField()->placeholderText(), noKeyPlaceholder);
    EXPECT_FALSE(view.removeButton()->isVisible());
    EXPECT_TRUE(view.errorLabel()->isVisible());
    // The row says there is no keychain and what to do instead; the technical reason is logged.
    EXPECT_EQ(view.errorLabel()->text(),
        QStringLiteral("No system keychain is available to keep the Linear API key. Set LINEAR_API_KEY in the "
                       "environment to use a key without one."));
    EXPECT_FALSE(view.errorLabel()->text().contains(u"secret"));
}

TEST(KeychainWithoutService, AFailedSaveShowsTheErrorAndMarksNothingSaved)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), u"unix:path=" + folder.filePath(QStringLiteral("no-bus")));
    environment.remove(QString::fromLatin1(Linear::apiKeyVariable));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=LinearKeyTest.FailureChild") });
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test")) << qPrintable(output);
}

}
