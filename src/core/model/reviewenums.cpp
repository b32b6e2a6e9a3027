/*
 * Maps the review and merge enumerations to the upper-case words used for them in JSON, and merge
 * methods to the titles a user reads. The model's toJson methods store several of these words, so
 * changing one changes the saved form as well.
 */
#include "reviewenums.h"

QString rawValue(Mergeable value)
{
    switch (value) {
    case Mergeable::mergeable:
        return QStringLiteral("MERGEABLE");
    case Mergeable::conflicting:
        return QStringLiteral("CONFLICTING");
    // The last case leaves the switch for the final return, which gives the function a result on
    // every path. With no default label, compilers can warn when a new enumerator is not handled;
    // the other switches follow the same pattern.
    case Mergeable::unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

QString rawValue(MergeState value)
{
    switch (value) {
    case MergeState::clean:
        return QStringLiteral("CLEAN");
    case MergeState::dirty:
        return QStringLiteral("DIRTY");
    case MergeState::blocked:
        return QStringLiteral("BLOCKED");
    case MergeState::behind:
        return QStringLiteral("BEHIND");
    case MergeState::unstable:
        return QStringLiteral("UNSTABLE");
    case MergeState::hasHooks:
        return QStringLiteral("HAS_HOOKS");
    case MergeState::draft:
        return QStringLiteral("DRAFT");
    case MergeState::unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

QString rawValue(ReviewDecision value)
{
    switch (value) {
    case ReviewDecision::approved:
        return QStringLiteral("APPROVED");
    case ReviewDecision::changesRequested:
        return QStringLiteral("CHANGES_REQUESTED");
    case ReviewDecision::reviewRequired:
        return QStringLiteral("REVIEW_REQUIRED");
    case ReviewDecision::none:
        break;
    }
    return QString(QStringLiteral(""));
}

QString rawValue(ReviewEvent value)
{
    switch (value) {
    case ReviewEvent::comment:
        return QStringLiteral("COMMENT");
    case ReviewEvent::approve:
        return QStringLiteral("APPROVE");
    case ReviewEvent::requestChanges:
        break;
    }
    return QStringLiteral("REQUEST_CHANGES");
}

// A plain two-way choice: whatever is not left is written as "RIGHT", so a third side would need
// its own branch here.
QString rawValue(DiffSide value)
{
    return value == DiffSide::left ? QStringLiteral("LEFT") : QStringLiteral("RIGHT");
}

QString rawValue(MergeMethod value)
{
    switch (value) {
    case MergeMethod::merge:
        return QStringLiteral("MERGE");
    case MergeMethod::squash:
        return QStringLiteral("SQUASH");
    case MergeMethod::rebase:
        break;
    }
    return QStringLiteral("REBASE");
}

namespace MergeMethods {

// Wording for display only; rawValue gives the form for data, so this text can change without
// affecting saved JSON.
QString title(MergeMethod method)
{
    switch (method) {
    case MergeMethod::merge:
        return QStringLiteral("Create a merge commit");
    case MergeMethod::squash:
        return QStringLiteral("Squash and merge");
    case MergeMethod::rebase:
        break;
    }
    return QStringLiteral("Rebase and merge");
}

}
