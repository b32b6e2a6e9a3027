/*
 * Finds Amp links by matching a pattern and parsing the matched text as a URL. Both patterns are
 * built from the one host constant and compiled on first use; threadURL() and artifactURL() differ
 * only in the pattern they give to firstLink().
 */
#include "amplinks.h"

#include "compiledpattern.h"
#include "jsonreader.h"

namespace Amp {

namespace {

QString escapedHost()
{
    // An unescaped dot matches nearly any character, so "ampcodeXcom" would pass as the host.
    return QString::fromUtf16(webHost).replace(u'.', QStringLiteral("\\."));
}

QRegularExpression build(const QString &pattern)
{
    return compiledPattern(pattern, {}, "NimbrelCore/Amp: invalid link pattern");
}

}

const QRegularExpression &threadPattern()
{
    static const QRegularExpression pattern = build(u"https://" + escapedHost() + u"/threads/(T-[0-9a-fA-F-]{36})");
    return pattern;
}

const QRegularExpression &artifactPattern()
{
    static const QRegularExpression pattern = build(u"https://" + escapedHost() + u"/artifacts/[A-Za-z0-9/_-]+");
    return pattern;
}

std::optional<QUrl> firstLink(const QRegularExpression &pattern, QStringView text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return parseUrl(match.captured(0));
}

std::optional<QUrl> threadURL(QStringView text)
{
    return firstLink(threadPattern(), text);
}

std::optional<QUrl> artifactURL(QStringView text)
{
    return firstLink(artifactPattern(), text);
}

}
