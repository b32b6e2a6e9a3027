#pragma once

#include "textrange.h"

#include <QStringView>

#include <optional>

// The changed part of a removed line and of the added line paired with it.
struct ChangedRanges
{
    TextRange oldRange; // within the old text
    TextRange newRange; // within the new text; starts where oldRange starts

    bool operator==(const ChangedRanges &) const = default;
};

namespace InlineDiff {

// What lies between the longest common prefix and suffix of the two lines, widened to whole
// words. Nothing when the lines are equal or the common prefix and suffix together cover less
// than a quarter of the longer line. Linear in the lengths; pure.
std::optional<ChangedRanges> changedRanges(QStringView oldText, QStringView newText);

}
