/*
 * Gives each harness its display texts and decides which links belong to it. The texts come from
 * one table indexed by the enum value, the links from the patterns each agent's namespace
 * supplies. linkedSession searches within a text, while isSessionLink accepts a link only as a
 * whole.
 */
#include "harness.h"

#include "amplinks.h"
#include "claudecode.h"
#include "codex.h"
#include "weblink.h"

namespace {

struct HarnessTexts
{
    QStringView raw, name, aSession, sessionNoun;
};

// In the order of the cases.
constexpr HarnessTexts harnessTexts[] = {
    { u"amp", u"Amp", u"an Amp thread", u"thread" },
    { u"claudeCode", u"Claude Code", u"a Claude Code session", u"session" },
    { u"codex", u"Codex", u"a Codex task", u"task" },
};

const HarnessTexts &texts(Harness harness)
{
    // The enum value is the index, so a new case needs its row at the same position; without one
    // this would read past the table.
    return harnessTexts[size_t(harness)];
}

}

QString rawValue(Harness harness)
{
    return texts(harness).raw.toString();
}

namespace Harnesses {

QString name(Harness harness)
{
    return texts(harness).name.toString();
}

QString aSession(Harness harness)
{
    return texts(harness).aSession.toString();
}

QString sessionNoun(Harness harness)
{
    return texts(harness).sessionNoun.toString();
}

std::optional<QUrl> linkedSession(Harness harness, QStringView text)
{
    switch (harness) {
    case Harness::amp:
        return Amp::threadURL(text);
    case Harness::claudeCode:
        return ClaudeCode::sessionURL(text);
    case Harness::codex:
        break;
    }
    return std::nullopt;
}

bool isSessionLink(Harness harness, const QUrl &link)
{
    static const QRegularExpression amp = WebLink::anchored(Amp::threadPattern());
    static const QRegularExpression claudeCode = WebLink::anchored(ClaudeCode::sessionPattern());
    static const QRegularExpression codex = WebLink::anchored(Codex::taskPattern());
    const QString text = link.toString(QUrl::FullyEncoded);
    switch (harness) {
    case Harness::amp:
        return amp.match(text).hasMatch();
    case Harness::claudeCode:
        // Anchored, so a session link followed by "?x=1" is refused: the pattern ends with letters
        // and digits.
        return claudeCode.match(text).hasMatch();
    case Harness::codex:
        break;
    }
    return codex.match(text).hasMatch();
}

}
