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
    // Busy for `busy` milliseconds, or until the file `busy` exists.
    Start(const QString &socket, const QString &busy, int patienceMs)
    {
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

}
