/*
 * Holds the fixed table of sections and estimates the list's height from it and the model's
 * stacks. The panel model takes the order of its lines from this table and uses positions in it as
 * indexes into an array of six, so a longer table needs a larger array there.
 */
#include "panelsections.h"

#include "appmodel.h"

namespace PanelSections {

const QList<Section> &all()
{
    // Built on the first call and kept, so references to it stay valid. The titles are also what
    // the collapsed set holds; a changed title no longer matches an entry made with the old one.
    static const QList<Section> sections {
        { FocusSection::pinned, QStringLiteral("Pinned"), QString(), true },
        { FocusSection::review, QStringLiteral("Review requested"), QStringLiteral("Nothing waiting for your review"),
            true },
        { FocusSection::approved, QStringLiteral("Approved"), QStringLiteral("None of your PRs are approved yet"),
            false },
        { FocusSection::waiting, QStringLiteral("Waiting for reviewers"),
            QStringLiteral("No PRs with reviewers assigned"), false },
        { FocusSection::unassigned, QStringLiteral("Open, unassigned"), QStringLiteral("Every PR has reviewers"),
            false },
        { FocusSection::mine, QStringLiteral("All pull requests"), QStringLiteral("No open PRs"), false },
    };
    return sections;
}

namespace {

// The estimate's parts: the list before the first data arrives, the base (taller with a
// pinned section), a section that shows its empty text, one pull request and one stack header.
constexpr int loadingHeight = 80;
constexpr int baseHeight = 214;
constexpr int baseHeightWithPinned = 244;
constexpr int emptySectionHeight = 24;
constexpr int pullRequestHeight = 38;
constexpr int stackHeaderHeight = 26;
constexpr int maximumHeight = 520;

}

int estimatedHeight(const AppModel &model, const QSet<QString> &collapsed)
{
    if (!model.dashboard())
        return loadingHeight;
    qsizetype height = model.pinnedStacks().isEmpty() ? baseHeight : baseHeightWithPinned;
    for (const Section &section : all()) {
        const QList<PRStack> &stacks = model.stacks(section.section);
        if (collapsed.contains(section.title))
            continue;
        if (stacks.isEmpty()) {
            height += emptySectionHeight;
            continue;
        }
        // A stack of three adds 3 * 38 + 26 = 140, and a lone pull request adds 38.
        height += pullRequestHeight * PRStack::pullRequestCount(stacks);
        for (const PRStack &stack : stacks)
            height += stack.isStack() ? stackHeaderHeight : 0;
        // The sum only grows, so at 520 the remaining sections cannot change the result.
        if (height >= maximumHeight)
            return maximumHeight;
    }
    return int(std::min<qsizetype>(height, maximumHeight));
}

}
