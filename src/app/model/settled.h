#pragma once

#include "error.h"

#include <QCoro/QCoroTask>
#include <QString>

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

template<class T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    Settled<T> settled;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            settled.value = co_await std::move(task);
    } catch (const Error &error) {
        settled.failure = error.description();
    }
    co_return settled;
}
