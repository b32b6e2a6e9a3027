/*
 * Checks that parallelMap returns results in the order of the items and still finishes when the
 * global thread pool has no free thread.
 */
#include "parallelmap.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <numeric>

namespace {

QList<int> numbers(int count)
{
    QList<int> out(count);
    std::iota(out.begin(), out.end(), 0);
    return out;
}

TEST(ParallelMap, KeepsTheOrderOfTheItems)
{
    // 10007 is prime, so the items cannot be divided into equal shares.
    const QList<int> items = numbers(10007);
    const QList<qint64> squares = parallelMap(items, [](int n) noexcept { return qint64(n) * n; });
    ASSERT_EQ(squares.size(), items.size());
    for (int n : items)
        ASSERT_EQ(squares[n], qint64(n) * n);
    EXPECT_TRUE(parallelMap(QList<int>(), [](int n) noexcept { return n; }).isEmpty());
    EXPECT_EQ(parallelMap(QList<int> { 7 }, [](int n) noexcept { return n + 1; }), QList<int> { 8 });
}

TEST(ParallelMap, FinishesOnTheCallingThreadWhenThePoolIsBusy)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore release;
    QSemaphore blocked;
    for (int i = 0; i < pool->maxThreadCount(); ++i) {
        pool->start([&] {
            blocked.release();
            release.tryAcquire(1, 10000);
        });
    }
    // Wait until every pool thread is held by a task; otherwise parallelMap could still find a
    // free one and the test would prove nothing.
    ASSERT_TRUE(blocked.tryAcquire(pool->maxThreadCount(), 10000));

    const QList<int> doubled = parallelMap(numbers(1000), [](int n) noexcept { return 2 * n; });
    EXPECT_EQ(doubled.last(), 1998);

    release.release(pool->maxThreadCount());
    // The tasks refer to the semaphores on this stack frame, so they must end before the test
    // returns.
    pool->waitForDone(10000);
}

}
