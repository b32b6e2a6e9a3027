#pragma once

#include <QTimer>

#include <algorithm>
#include <ctime>

namespace TestSupport {

// The longest gap between two ticks of a 1 ms timer on the calling thread while it runs: how long
// one turn of the thread's event loop took at most. By the wall clock a gap is what a user waits;
// by the thread's own processor time it is what the thread's work cost, which a busy machine does
// not stretch.
class LoopTurns
{
public:
    enum class Clock { wall, threadProcessor };

    explicit LoopTurns(Clock clock)
        : m_clockId(clock == Clock::wall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_last = now();
        m_timer.start();
    }

    void stop()
    {
        tick();
        m_timer.stop();
    }

    double longestMs() const { return double(m_longest) / 1e6; }

private:
    qint64 now() const
    {
        timespec time {};
        clock_gettime(m_clockId, &time);
        return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }

    void tick()
    {
        const qint64 at = now();
        m_longest = std::max(m_longest, at - m_last);
        m_last = at;
    }

    clockid_t m_clockId;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

}
