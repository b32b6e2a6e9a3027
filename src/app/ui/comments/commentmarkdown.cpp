#include "commentmarkdown.h"

#include <QTextDocument>

namespace CommentMarkdown {

namespace {

// Whether a line, read as markdown, would start a block.
bool startsBlock(QStringView line)
{
    if (line.isEmpty())
        return false;
    const QChar first = line.front();
    const auto onlyOf = [&](QChar c) {
        for (QChar u : line) {
            if (u != c && u != QLatin1Char(' '))
                return false;
        }
        return true;
    };
    const auto followedBySpace = [&](qsizetype at) { return at >= line.size() || line[at] == QLatin1Char(' '); };
    if (first == QLatin1Char('>') || first == QLatin1Char('|'))
        return true;
    if (first == QLatin1Char('#')) {
        qsizetype n = 0;
        while (n < line.size() && line[n] == QLatin1Char('#'))
            ++n;
        return n <= 6 && followedBySpace(n);
    }
    if (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        return followedBySpace(1) || onlyOf(first);
    if (first == QLatin1Char('=') || first == QLatin1Char('_'))
        return onlyOf(first);
    if (first == QLatin1Char('`') || first == QLatin1Char('~'))
        return line.startsWith(QString(3, first));
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    return digits > 0 && digits < line.size() && (line[digits] == QLatin1Char('.') || line[digits] == QLatin1Char(')'))
        && followedBySpace(digits + 1);
}

// One line made inert for the block parser: spaces kept as no-break spaces where they would
// collapse or indent, and a leading block marker escaped.
QString inertLine(QStringView line)
{
    QString result;
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) {
        result += QChar(0x00A0);
        ++i;
    }
    const QStringView rest = line.mid(i);
    const qsizetype digits = [&] {
        qsizetype n = 0;
        while (n < rest.size() && rest[n].isDigit())
            ++n;
        return n;
    }();
    if (startsBlock(rest)) {
        if (digits > 0)
            result += rest.left(digits) + QLatin1Char('\\') + rest.mid(digits);
        else
            result += QLatin1Char('\\') + rest.toString();
    } else {
        result += rest;
    }
    // Runs of spaces inside the line: every second space becomes a no-break space.
    QString spaced;
    spaced.reserve(result.size());
    bool previousSpace = false;
    for (QChar c : result) {
        if (c == QLatin1Char(' ') && previousSpace) {
            spaced += QChar(0x00A0);
            previousSpace = false;
            continue;
        }
        previousSpace = c == QLatin1Char(' ');
        spaced += c;
    }
    return spaced;
}

} // namespace

QString html(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList inert;
    for (const QString &line : lines) {
        QString cleaned = line;
        if (cleaned.endsWith(QLatin1Char('\r')))
            cleaned.chop(1);
        inert.append(inertLine(cleaned));
    }
    // A backslash at the end of a line is a hard line break; an empty line stays a gap.
    QString markdown;
    for (qsizetype i = 0; i < inert.size(); ++i) {
        markdown += inert[i].isEmpty() ? QString(QChar(0x00A0)) : inert[i];
        if (i + 1 < inert.size())
            markdown += QStringLiteral("\\\n");
    }
    QTextDocument document;
    document.setMarkdown(markdown,
        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownNoHTML | QTextDocument::MarkdownDialectGitHub));
    if (document.isEmpty() && !text.isEmpty())
        return text.toHtmlEscaped();
    return document.toHtml();
}

}
