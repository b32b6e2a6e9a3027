#pragma once

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QHash>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

// The leak checker's, where the process has one (AddressSanitizer or LeakSanitizer).
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace TestSupport {

// Kills every process this one started and those they started in turn: a web page's render
// process that starts while the test process ends would otherwise outlive it, holding the test's
// output open, and the test never ends for whoever reads it. Those orphaned on the way come to
// this process (a subreaper), so that the next round finds them.
inline void endStartedProcesses()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t self = getpid();
    for (int round = 0; round < 20; ++round) {
        QHash<pid_t, pid_t> parents;
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString &entry : entries) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            if (!number || pid == self)
                continue;
            QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[0] != "Z")
                parents.insert(pid, pid_t(fields[1].toInt()));
        }
        QList<pid_t> started;
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            for (pid_t up = it.value(); up > 1; up = parents.value(up, 0)) {
                if (up == self) {
                    started.append(it.key());
                    break;
                }
            }
        }
        if (started.isEmpty())
            return;
        for (const pid_t pid : started)
            kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Ends a test process once its tests ran. Objects whose deleteLater is still pending go first;
// then the process ends without taking the application object down, as Qt's network thread may
// still be winding down and would run into a destroyed application. The leak check that exit
// would run is made here. The tests' outcome is known by then: should the objects' teardown hang
// (a web page's engine winding down, say), the process still ends with it after a while.
[[noreturn]] inline void endTestProcess(int result)
{
    static std::atomic<bool> tornDown = false;
    // The bound holds from the start, the first flush included, and ends the process without
    // stdio: a thread that hangs with the lock of a stream held must not hold up the end too.
    std::thread([result] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        if (tornDown)
            return;
        static constexpr char message[] = "The test process's teardown did not end within 30 s: ending it.\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
        endStartedProcesses();
        _exit(result);
    }).detach();
    std::fflush(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tornDown = true;
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
    std::fflush(nullptr);
    endStartedProcesses();
    _exit(result);
}

}
