/*
 * Turns a pattern into a ready expression; qFatal does not return, so no caller receives an
 * invalid one.
 */
#include "compiledpattern.h"

QRegularExpression compiledPattern(
    const QString &pattern, QRegularExpression::PatternOptions options, const char *failureMessage)
{
    QRegularExpression expression(pattern, options);
    if (!expression.isValid())
        qFatal("%s", failureMessage);
    expression.optimize();
    return expression;
}
