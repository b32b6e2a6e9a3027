#include "linear.h"

#include "compiledpattern.h"

namespace Linear {

namespace {

// PCRE's \b would stop at a combining mark and count every number as a word character. The
// title's keys stand between word boundaries that look through combining marks and format
// characters (the transparent ones) to the character beyond them, where word characters are
// letters, marks, decimal digits, connector punctuation and the zero-width joiners.
constexpr char16_t wordCharacters[] = u"\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}";
constexpr char16_t transparentCharacters[] = u"\\p{Grapheme_Extend}\\p{Cf}";

QRegularExpression build(const QString &pattern, QRegularExpression::PatternOptions options = {})
{
    // Unicode properties make \s and the character classes treat non-ASCII text as such.
    return compiledPattern(
        pattern, options | QRegularExpression::UseUnicodePropertiesOption, "Linear: invalid issue key pattern");
}

void appendMatches(const QRegularExpression &pattern, const QString &text, QStringList &keys)
{
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QString key = matches.next().captured(1).toUpper();
        if (!keys.contains(key))
            keys.append(key);
    }
}

}

const QRegularExpression &branchPattern()
{
    static const QRegularExpression pattern = build(
        QStringLiteral("(?:^|/)([a-z][a-z0-9]{0,9}-[0-9]+)(?=$|[-_/])"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &titlePattern()
{
    const QStringView word(wordCharacters);
    const QStringView transparent(transparentCharacters);
    static const QRegularExpression pattern = build(u"(?:^|[^" + word + transparent + u"])[" + transparent
        + u"]*([A-Z][A-Z0-9]{0,9}-[0-9]+)(?![" + word + transparent + u"])");
    return pattern;
}

const QRegularExpression &urlPattern()
{
    static const QRegularExpression pattern
        = build(u"https://" + QString::fromUtf16(webHost).replace(u'.', QStringLiteral("\\."))
            + u"/[^/\\s]+/issue/([A-Za-z][A-Za-z0-9]{0,9}-[0-9]+)");
    return pattern;
}

QStringList identifiers(const PullRequest &pullRequest)
{
    QStringList keys;
    appendMatches(branchPattern(), pullRequest.headRef, keys);
    appendMatches(titlePattern(), pullRequest.title, keys);
    appendMatches(urlPattern(), pullRequest.body, keys);
    return keys;
}

}
