#pragma once

#include "error.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace TestSupport {

// Thrown where a library or a bug throws something that is not an exception class at all.
struct NotAnException
{
};

// One way an awaited operation can end: what it throws (nothing: it succeeds) and the text a
// user is shown for it.
struct Ending
{
    const char *name;
    std::function<void()> raise;
    std::optional<QString> failure;
};

// Success, the system's own error, a standard exception, and two throws of no exception class.
inline QList<Ending> endings()
{
    return {
        { "success", {}, std::nullopt },
        { "the system's own error", [] { throw MessageError(QStringLiteral("Pull request is not mergeable")); },
            QStringLiteral("Pull request is not mergeable") },
        { "a standard exception", [] { throw std::length_error("list too long"); }, QStringLiteral("list too long") },
        { "a number", [] { throw 42; }, QStringLiteral("Something went wrong.") },
        { "another type", [] { throw NotAnException(); }, QStringLiteral("Something went wrong.") },
    };
}

}
