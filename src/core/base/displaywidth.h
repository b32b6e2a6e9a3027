#pragma once

#include <QStringView>

// How many columns of a fixed-pitch text a character takes, after the East Asian width of
// Unicode: wide and fullwidth characters (CJK ideographs, kana, Hangul syllables, fullwidth
// forms and most emoji) take two, combining marks and zero-width format characters none, all
// others one. Tabs are not characters here: the caller expands them to its tab stops.
namespace DisplayWidth {

// The columns of one code point: 0, 1 or 2. Everything below U+0300 takes one column.
int of(char32_t codePoint);

// The columns of one grapheme cluster (a character with its marks, an emoji sequence): the
// widest of its code points, two with an emoji presentation selector (U+FE0F), and one for a
// combining mark that stands alone (it is drawn on a placeholder).
int ofCluster(QStringView cluster);

}
