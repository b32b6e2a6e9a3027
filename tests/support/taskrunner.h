#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

// Runs the event loop until a task ends (or the timeout passes) and gives its result,
// rethrowing its exception. QCoro::waitFor never returns for a task that throws.
namespace TestSupport {

namespace detail {

template<class T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template<>
struct Outcome<void>
{
    std::exception_ptr error;
    bool done = false;
};

template<class T>
QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T> *outcome, QEventLoop *loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    loop->quit();
}

}

// How long a test waits before it calls a step a hang: far beyond what any step needs on a
// machine whose every core is busy, sanitizers included. A passing test never waits it out.
constexpr int hangBoundMs = 120000;

class TaskTimeout : public std::runtime_error
{
public:
    TaskTimeout()
        : std::runtime_error("the task did not finish in time")
    { }
};

template<class T>
T runTask(QCoro::Task<T> task, int timeoutMs = hangBoundMs)
{
    QEventLoop loop;
    detail::Outcome<T> outcome;
    auto runner = detail::capture<T>(std::move(task), &outcome, &loop);
    if (!outcome.done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome.done)
        throw TaskTimeout();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// Runs the event loop until `condition` holds or the timeout passes; returns whether it held.
// What it answers is what it saw: a condition that held once is not asked again, as events
// handled on the way out of the loop may have changed it since.
template<class Condition>
bool waitUntil(Condition condition, int timeoutMs = hangBoundMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!held && condition()) {
            held = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return held || condition();
}

}
