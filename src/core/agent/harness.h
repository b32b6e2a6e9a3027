#pragma once

#include "rawvalue.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

// The coding agent chosen in the settings. The raw text is its identity and stored form.
enum class Harness { amp, claudeCode, codex };

QString rawValue(Harness harness);

template<>
struct EnumCases<Harness>
{
    static constexpr std::array all { Harness::amp, Harness::claudeCode, Harness::codex };
};

namespace Harnesses {

inline QString id(Harness harness)
{
    return rawValue(harness);
}
// "Amp", "Claude Code", "Codex".
QString name(Harness harness);
// "an Amp thread", "a Claude Code session", "a Codex task".
QString aSession(Harness harness);
// "thread", "session", "task".
QString sessionNoun(Harness harness);

// The first link in `text` to a thread or session of this agent, whole; never anything for
// Codex. The callers pass a pull request's description.
std::optional<QUrl> linkedSession(Harness harness, QStringView text);

// Whether `link` is, in full, a link of this agent's thread, session or task.
bool isSessionLink(Harness harness, const QUrl &link);

}
