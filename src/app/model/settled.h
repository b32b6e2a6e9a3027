#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

// The outcome of an awaited operation that may fail: its value, or the user-facing text of
// its failure. Lets a coroutine act on a failure after the wait (no co_await in a handler).
template<class T>
struct Settled
{
    std::optional<T> value;
    std::optional<QString> failure;
};

template<>
struct Settled<void>
{
    std::optional<QString> failure;
};

// The text a user sees for `failure`: an Error's own description, a standard exception's
// message, or a general sentence for anything else that was thrown.
QString failureText(std::exception_ptr failure);

// Awaits `task` and keeps whatever it threw as text: every exception, not only the system's
// own errors, so that a caller waiting on it always gets to run its ending.
template<class T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    Settled<T> settled;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            settled.value = co_await std::move(task);
    } catch (...) {
        settled.failure = failureText(std::current_exception());
    }
    co_return settled;
}
