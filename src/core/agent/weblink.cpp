/*
 * Builds link patterns, all compiled in one place with the same options.
 */
#include "weblink.h"

#include "compiledpattern.h"

namespace WebLink {

namespace {

QRegularExpression compiled(const QString &pattern)
{
    return compiledPattern(pattern, {}, "Agent: invalid link pattern");
}

}

QRegularExpression pattern(QStringView host, QStringView pathPattern)
{
    // Escaping makes the dot in "claude.ai" match only a dot.
    return compiled(QString(u"https://" + QRegularExpression::escape(host) + pathPattern));
}

QRegularExpression anchored(const QRegularExpression &pattern)
{
    // Only the pattern's text is carried over, not its options.
    return compiled(QRegularExpression::anchoredPattern(pattern.pattern()));
}

}
