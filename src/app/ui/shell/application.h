#pragma once

#include <functional>

class Shell;

// Starts Nimbrel as the `nimbrel` executable does: hands over to a running instance (and ends
// with 0), else makes the one model, the shell and its window, and runs the event loop.
namespace Application {

struct StartOptions
{
    // Called once the shell exists (benchmarks watch the window's first paint from here).
    std::function<void(Shell &shell)> started;
    // Whether to keep one instance per user (off for benchmarks).
    bool singleInstance = true;
};

int run(int &argc, char **argv, const StartOptions &options = {});

// Ends the process with `status` once run() has returned: by then the model has finished its
// cache and settings writes and the application object is gone, so the libraries' own
// teardown (the web engine's, the graphics drivers') is skipped. Sanitizer builds end
// normally, so that their leak check runs.
[[noreturn]] void endProcess(int status);

}
