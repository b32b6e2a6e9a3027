#include "harness.h"

#include "amplinks.h"
#include "claudecode.h"
#include "codex.h"
#include "weblink.h"

QString rawValue(Harness harness)
{
    switch (harness) {
    case Harness::amp: return QStringLiteral("amp");
    case Harness::claudeCode: return QStringLiteral("claudeCode");
    case Harness::codex: break;
    }
    return QStringLiteral("codex");
}

namespace Harnesses {

QString name(Harness harness)
{
    switch (harness) {
    case Harness::amp: return QStringLiteral("Amp");
    case Harness::claudeCode: return QStringLiteral("Claude Code");
    case Harness::codex: break;
    }
    return QStringLiteral("Codex");
}

QString aSession(Harness harness)
{
    switch (harness) {
    case Harness::amp: return QStringLiteral("an Amp thread");
    case Harness::claudeCode: return QStringLiteral("a Claude Code session");
    case Harness::codex: break;
    }
    return QStringLiteral("a Codex task");
}

QString sessionNoun(Harness harness)
{
    switch (harness) {
    case Harness::amp: return QStringLiteral("thread");
    case Harness::claudeCode: return QStringLiteral("session");
    case Harness::codex: break;
    }
    return QStringLiteral("task");
}

std::optional<QUrl> linkedSession(Harness harness, QStringView text)
{
    switch (harness) {
    case Harness::amp: return Amp::threadURL(text);
    case Harness::claudeCode: return ClaudeCode::sessionURL(text);
    case Harness::codex: break;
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
    case Harness::amp: return amp.match(text).hasMatch();
    case Harness::claudeCode: return claudeCode.match(text).hasMatch();
    case Harness::codex: break;
    }
    return codex.match(text).hasMatch();
}

}
