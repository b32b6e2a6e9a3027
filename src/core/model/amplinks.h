#pragma once

#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <optional>

// Links to Amp threads and artifacts in pull-request descriptions and tool output.
namespace Amp {

// The Amp web origin's host.
inline constexpr char16_t webHost[] = u"ampcode.com";

// "https://ampcode.com/threads/(T-…36 characters…)"; group 1 is the thread id.
const QRegularExpression &threadPattern();
// "https://ampcode.com/artifacts/…"
const QRegularExpression &artifactPattern();

// The first thread link in the text, whole.
std::optional<QUrl> threadURL(QStringView text);
// The first artifact link in the text, whole.
std::optional<QUrl> artifactURL(QStringView text);

// The whole text of the first match of `pattern` as a link.
std::optional<QUrl> firstLink(const QRegularExpression &pattern, QStringView text);

}
