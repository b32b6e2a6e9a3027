#pragma once

#include "rawvalue.h"

#include <QString>

#include <array>

// The six sidebar sections, in display order. The raw text names the section's saved order
// in the settings ("focusOrder." followed by it).
enum class FocusSection { pinned, review, approved, waiting, unassigned, mine };

QString rawValue(FocusSection section);

template<>
struct EnumCases<FocusSection>
{
    static constexpr std::array all { FocusSection::pinned, FocusSection::review, FocusSection::approved,
        FocusSection::waiting, FocusSection::unassigned, FocusSection::mine };
};
