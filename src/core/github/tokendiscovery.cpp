/*
 * Searches a fixed sequence of places and stops at the first usable token: environment variables,
 * then each tool path in turn. Both routes end in the same trim and control-character test, so a
 * blank or unusable value counts as absent and the search moves on. A tool that is missing, fails
 * or runs too long is likewise just an empty result, not an error.
 */
#include "tokendiscovery.h"

#include "lossyutf8.h"
#include "text.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

namespace TokenDiscovery {

namespace {

constexpr int killWaitMs = 1000;

// The trimmed text when it is a usable token.
std::optional<QString> usable(QStringView text)
{
    const QStringView token = Text::trimmedWhitespace(text);
    if (token.isEmpty() || Text::hasControlCharacter(token))
        return std::nullopt;
    return token.toString();
}

std::optional<QString> fromEnvironment(const QProcessEnvironment &environment)
{
    for (const QString &name :
        { QStringLiteral("NIMBREL_GITHUB_TOKEN"), QStringLiteral("GH_TOKEN"), QStringLiteral("GITHUB_TOKEN") }) {
        if (auto token = usable(environment.value(name)))
            return token;
    }
    return std::nullopt;
}

// Runs the tool directly (no shell) and gives its trimmed output when it exits with 0 in time.
std::optional<QString> fromTool(const QString &path, std::chrono::milliseconds timeout)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    QProcess tool;
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.setProgram(path);
    tool.setArguments({ QStringLiteral("auth"), QStringLiteral("token") });
    // One deadline covers starting and finishing together: if the start uses 2 of 10 seconds, the
    // wait for the end gets the remaining 8.
    const QDeadlineTimer deadline(timeout);
    tool.start(QIODevice::ReadOnly);
    if (!tool.waitForStarted(int(deadline.remainingTime())))
        return std::nullopt;
    if (!tool.waitForFinished(int(deadline.remainingTime()))) {
        tool.kill();
        // kill() does not wait for the process to end, so this allows it a moment before `tool` is
        // destroyed.
        tool.waitForFinished(killWaitMs);
        return std::nullopt;
    }
    const QString output = LossyUtf8::decode(tool.readAllStandardOutput());
    // The exit code means nothing after a crash, so the exit status has to be normal as well.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return usable(output);
}

}

QStringList Sources::defaultToolPaths()
{
    return { QStringLiteral("/opt/homebrew/bin/gh"), QStringLiteral("/usr/local/bin/gh"),
        QStringLiteral("/usr/bin/gh") };
}

std::optional<QString> discover(const Sources &sources)
{
    if (auto token = fromEnvironment(sources.environment))
        return token;
    for (const QString &path : sources.toolPaths) {
        if (auto token = fromTool(path, sources.toolTimeout))
            return token;
    }
    return std::nullopt;
}

}
