#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Where the visual lines of a diff line start when it is wrapped at `cols` UTF-16 units: every
// visual line holds at most `cols` units and never ends inside a composed character (a
// surrogate pair, a letter with its marks, an emoji sequence) unless that character alone is
// longer than the line. Heights, drawing and hit testing all use these positions.
namespace LineBreaks {

// The display text: tabs as four spaces.
QString displayText(QStringView text);
// The length of the display text without building it.
qsizetype displayLength(QStringView text);
// Whether a break could fall inside a composed character (surrogates, marks, joiners).
bool needsClusters(QStringView displayText);
// The start of every visual line; the first is 0 (also for an empty text).
QList<qsizetype> starts(QStringView displayText, int cols);
// The number of visual lines of a text of `length` units without composed characters.
inline qsizetype simpleCount(qsizetype length, int cols)
{
    return length == 0 ? 1 : (length + cols - 1) / cols;
}

}
