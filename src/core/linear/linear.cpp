#include "linear.h"

namespace Linear {

namespace {

QRegularExpression build(const QString &pattern, QRegularExpression::PatternOptions options = {})
{
    // Unicode properties make \b and \s treat non-ASCII letters and spaces as such.
    QRegularExpression expression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        qFatal("Linear: invalid issue key pattern");
    expression.optimize();
    return expression;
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
    static const QRegularExpression pattern = build(QStringLiteral("\\b([A-Z][A-Z0-9]{0,9}-[0-9]+)\\b"));
    return pattern;
}

const QRegularExpression &urlPattern()
{
    static const QRegularExpression pattern =
        build(u"https://" + QString::fromUtf16(webHost).replace(u'.', QStringLiteral("\\."))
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
