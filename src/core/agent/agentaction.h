#pragma once

#include "pullrequest.h"
#include "rawvalue.h"

#include <QString>

#include <array>

namespace Agent {

// The hand-off actions, in the order of the agent menu. The raw text is the case name and
// the action's identity.
enum class Action { fixConflicts, fixCI, addressReview, restack, custom };

QString rawValue(Action action);
inline QString id(Action action)
{
    return rawValue(action);
}
// The menu title: "Fix merge conflicts", ..., "Ask…".
QString title(Action action);
// The system symbol name shown beside the title.
QString symbol(Action action);
// Whether the action fits the pull request; `inStack` says it is one of a stack of several.
bool isRelevant(Action action, const PullRequest &pr, bool inStack);

}

template<>
struct EnumCases<Agent::Action>
{
    static constexpr std::array all { Agent::Action::fixConflicts, Agent::Action::fixCI, Agent::Action::addressReview,
        Agent::Action::restack, Agent::Action::custom };
};
