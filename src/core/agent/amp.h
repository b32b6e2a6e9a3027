#pragma once

#include "amplinks.h"

#include <QHashFunctions>
#include <QStringList>

#include <variant>

// How the `amp` tool is started, and its thread links in the tool's output.
namespace Amp {

// Continue the existing thread at `url`.
struct ThreadTarget
{
    QUrl url;

    bool operator==(const ThreadTarget &) const = default;
};

// Start a new thread in `project`.
struct NewThreadTarget
{
    QString project;

    bool operator==(const NewThreadTarget &) const = default;
};

// Where an Amp run goes.
using Target = std::variant<ThreadTarget, NewThreadTarget>;

// Target is a std::variant, whose own namespace is std, where no overload may be added; lookup
// finds this one through the alternatives, which are ours.
size_t qHash(const Target &target, size_t seed = 0); // clazy:exclude=qhash-namespace

// The arguments of the `amp` tool: the title names a new thread only.
QStringList cliArguments(const Target &target, const QString &prompt, const QString &title);

// The first thread link in the tool's output, whole; else a link made from the first bare
// thread id ("T-" and 8 hexadecimal digits, "-", 27 hexadecimal digits or hyphens).
std::optional<QUrl> findThread(QStringView text);

}
