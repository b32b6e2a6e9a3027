#pragma once

#include "harness.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Agent {

// The outcome of one launch of an agent's tool.
struct LaunchResult
{
    // The given session, else the link found in the output.
    std::optional<QUrl> sessionURL;
    // Standard output and error as collected when the launch returned.
    QString output;
    // The tool's exit status if it had ended when the launch returned; 0 while it runs on.
    qint32 exitCode = 0;

    bool operator==(const LaunchResult &) const = default;
};

// What the user is told of a launch whose tool ended with a non-zero status: the last three
// non-empty output lines, or "<agent> exited with <status>" when there are none. Absent for
// status 0 (the tool succeeded or still runs).
std::optional<QString> failureText(Harness harness, const LaunchResult &result);

}
