#pragma once

#include <functional>
#include <optional>

#include <sys/types.h>

namespace TestSupport {

// Runs `body` in a forked copy of the test process and gives its return value (or 128 plus
// the signal that ended it). The child ends with _exit, so nothing of the test's own state is
// torn down twice; keep `body` to plain file and database work, without the event loop.
int runInChild(const std::function<int()> &body);
// Starts `body` in a forked copy of the test process and returns at once with its id.
pid_t startChild(const std::function<int()> &body);
// What the child returned (as runInChild gives it), or nothing while it runs and `wait` is
// false.
std::optional<int> childResult(pid_t pid, bool wait);

// In a child: makes writes that reach past `bytes` fail, as a full disk does (EFBIG instead
// of ENOSPC), without the signal that would end the process. The hard limit stays, so
// liftFileSizeLimit() undoes it.
void limitFileSize(long bytes);
void liftFileSizeLimit();

// In a child running as root: gives up the capabilities that let root write where the file
// modes forbid it, so that read-only files and folders refuse it as they refuse any user.
// True when the process now obeys the file modes.
bool obeyFileModes();

}
