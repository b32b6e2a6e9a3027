#pragma once

#include <functional>

namespace TestSupport {

// Runs `body` in a forked copy of the test process and gives its return value (or 128 plus
// the signal that ended it). The child ends with _exit, so nothing of the test's own state is
// torn down twice; keep `body` to plain file and database work, without the event loop.
int runInChild(const std::function<int()> &body);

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
