#include "singleinstance.h"
#include "taskrunner.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One start of the probe process (see probe/singleinstanceprobe.cpp), a real process that
// starts as the application does.
class Start
{
public:
    // Busy for `busy` milliseconds, or until the file `busy` exists; started with `environment`
    // added to ours.
    Start(const QString &socket, const QString &busy, int patienceMs, const QHash<QString, QString> &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"XDG_ACTIVATION_TOKEN"_qs);
        env.remove(u"DESKTOP_STARTUP_ID"_qs);
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            env.insert(it.key(), it.value());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(SINGLEINSTANCE_PROBE), { socket, busy, QString::number(patienceMs) });
    }
    ~Start()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until the process has printed `line`.
    bool says(const QByteArray &line, int timeoutMs = 20000)
    {
        return TestSupport::waitUntil(
            [&] {
                m_output += m_process.readAllStandardOutput();
                return m_output.split('\n').contains(line);
            },
            timeoutMs);
    }
    bool ended(int timeoutMs = 20000)
    {
        return TestSupport::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    int exitCode() const { return m_process.exitCode(); }
    void crash()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The first start stays busy for 2.5 s before its event loop runs, longer than a hand-over's
// single wait: the second start waits for it and hands over, never becoming a rival.
TEST(SingleInstanceProcesses, ASlowInstanceGetsALongerWaitNotARival)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(u"nimbrel.sock"_qs);
    Start first(socket, u"2500"_qs, 15000);
    ASSERT_TRUE(first.says("instance"));
    Start second(socket, u"0"_qs, 15000);
    EXPECT_TRUE(second.says("handed-over"));
    ASSERT_TRUE(second.ended());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(first.says("shown"));
}

// An instance that never answers within the patience: the later start ends, and the first
// stays the one instance with its socket.
TEST(SingleInstanceProcesses, ALaterStartThatRunsOutOfPatienceEnds)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(u"nimbrel.sock"_qs);
    const QString go = dir.filePath(u"go"_qs);
    Start first(socket, go, 15000);
    ASSERT_TRUE(first.says("instance"));
    Start second(socket, u"0"_qs, 1500);
    EXPECT_TRUE(second.says("busy"));
    ASSERT_TRUE(second.ended());
    EXPECT_NE(second.exitCode(), 0);
    ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));
    ASSERT_TRUE(first.says("serving"));
    Start third(socket, u"0"_qs, 15000);
    EXPECT_TRUE(third.says("handed-over"));
    EXPECT_TRUE(first.says("shown"));
}

// A process that died leaves its lock and socket behind: nothing accepts on the socket, so
// the next start takes both over.
TEST(SingleInstanceProcesses, WhatACrashedInstanceLeftIsTakenOver)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(u"nimbrel.sock"_qs);
    {
        Start first(socket, u"0"_qs, 15000);
        ASSERT_TRUE(first.says("serving"));
        first.crash();
    }
    ASSERT_TRUE(QFile::exists(socket));
    Start second(socket, u"0"_qs, 15000);
    EXPECT_TRUE(second.says("serving"));
    Start third(socket, u"0"_qs, 15000);
    EXPECT_TRUE(third.says("handed-over"));
    EXPECT_TRUE(second.says("shown"));
}

// A later start passes on the activation token its launcher gave it (Wayland's, or else X11's
// startup id), so that the instance may take the focus; a token that is not plain text is
// dropped, and the hand-over still happens.
TEST(SingleInstanceProcesses, ALaterStartPassesOnItsActivationToken)
{
    struct Case
    {
        const char *name;
        QHash<QString, QString> environment;
        QByteArray shown;
    };
    const QList<Case> cases {
        { "wayland", { { u"XDG_ACTIVATION_TOKEN"_qs, u"5988a89b215565931870017ad4ecff61"_qs } },
            "shown 5988a89b215565931870017ad4ecff61" },
        { "x11", { { u"DESKTOP_STARTUP_ID"_qs, u"launcher-42-host-nimbrel-0_TIME1234"_qs } },
            "shown launcher-42-host-nimbrel-0_TIME1234" },
        { "both", { { u"XDG_ACTIVATION_TOKEN"_qs, u"w"_qs }, { u"DESKTOP_STARTUP_ID"_qs, u"x"_qs } }, "shown w" },
        { "not plain", { { u"XDG_ACTIVATION_TOKEN"_qs, u"two words"_qs } }, "shown" },
        { "none", {}, "shown" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString socket = dir.filePath(u"nimbrel.sock"_qs);
        Start first(socket, u"0"_qs, 15000);
        ASSERT_TRUE(first.says("serving"));
        Start second(socket, u"0"_qs, 15000, c.environment);
        EXPECT_TRUE(second.says("handed-over"));
        EXPECT_TRUE(first.says(c.shown));
    }
}

}
