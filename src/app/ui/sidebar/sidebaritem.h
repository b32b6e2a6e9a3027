#pragma once

#include "focussection.h"
#include "prrowcontent.h"
#include "prstack.h"
#include "sidebarrows.h"

#include <QString>

#include <optional>

// One line of the sidebar's list: a section header, or one of the section's rows with what it
// draws. The key is unique in the whole list and stable across rebuilds, so a refresh updates
// the list by inserts, removals and moves.
struct SidebarItem
{
    enum class Kind { section, group, stack, pullRequest };

    Kind kind = Kind::section;
    QString key;
    FocusSection section = FocusSection::review;
    SidebarRow row;
    // The row's stack, for stack headers and the entries of stacks of several pull requests.
    std::optional<PRStack> stack;
    // Section and group headers: the title (or the group's name), the count, and whether open.
    QString title;
    int count = 0;
    bool open = true;
    // Pull-request rows: what the row draws.
    SharedPRRowContent content;

    const QString *prID() const { return row.entry ? &row.entry->pr.id : nullptr; }

    bool operator==(const SidebarItem &) const = default;
};
