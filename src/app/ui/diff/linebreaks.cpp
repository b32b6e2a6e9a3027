#include "linebreaks.h"

#include <QTextBoundaryFinder>

namespace LineBreaks {

QString displayText(QStringView text)
{
    if (!text.contains(QLatin1Char('\t')))
        return text.toString();
    QString result;
    result.reserve(text.size() + 3 * text.count(QLatin1Char('\t')));
    for (QChar c : text) {
        if (c == QLatin1Char('\t'))
            result += QLatin1String("    ");
        else
            result += c;
    }
    return result;
}

qsizetype displayLength(QStringView text)
{
    return text.size() + 3 * text.count(QLatin1Char('\t'));
}

bool needsClusters(QStringView displayText)
{
    for (QChar c : displayText) {
        const char16_t u = c.unicode();
        if (u < 0x300)
            continue;
        if (c.isSurrogate() || c.isMark() || u == 0x200C || u == 0x200D || (u >= 0x1100 && u <= 0x11FF))
            return true;
    }
    return false;
}

QList<qsizetype> starts(QStringView displayText, int cols)
{
    QList<qsizetype> result { 0 };
    const qsizetype n = displayText.size();
    if (n <= cols)
        return result;
    if (!needsClusters(displayText)) {
        for (qsizetype start = cols; start < n; start += cols)
            result.append(start);
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, displayText.data(), int(n));
    qsizetype start = 0;
    while (true) {
        qsizetype end = std::min<qsizetype>(start + cols, n);
        if (end >= n)
            break;
        finder.setPosition(int(end));
        if (!finder.isAtBoundary()) {
            const qsizetype c = finder.toPreviousBoundary();
            if (c > start && c < end)
                end = c;
        }
        result.append(end);
        start = end;
    }
    return result;
}

}
