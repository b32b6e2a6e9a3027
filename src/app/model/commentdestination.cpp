/*
 * Gives a comment destination its two texts: a fixed one that the settings store, and a readable
 * title that names the chosen agent.
 */
#include "commentdestination.h"

QString rawValue(CommentDestination destination)
{
    switch (destination) {
    case CommentDestination::github:
        return QStringLiteral("github");
    case CommentDestination::agentForMine:
        // Independent of the harness, so choosing another agent leaves a saved destination valid.
        return QStringLiteral("ampForMine");
    case CommentDestination::agent:
        return QStringLiteral("amp");
    }
    Q_UNREACHABLE();
}

QString CommentDestinations::title(CommentDestination destination, Harness harness)
{
    switch (destination) {
    case CommentDestination::github:
        return QStringLiteral("GitHub");
    case CommentDestination::agentForMine:
        return Harnesses::name(harness) + QStringLiteral(" for my PRs, GitHub for others");
    case CommentDestination::agent:
        return Harnesses::name(harness);
    }
    Q_UNREACHABLE();
}
