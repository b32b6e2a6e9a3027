#include "linebreaks.h"

#include "displaywidth.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace {

bool isPlainUnit(char16_t u)
{
    return u < 0x300;
}

qsizetype nextTabStop(qsizetype column)
{
    return (column / LineBreaks::tabStop + 1) * LineBreaks::tabStop;
}

} // namespace

namespace LineBreaks {

QString displayText(QStringView text)
{
    if (!text.contains(QLatin1Char('\t')))
        return text.toString();
    QString result;
    result.reserve(text.size() + 3 * text.count(QLatin1Char('\t')));
    // Composed characters never span a tab: the columns before a tab are those of the piece
    // since the last tab added to the tab stop it reached.
    qsizetype pieceStart = 0;
    qsizetype pieceColumn = 0;
    for (QChar c : text) {
        if (c != QLatin1Char('\t')) {
            result += c;
            continue;
        }
        const qsizetype column = pieceColumn + TextColumns(QStringView(result).mid(pieceStart)).total();
        pieceColumn = nextTabStop(column);
        result += QString(pieceColumn - column, QLatin1Char(' '));
        pieceStart = result.size();
    }
    return result;
}

Measure measure(QStringView text)
{
    qsizetype column = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            column = nextTabStop(column);
        else if (isPlainUnit(u))
            ++column;
        else
            return Measure { TextColumns(displayText(text)).total(), false };
    }
    return Measure { column, true };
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
    return TextColumns(displayText).starts(cols);
}

}

TextColumns::TextColumns(QStringView displayText)
    : m_size(displayText.size())
{
    if (std::all_of(displayText.begin(), displayText.end(), [](QChar c) { return isPlainUnit(c.unicode()); }))
        return;
    m_columns.resize(size_t(m_size) + 1);
    qint32 column = 0;
    if (!LineBreaks::needsClusters(displayText)) {
        for (qsizetype i = 0; i < m_size; ++i) {
            m_columns[size_t(i)] = column;
            column += qint32(DisplayWidth::of(displayText[i].unicode()));
        }
        m_columns[size_t(m_size)] = column;
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, displayText.data(), int(m_size));
    qsizetype start = 0;
    while (start < m_size) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start || end > m_size)
            end = m_size;
        m_columns[size_t(start)] = column;
        for (qsizetype i = start + 1; i < end; ++i)
            m_columns[size_t(i)] = ~column;
        column += qint32(DisplayWidth::ofCluster(displayText.mid(start, end - start)));
        start = end;
    }
    m_columns[size_t(m_size)] = column;
}

QList<qsizetype> TextColumns::starts(int cols) const
{
    QList<qsizetype> result { 0 };
    if (total() <= cols)
        return result;
    if (isPlain()) {
        for (qsizetype start = cols; start < m_size; start += cols)
            result.append(start);
        return result;
    }
    qsizetype start = 0;
    qsizetype last = 0; // the last boundary that still fits on the visual line
    for (qsizetype i = 1; i <= m_size; ++i) {
        if (!isBoundary(i))
            continue;
        if (at(i) - at(start) > cols) {
            // A composed character wider than the whole line stands alone on its visual line.
            const qsizetype end = last > start ? last : i;
            if (end >= m_size)
                break;
            result.append(end);
            start = end;
        }
        last = i;
    }
    return result;
}

qsizetype TextColumns::nearest(qsizetype from, qsizetype to, qreal column) const
{
    if (isPlain())
        return std::clamp<qsizetype>(qsizetype(std::round(column)), from, to);
    qsizetype best = from;
    qreal distance = std::abs(at(from) - column);
    for (qsizetype i = from + 1; i <= to; ++i) {
        if (!isBoundary(i))
            continue;
        const qreal d = std::abs(at(i) - column);
        if (d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}
