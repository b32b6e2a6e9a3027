#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <optional>

// How the `claude` tool is started, its cloud-session links, and the web page that starts a
// new cloud session.
namespace ClaudeCode {

// The web app's host.
inline constexpr char16_t webHost[] = u"claude.ai";
// The product page named in the not-installed message, without scheme.
inline constexpr char16_t productPage[] = u"claude.com/code";

// "https://claude.ai/code/session_…" or ".../code/cse_…".
const QRegularExpression &sessionPattern();

// The first cloud-session link in the text, whole.
std::optional<QUrl> sessionURL(QStringView text);

// The arguments of the `claude` tool sending `prompt` to an existing cloud session.
QStringList cliArguments(const QUrl &session, const QString &prompt);

// The web page that starts a new cloud session on `repo` with `prompt` filled in.
QUrl newSessionURL(const QString &repo, const QString &prompt);

}
