#pragma once

#include "settled.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// What a view is called with when a task it awaits succeeded: nothing for a task without a
// result, the result otherwise.
template<class T>
struct TaskSuccessOf
{
    using type = std::function<void(T)>;
};

template<>
struct TaskSuccessOf<void>
{
    using type = std::function<void()>;
};

template<class T>
using TaskSuccess = typename TaskSuccessOf<T>::type;

namespace AwaitTaskDetail {

template<class T>
QCoro::Task<> watch(
    QPointer<QObject> context, QCoro::Task<T> task, TaskSuccess<T> onSuccess, std::function<void(QString)> onFailure)
{
    Settled<T> settled = co_await settle(std::move(task));
    if (!context)
        co_return;
    if (settled.failure) {
        if (onFailure)
            onFailure(std::move(*settled.failure));
        co_return;
    }
    if (!onSuccess)
        co_return;
    if constexpr (std::is_void_v<T>)
        onSuccess();
    else
        onSuccess(std::move(*settled.value));
}

}

// Awaits a task that has already started (a model action) on behalf of `context`, usually the
// view that started it: `onSuccess` with its result when it succeeded, `onFailure` with the
// user-facing text of whatever it threw otherwise. Neither is called once `context` is gone;
// the task itself still runs to its end. Both may be called before this returns, when the task
// has already ended.
template<class T>
void awaitTask(QObject *context, QCoro::Task<T> task, TaskSuccess<T> onSuccess, std::function<void(QString)> onFailure)
{
    AwaitTaskDetail::watch<T>(QPointer<QObject>(context), std::move(task), std::move(onSuccess), std::move(onFailure));
}
