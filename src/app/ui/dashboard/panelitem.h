#pragma once

#include "focussection.h"
#include "prrowcontent.h"
#include "prstack.h"

#include <QString>

#include <optional>

// One line of the dashboard panel's list: the model's error, the spinner before the first
// dashboard, a section's header or empty text, a stack's header, or the row of a pull request.
// The key is unique in the whole list and stable across rebuilds, so a refresh updates the
// list by inserts, removals and moves.
struct PanelItem
{
    enum class Kind { error, spinner, header, empty, stackHeader, row };

    Kind kind = Kind::header;
    QString key;
    // The room above the line (the list's top inset, the spacing between sections) and below
    // it (the list's bottom inset, on the last line).
    int spaceAbove = 0;
    int spaceBelow = 0;
    FocusSection section = FocusSection::review;
    // Headers: the section's title, its count and whether it is collapsed. The error's text,
    // or a section's empty text.
    QString title;
    qsizetype count = 0;
    bool collapsed = false;
    QString text;
    // Stack headers, and the rows of the entries of stacks of several pull requests.
    std::optional<PRStack> stack;
    std::optional<PRStack::Entry> entry;
    // Rows: what the row draws, and the padding above and below it.
    SharedPRRowContent content;
    int padding = 0;

    const PullRequest *pr() const { return content ? &content->pr : nullptr; }

    bool operator==(const PanelItem &) const = default;
};
