/*
 * Walks the body once, cutting it into lines at every break and trimming each as a view, and
 * copies out only the line it returns.
 */
#include "descriptionsummary.h"

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isTrimmed(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('>') || c == QLatin1Char('*') || c == QLatin1Char('-')
        || c == QLatin1Char('+') || c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimmed(QStringView line)
{
    while (!line.isEmpty() && isTrimmed(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isTrimmed(line.back()))
        line.chop(1);
    return line;
}

}

namespace DescriptionSummary {

QString of(const QString &body)
{
    qsizetype start = 0;
    // Runs one step past the end so that a last line without a break is still tested. The empty
    // line between CR and LF is skipped like any other.
    for (qsizetype i = 0; i <= body.size(); ++i) {
        if (i < body.size() && !isLineBreak(body[i]))
            continue;
        const QStringView line = trimmed(QStringView(body).mid(start, i - start));
        if (!line.isEmpty() && !line.startsWith(QLatin1String("<!--")))
            return line.toString();
        start = i + 1;
    }
    return QStringLiteral("No description");
}

}
