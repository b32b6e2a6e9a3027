/*
 * Runs functions in forked copies of the test process and turns their wait status into one number.
 * The remaining functions change the limits or capabilities of whichever process calls them.
 */
#include "childprocess.h"

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace TestSupport {

int runInChild(const std::function<int()> &body)
{
    return childResult(startChild(body), true).value_or(-1);
}

pid_t startChild(const std::function<int()> &body)
{
    // Pending stdio output would otherwise be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

std::optional<int> childResult(pid_t pid, bool wait)
{
    // Catches a failed fork, whose -1 would make waitpid() wait for any child.
    if (pid <= 0)
        return -1;
    int status = 0;
    const pid_t ended = waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (ended == 0)
        return std::nullopt;
    if (ended != pid)
        return -1;
    // Only the low 8 bits of an exit code survive, so 256 reads as 0. A child ended by SIGKILL (9)
    // gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void limitFileSize(long bytes)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

void liftFileSizeLimit()
{
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

bool obeyFileModes()
{
    if (geteuid() != 0)
        return true;
    __user_cap_header_struct header = { _LINUX_CAPABILITY_VERSION_3, 0 };
    // Version 3 keeps each set in two 32-bit words, hence two entries: capability 33 would be bit
    // 1 of data[1].
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER }) {
        const unsigned bit = 1u << (capability % 32);
        data[capability / 32].effective &= ~bit;
        data[capability / 32].permitted &= ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}
