#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// The display columns of a diff line's display text and where its visual lines start when it is
// wrapped at `cols` columns. A unit below U+0300 takes one column; above it, a character takes
// the columns of DisplayWidth (two for wide characters and most emoji, none for combining marks).
// Every visual line holds at most `cols` columns and never ends inside a composed character (a
// surrogate pair, a letter with its marks, an emoji sequence). Heights, drawing, hit testing,
// selection and highlights all use these columns, so what is drawn is what is measured.
namespace LineBreaks {

// Tabs stand for spaces up to the next multiple of this many columns.
constexpr int tabStop = 4;

// The display text: tabs expanded to spaces up to the next tab stop.
QString displayText(QStringView text);

// The columns of the display text of a raw line and whether every character of it takes one
// column, counted in one pass without building the text unless it has composed characters.
struct Measure
{
    qsizetype columns = 0;
    bool plain = true;
};
Measure measure(QStringView text);
// The number of visual lines of a raw line at `cols`, as starts() of its display text counts them.
qsizetype count(QStringView text, int cols);

// Whether a break could fall inside a composed character (surrogates, marks, joiners).
bool needsClusters(QStringView displayText);
// The start of every visual line; the first is 0 (also for an empty text).
QList<qsizetype> starts(QStringView displayText, int cols);
// The number of visual lines of a text of `length` columns, each character one column.
inline qsizetype simpleCount(qsizetype length, int cols)
{
    return length == 0 ? 1 : (length + cols - 1) / cols;
}

}

// The column at which each unit of a display text starts. Units inside a composed character
// share the column of its first unit and are no place to break, select or click to.
class TextColumns
{
public:
    TextColumns() = default;
    explicit TextColumns(QStringView displayText);

    // One column a unit: the column of a unit is its index.
    bool isPlain() const { return m_columns.empty(); }
    qsizetype size() const { return m_size; }
    // The column of unit `index` (0 ≤ index ≤ size(); the column after the last unit for size()).
    int at(qsizetype index) const
    {
        if (m_columns.empty())
            return int(index);
        const qint32 value = m_columns[size_t(index)];
        return value >= 0 ? value : ~value;
    }
    // Whether a composed character starts at `index` (size() is a boundary).
    bool isBoundary(qsizetype index) const { return m_columns.empty() || m_columns[size_t(index)] >= 0; }
    int total() const { return at(m_size); }
    QList<qsizetype> starts(int cols) const;
    // The boundary in [from, to] whose column lies nearest to `column`.
    qsizetype nearest(qsizetype from, qsizetype to, qreal column) const;

private:
    qsizetype m_size = 0;
    std::vector<qint32> m_columns; // per unit and one past the end; ~column inside a composed character
};
