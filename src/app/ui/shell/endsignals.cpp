/*
 * Carries termination signals out of the signal handler and into the event loop, where ordinary Qt
 * code may run. The handler has no object to work with, so the socket pair's ends are file-level
 * variables that the constructor sets and the destructor clears.
 */
#include "endsignals.h"

#include "uilog.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array handled { SIGTERM, SIGINT, SIGHUP };

// The handlers' end of the pair; -1 when no one listens.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;

void onSignal(int)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    // A full socket already holds a request to quit: the byte may be dropped.
    if (writeEnd >= 0)
        (void)::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handled)
        sigaction(signal, &action, nullptr);
}

}

EndSignals::EndSignals(QObject *parent)
    : QObject(parent)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        qCWarning(lcUi) << "Cannot watch for the end of the session; a signal ends Nimbrel at once";
        return;
    }
    // Both ends and the notifier are in place before the handlers are installed.
    writeEnd = ends[0];
    readEnd = ends[1];
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readSignal);
    setHandler(onSignal);
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    // The default handlers return first, so that no later signal writes to a closed descriptor.
    setHandler(SIG_DFL);
    delete m_notifier;
    const int writing = writeEnd;
    writeEnd = -1;
    ::close(writing);
    ::close(readEnd);
    readEnd = -1;
}

void EndSignals::readSignal()
{
    char bytes[16];
    // Empties the non-blocking socket until read() fails; signals that came close together give
    // one `received`.
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
    m_received = true;
    Q_EMIT received();
}
