#pragma once

#include <QRegularExpression>
#include <QString>

// Builds and optimises a regular expression whose text is fixed in the program. Such a text
// that does not compile is a programming error: the process stops with `failureMessage`.
// Meant to be called once, for a function-local static.
QRegularExpression compiledPattern(
    const QString &pattern, QRegularExpression::PatternOptions options, const char *failureMessage);
