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

// Returns once the event loop has ended and the model has finished its cache and settings
// writes. The window, the model and the application object are left for endProcess(), unless
// the clipboard holds the application's text (which goes to the clipboard manager as the
// application object is destroyed) or this is a sanitizer build.
int run(int &argc, char **argv, const StartOptions &options = {});

// Ends the process with `status` once run() has returned: nothing is left to save, so neither
// what run() made nor the libraries (the web engine, the graphics drivers) are torn down.
// Sanitizer builds end normally, so that their leak check runs.
[[noreturn]] void endProcess(int status);

}
