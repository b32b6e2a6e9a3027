/*
 * Turns a launch error into a readable sentence: one fixed text for a missing session, and one
 * chosen by harness for a missing tool.
 */
#include "agenterror.h"

#include "amplinks.h"
#include "claudecode.h"

namespace Agent {

namespace {

QString notInstalled(Harness harness)
{
    // A harness without a case of its own gets the Codex text below.
    switch (harness) {
    case Harness::amp:
        return QStringLiteral("The Amp CLI isn't installed. Install it from %1, or use Copy Prompt.")
            .arg(QStringView(Amp::webHost));
    case Harness::claudeCode:
        return QStringLiteral("The Claude Code CLI isn't installed. Install it from %1, or use Copy Prompt.")
            .arg(QStringView(ClaudeCode::productPage));
    case Harness::codex:
        break;
    }
    return QStringLiteral("The Codex CLI isn't installed. Install it with npm i -g @openai/codex, or use Copy Prompt.");
}

}

QString AgentError::description() const
{
    // Tested first, because a needsSession error also carries a harness and would otherwise read
    // as not installed.
    if (m_kind == Kind::needsSession)
        return QStringLiteral("Claude Code can only send to an existing cloud session from here.");
    return notInstalled(m_harness);
}

}
