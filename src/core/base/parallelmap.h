#pragma once

#include <QList>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>

// Maps every item through `function`, spread over the global thread pool, and gives the
// results in the order of the items. The calling thread takes part and every thread takes
// the next chunk as it comes free, so the call ends even when the pool is busy with other
// work. For pure, CPU-bound work such as decoding many records; `function` must not throw.
template<class T, class Function>
auto parallelMap(const QList<T> &items, Function function) -> QList<std::invoke_result_t<Function, const T &>>
{
    using Result = std::invoke_result_t<Function, const T &>;
    static_assert(std::is_nothrow_invocable_v<Function, const T &>, "the mapped function must not throw");
    constexpr qsizetype chunkSize = 16;

    // Shared with the helpers, which may start after the work is done and then find nothing.
    struct Work
    {
        Work(const T *items, Result *results, qsizetype itemCount, Function mapped)
            : in(items)
            , out(results)
            , count(itemCount)
            , function(std::move(mapped))
        { }

        const T *in;
        Result *out;
        qsizetype count;
        Function function;
        std::atomic<qsizetype> nextChunk = 0;
        std::atomic<qsizetype> finished = 0;
        QMutex mutex;
        QWaitCondition allFinished;

        void run()
        {
            for (qsizetype begin = nextChunk.fetch_add(chunkSize); begin < count;
                 begin = nextChunk.fetch_add(chunkSize)) {
                const qsizetype end = std::min(begin + chunkSize, count);
                for (qsizetype i = begin; i < end; ++i)
                    out[i] = function(in[i]);
                if (finished.fetch_add(end - begin) + (end - begin) == count) {
                    QMutexLocker lock(&mutex);
                    allFinished.wakeAll();
                }
            }
        }
    };

    QList<Result> results(items.size());
    auto work = std::make_shared<Work>(items.constData(), results.data(), items.size(), std::move(function));
    QThreadPool *pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min<qsizetype>(pool->maxThreadCount(), items.size() / chunkSize) - 1;
    for (qsizetype i = 0; i < helpers; ++i)
        pool->start([work] { work->run(); });
    work->run();
    QMutexLocker lock(&work->mutex);
    while (work->finished.load() < work->count)
        work->allFinished.wait(&work->mutex);
    return results;
}
