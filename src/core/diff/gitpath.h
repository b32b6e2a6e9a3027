#pragma once

#include <QString>

#include <optional>

// Paths as git writes them in a diff's header lines. Git wraps a path with special characters
// (non-ASCII, control characters, quotes, backslashes) in double quotes and escapes it C-style:
// "caf\303\251.txt" is café.txt.
namespace GitPath {

struct QuotedPath
{
    QString path; // the unescaped path
    qsizetype length = 0; // units of the quoted form read, both quotes included
};

// Reads the quoted path at the start of `text`: octal escapes are bytes of UTF-8, and \a \b \f
// \n \r \t \v \" \\ stand for their characters. No value when `text` does not begin with a
// well-formed quoted path.
std::optional<QuotedPath> readQuoted(QStringView text);

// The path of a text that is wholly one quoted path, unescaped; no value otherwise.
std::optional<QString> unquoted(QStringView text);

// `text` without its leading `prefix`, or unchanged when it does not begin with it.
QStringView withoutPrefix(QStringView text, QStringView prefix);

}
