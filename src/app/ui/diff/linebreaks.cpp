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

// Whether a code point can join its neighbours into one composed character (marks, joiners,
// conjoining Hangul, flags, skin tones, tags): then columns are counted per composed character.
bool joins(char32_t codePoint)
{
    if (codePoint >= 0x4E00 && codePoint <= 0x9FFF)
        return false; // the common ideographs, the bulk of Chinese and Japanese text
    return QChar::isMark(codePoint) || codePoint == 0x200C || codePoint == 0x200D
        || (codePoint >= 0x1100 && codePoint <= 0x11FF) || (codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF)
        || (codePoint >= 0x1F3FB && codePoint <= 0x1F3FF) || (codePoint >= 0xE0020 && codePoint <= 0xE007F);
}

// The code point that starts at unit i, and how many units it takes.
std::pair<char32_t, int> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return { QChar::surrogateToUcs4(c, text[i + 1]), 2 };
    return { c.unicode(), 1 };
}

// Calls step(width) for each character of a raw line in order, a tab as spaces up to the next
// stop, without building the display text. False, with nothing more called, at the first
// character that could join its neighbours: such text needs the composed characters.
template<typename Step>
bool forEachWidth(QStringView text, Step step)
{
    qsizetype column = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t u = text[i].unicode();
        if (u == u'\t') {
            for (const qsizetype stop = nextTabStop(column); column < stop; ++column)
                step(1);
            ++i;
            continue;
        }
        if (isPlainUnit(u)) {
            step(1);
            ++column;
            ++i;
            continue;
        }
        const auto [codePoint, units] = codePointAt(text, i);
        if (joins(codePoint))
            return false;
        const int width = DisplayWidth::of(codePoint);
        step(width);
        column += width;
        i += units;
    }
    return true;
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
    Measure result;
    const bool separate = forEachWidth(text, [&](int width) {
        result.columns += width;
        result.plain = result.plain && width == 1;
    });
    if (separate)
        return result;
    return Measure { TextColumns(displayText(text)).total(), false };
}

qsizetype count(QStringView text, int cols)
{
    qsizetype lines = 1;
    int column = 0;
    const bool separate = forEachWidth(text, [&](int width) {
        if (column + width > cols) {
            ++lines;
            column = 0;
        }
        column += width;
    });
    if (separate)
        return lines;
    return TextColumns(displayText(text)).starts(cols).size();
}

bool needsClusters(QStringView displayText)
{
    for (qsizetype i = 0; i < displayText.size();) {
        if (isPlainUnit(displayText[i].unicode())) {
            ++i;
            continue;
        }
        const auto [codePoint, units] = codePointAt(displayText, i);
        if (joins(codePoint))
            return true;
        i += units;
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
        bool plain = true;
        for (qsizetype i = 0; i < m_size;) {
            const auto [codePoint, units] = codePointAt(displayText, i);
            m_columns[size_t(i)] = column;
            if (units == 2)
                m_columns[size_t(i) + 1] = ~column;
            const int width = DisplayWidth::of(codePoint);
            plain = plain && units == 1 && width == 1;
            column += qint32(width);
            i += units;
        }
        m_columns[size_t(m_size)] = column;
        if (plain)
            m_columns.clear(); // one column a unit after all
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
