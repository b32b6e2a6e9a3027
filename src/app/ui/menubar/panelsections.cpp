/*
 * Holds the fixed table of sections and guesses the panel's height from the model without making
 * any widget. The guess walks the same table, adding up entries, stack headers and empty texts,
 * and stays at 520 or less.
 */
#include "panelsections.h"

#include "appmodel.h"

namespace PanelSections {

const QList<Section> &all()
{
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

qsizetype count(const QList<PRStack> &stacks)
{
    qsizetype total = 0;
    for (const PRStack &stack : stacks)
        total += stack.entries.size();
    return total;
}

int estimatedHeight(const AppModel &model, const QSet<QString> &collapsed)
{
    if (!model.dashboard())
        return 80;
    qsizetype height = model.pinnedStacks().isEmpty() ? 214 : 244;
    for (const Section &section : all()) {
        const QList<PRStack> &stacks = model.stacks(section.section);
        if (collapsed.contains(section.title))
            continue;
        if (stacks.isEmpty()) {
            height += 24;
            continue;
        }
        // A stack of two pull requests adds 2 * 38 + 26 = 102, a lone one just 38.
        height += 38 * count(stacks);
        for (const PRStack &stack : stacks)
            height += stack.isStack() ? 26 : 0;
        if (height >= 520)
            return 520;
    }
    // An empty section skips the check in the loop, so the cap is needed again: seven lone pinned
    // rows give 244 + 266 = 510, and an empty section after them makes 534.
    return int(std::min<qsizetype>(height, 520));
}

}
