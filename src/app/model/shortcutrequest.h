#pragma once

#include "rawvalue.h"

#include <QString>
#include <QUuid>

#include <array>

// The three commands on the selected pull request that the keyboard can ask for.
enum class PRShortcut { approve, merge, reviewers };

template<>
struct EnumCases<PRShortcut>
{
    static constexpr std::array all { PRShortcut::approve, PRShortcut::merge, PRShortcut::reviewers };
};

namespace PRShortcuts {
// "Approve", "Merge", "Set Reviewers".
QString title(PRShortcut shortcut);
// The key pressed with Ctrl and Shift: "a", "m", "r".
QChar key(PRShortcut shortcut);
}

// A one-shot request for a keyboard command; a fresh id makes two presses two requests.
struct ShortcutRequest
{
    QUuid id;
    PRShortcut shortcut = PRShortcut::approve;

    static ShortcutRequest make(PRShortcut shortcut) { return ShortcutRequest { QUuid::createUuid(), shortcut }; }

    bool operator==(const ShortcutRequest &) const = default;
};
