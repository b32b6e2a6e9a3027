#pragma once

#include "rawvalue.h"

#include <QString>

#include <array>

// GitHub's own names for the state of a pull request and a review, and for merge methods.

enum class Mergeable { mergeable, conflicting, unknown };
enum class MergeState { clean, dirty, blocked, behind, unstable, hasHooks, draft, unknown };
enum class ReviewDecision { approved, changesRequested, reviewRequired, none };
enum class ReviewEvent { comment, approve, requestChanges };
// The side of a diff a line comment belongs to: left the old (base) side, right the new (head).
enum class DiffSide { left, right };
enum class MergeMethod { merge, squash, rebase };

QString rawValue(Mergeable value);
QString rawValue(MergeState value);
QString rawValue(ReviewDecision value);
QString rawValue(ReviewEvent value);
QString rawValue(DiffSide value);
QString rawValue(MergeMethod value);

template<>
struct EnumCases<Mergeable>
{
    static constexpr std::array all { Mergeable::mergeable, Mergeable::conflicting, Mergeable::unknown };
};
template<>
struct EnumCases<MergeState>
{
    static constexpr std::array all { MergeState::clean, MergeState::dirty, MergeState::blocked, MergeState::behind,
        MergeState::unstable, MergeState::hasHooks, MergeState::draft, MergeState::unknown };
};
template<>
struct EnumCases<ReviewDecision>
{
    static constexpr std::array all { ReviewDecision::approved, ReviewDecision::changesRequested,
        ReviewDecision::reviewRequired, ReviewDecision::none };
};
template<>
struct EnumCases<ReviewEvent>
{
    static constexpr std::array all { ReviewEvent::comment, ReviewEvent::approve, ReviewEvent::requestChanges };
};
template<>
struct EnumCases<DiffSide>
{
    static constexpr std::array all { DiffSide::left, DiffSide::right };
};
template<>
struct EnumCases<MergeMethod>
{
    static constexpr std::array all { MergeMethod::merge, MergeMethod::squash, MergeMethod::rebase };
};

namespace MergeMethods {
// "Create a merge commit", "Squash and merge", "Rebase and merge".
QString title(MergeMethod method);
// The raw text, which identifies a method.
inline QString id(MergeMethod method)
{
    return rawValue(method);
}
}
