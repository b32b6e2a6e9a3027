/*
 * Sorts a dashboard's pull requests into the six sidebar sections. The review queue and the user's
 * own list are each built into stacks; a stack holding a pinned id goes to Pinned, the others to
 * Review or Mine. Approved, Waiting and Unassigned are filled with single entries from the
 * dashboard's own lists. Pinned has to be built before those three, as its stacks decide what they
 * leave out.
 */
#include "focussections.h"

#include "focusorder.h"

namespace {

bool holdsAny(const PRStack &stack, const QSet<QString> &ids)
{
    for (const PRStack::Entry &entry : stack.entries) {
        if (ids.contains(entry.pr.id))
            return true;
    }
    return false;
}

// With `keepHolding` true this gives the stacks that hold one of the ids, with false the others,
// so two calls with the same ids divide a list without loss or overlap.
QList<PRStack> filtered(const QList<PRStack> &stacks, const QSet<QString> &ids, bool keepHolding)
{
    QList<PRStack> out;
    for (const PRStack &stack : stacks) {
        if (holdsAny(stack, ids) == keepHolding)
            out.append(stack);
    }
    return out;
}

// One stack of one entry per pull request, leaving out those under Pinned.
QList<PRStack> singles(const QList<PullRequest> &prs, const QSet<QString> &excluded)
{
    QList<PRStack> out;
    for (const PullRequest &pr : prs) {
        if (!excluded.contains(pr.id))
            out.append(PRStack::build({ pr }));
    }
    return out;
}

}

FocusSections FocusSections::build(const Dashboard &dashboard, const QList<PullRequest> &reviewQueue,
    const QSet<QString> &pinnedIDs, const SavedOrder &savedOrder)
{
    const auto sorted = [&](const QList<PRStack> &stacks, FocusSection section) {
        return FocusOrder::sort(stacks, savedOrder(section), [](const PRStack &stack) { return stack.ids(); });
    };
    const QList<PRStack> reviewCandidates = PRStack::build(reviewQueue);
    const QList<PRStack> ownCandidates = PRStack::build(dashboard.mine);

    FocusSections sections;
    sections.pinned = sorted(filtered(reviewCandidates + ownCandidates, pinnedIDs, true), FocusSection::pinned);
    // Whole stacks count here, not just `pinnedIDs`: when A and B form a stack and only A is
    // pinned, B is kept out of the single-entry sections too.
    QSet<QString> underPinned;
    for (const PRStack &stack : sections.pinned) {
        for (const PRStack::Entry &entry : stack.entries)
            underPinned.insert(entry.pr.id);
    }
    sections.review = sorted(filtered(reviewCandidates, pinnedIDs, false), FocusSection::review);
    sections.approved = sorted(singles(dashboard.approved(), underPinned), FocusSection::approved);
    sections.waiting = sorted(singles(dashboard.waitingOnOthers(), underPinned), FocusSection::waiting);
    sections.unassigned = sorted(singles(dashboard.unassigned(), underPinned), FocusSection::unassigned);
    sections.mine = sorted(filtered(ownCandidates, pinnedIDs, false), FocusSection::mine);
    return sections;
}

const QList<PRStack> &FocusSections::section(FocusSection section) const
{
    switch (section) {
    case FocusSection::pinned:
        return pinned;
    case FocusSection::review:
        return review;
    case FocusSection::approved:
        return approved;
    case FocusSection::waiting:
        return waiting;
    case FocusSection::unassigned:
        return unassigned;
    case FocusSection::mine:
        return mine;
    }
    Q_UNREACHABLE();
}
