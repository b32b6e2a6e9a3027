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

// Installs the views that the review window builds for a pull request (the detail pane with
// its header, description and actions); run() does it before the window exists.
void installViews();

}
