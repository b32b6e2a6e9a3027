/*
 * Picks the message for a failed launch from the end of its output.
 */
#include "launchresult.h"

#include <QStringList>

namespace Agent {

std::optional<QString> failureText(Harness harness, const LaunchResult &result)
{
    if (result.exitCode == 0)
        return std::nullopt;
    const QStringList lines = result.output.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QString(Harnesses::name(harness) + u" exited with " + QString::number(result.exitCode));
    // Five lines start at index 2; two lines would give -1, raised to 0.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(u'\n');
}

}
