#pragma once

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <unistd.h>

// The leak checker's, where the process has one (AddressSanitizer or LeakSanitizer).
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace TestSupport {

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
        _exit(result);
    }).detach();
    std::fflush(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tornDown = true;
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
    std::fflush(nullptr);
    _exit(result);
}

}
