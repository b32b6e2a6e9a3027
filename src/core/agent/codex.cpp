/*
 * Builds the arguments that start a Codex cloud task and finds a task link in text.
 */
#include "codex.h"

#include "amplinks.h"
#include "weblink.h"

namespace Codex {

const QRegularExpression &taskPattern()
{
    static const QRegularExpression pattern = WebLink::pattern(webHost, u"/codex/tasks/[A-Za-z0-9_-]+");
    return pattern;
}

std::optional<QUrl> taskURL(QStringView text)
{
    return Amp::firstLink(taskPattern(), text);
}

QStringList cliArguments(const QString &repo, const QString &branch, const QString &prompt)
{
    // The prompt is positional and goes last, after both options and their values.
    return { QStringLiteral("cloud"), QStringLiteral("exec"), QStringLiteral("--env"), repo, QStringLiteral("--branch"),
        branch, prompt };
}

}
