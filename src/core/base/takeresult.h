#pragma once

#include <QFuture>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <type_traits>

// Awaits `future` and moves its result out of it; an exception is rethrown. Awaiting a future
// merely copies the result: the future's own copy stays until the last handle to the future
// goes, and for an awaited one that is a watcher deleted later by the awaiting thread's event
// loop, which would then free a large result on that thread.
template<class T>
QCoro::Task<T> takeResult(QFuture<T> future)
{
    co_await future;
    if constexpr (!std::is_void_v<T>)
        co_return future.takeResult();
}
