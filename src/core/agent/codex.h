#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <optional>

// How the `codex` tool is started, and its cloud-task links.
namespace Codex {

// The web service's host.
inline constexpr char16_t webHost[] = u"chatgpt.com";

// "https://chatgpt.com/codex/tasks/…".
const QRegularExpression &taskPattern();

// The first task link in the text, whole.
std::optional<QUrl> taskURL(QStringView text);

// The arguments of the `codex` tool starting a cloud task in the environment `repo` on `branch`.
QStringList cliArguments(const QString &repo, const QString &branch, const QString &prompt);

}
