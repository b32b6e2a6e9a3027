#pragma once

#include <QStringList>

class QFont;

// Text wrapped into a few lines: broken at word boundaries (inside a word only when the word is
// wider than a line), at most `maxLines` lines of `width` pixels; when more text remains, the last
// line takes the rest and ends in an ellipsis. Line breaks in the text count as blanks, so that
// a stranger's text cannot add lines of its own.
namespace ClampedText {

QStringList lines(const QString &text, const QFont &font, int width, int maxLines);

}
