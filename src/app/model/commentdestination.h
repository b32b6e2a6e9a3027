#pragma once

#include "harness.h"
#include "rawvalue.h"

#include <QString>

#include <array>

// Where review comments go: to GitHub, to the coding agent on the user's own pull requests
// only, or to the coding agent. "ampForMine" and "amp" stand for whichever agent is chosen.
enum class CommentDestination { github, agentForMine, agent };

QString rawValue(CommentDestination destination);

template<>
struct EnumCases<CommentDestination>
{
    static constexpr std::array all { CommentDestination::github, CommentDestination::agentForMine,
        CommentDestination::agent };
};

namespace CommentDestinations {
// "GitHub"; the agent's name; the agent's name and " for my PRs, GitHub for others".
QString title(CommentDestination destination, Harness harness);
}
