/*
 * Undoes git's quoting of paths in diff headers. readQuoted walks the text once, gathers plain
 * runs and decoded escapes in one byte buffer, and turns the buffer into a string at the closing
 * quote, since one character may be spread over several octal escapes. unquoted builds on it and
 * also demands that nothing follows the closing quote.
 */
#include "gitpath.h"

#include <QByteArray>

namespace GitPath {

namespace {

bool isOctalDigit(QChar c)
{
    return c >= u'0' && c <= u'7';
}

// The byte an escape stands for, and how many units after the backslash it takes.
std::optional<std::pair<char, qsizetype>> readEscape(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    switch (text.front().unicode()) {
    case u'"':
        return std::pair { '"', 1 };
    case u'\\':
        return std::pair { '\\', 1 };
    case u'a':
        return std::pair { '\a', 1 };
    case u'b':
        return std::pair { '\b', 1 };
    case u'f':
        return std::pair { '\f', 1 };
    case u'n':
        return std::pair { '\n', 1 };
    case u'r':
        return std::pair { '\r', 1 };
    case u't':
        return std::pair { '\t', 1 };
    case u'v':
        return std::pair { '\v', 1 };
    default:
        break;
    }
    // An octal byte: three digits, the first at most 3.
    if (text.size() < 3 || text[0] < u'0' || text[0] > u'3' || !isOctalDigit(text[1]) || !isOctalDigit(text[2]))
        return std::nullopt;
    // \303 gives 3 * 64 + 0 * 8 + 3 = 195, the first of the two UTF-8 bytes of é. \377 gives 255,
    // the most a byte holds, which is why the first digit stops at 3.
    const int value = (text[0].unicode() - u'0') * 64 + (text[1].unicode() - u'0') * 8 + (text[2].unicode() - u'0');
    return std::pair { char(value), 3 };
}

}

std::optional<QuotedPath> readQuoted(QStringView text)
{
    if (!text.startsWith(u'"'))
        return std::nullopt;
    QByteArray bytes;
    qsizetype runStart = 1;
    qsizetype i = 1;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'"' && c != u'\\') {
            ++i;
            continue;
        }
        // The run since the last escape joins the buffer as UTF-8, the encoding of the octal
        // bytes. It is empty between two adjacent escapes.
        bytes += text.sliced(runStart, i - runStart).toUtf8();
        if (c == u'"')
            return QuotedPath { QString::fromUtf8(bytes), i + 1 };
        const auto escape = readEscape(text.sliced(i + 1));
        if (!escape)
            return std::nullopt;
        bytes += escape->first;
        // Steps over the backslash and its escape, 4 units for \303 and 2 for \n. An escaped quote
        // is passed here too, so it does not end the path.
        i += 1 + escape->second;
        runStart = i;
    }
    return std::nullopt; // no closing quote
}

std::optional<QString> unquoted(QStringView text)
{
    std::optional<QuotedPath> quoted = readQuoted(text);
    // The length counts both quotes, so for "a" b it is 3 of 5 units and the text is refused.
    if (!quoted || quoted->length != text.size())
        return std::nullopt;
    return std::move(quoted->path);
}

QStringView withoutPrefix(QStringView text, QStringView prefix)
{
    return text.startsWith(prefix) ? text.sliced(prefix.size()) : text;
}

}
