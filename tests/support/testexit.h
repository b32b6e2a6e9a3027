#pragma once

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

// The leak checker's, where the process has one (AddressSanitizer or LeakSanitizer).
extern "C" __attribute__((weak)) void __lsan_do_leak_check();

namespace TestSupport {

// Ends a test process once its tests ran. Objects whose deleteLater is still pending go first;
// then the process ends without taking the application object down, as Qt's network thread may
// still be winding down and would run into a destroyed application. The leak check that exit
// would run is made here.
[[noreturn]] inline void endTestProcess(int result)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (__lsan_do_leak_check)
        __lsan_do_leak_check();
    std::fflush(nullptr);
    _exit(result);
}

}
