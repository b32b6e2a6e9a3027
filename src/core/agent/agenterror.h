#pragma once

#include "error.h"
#include "harness.h"

namespace Agent {

// Why a launch could not be made: the agent's tool is not installed, or Claude Code was
// asked to start without a cloud session.
class AgentError : public Error
{
public:
    enum class Kind { cliNotFound, needsSession };

    static AgentError cliNotFound(Harness harness) { return AgentError(Kind::cliNotFound, harness); }
    static AgentError needsSession() { return AgentError(Kind::needsSession, Harness::claudeCode); }

    Kind kind() const { return m_kind; }
    Harness harness() const { return m_harness; }
    QString description() const override;

private:
    AgentError(Kind kind, Harness harness)
        : m_kind(kind)
        , m_harness(harness)
    { }

    Kind m_kind;
    Harness m_harness;
};

}
