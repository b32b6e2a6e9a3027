#include "bidi.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Bidi, IsolatesTextThatCanTurnTheOrderAndClosesWhatItLeavesOpen)
{
    const struct
    {
        QString text;
        QString isolated;
    } cases[] = {
        // Left to right only: unchanged.
        { u"Fix [brackets] here"_s, u"Fix [brackets] here"_s },
        { QString(), QString() },
        { u"caf\u00E9 \U0001F389 2024 \u200E"_s, u"caf\u00E9 \U0001F389 2024 \u200E"_s },
        // Right-to-left letters: one first-strong isolate.
        { u"\u05E9\u05DC\u05D5\u05DD"_s, u"\u2068\u05E9\u05DC\u05D5\u05DD\u2069"_s },
        { u"\U0001E900 a"_s, u"\u2068\U0001E900 a\u2069"_s },
        { u"\u200F"_s, u"\u2068\u200F\u2069"_s },
        // Openers left open are closed, innermost first.
        { u"abc\u202Edef"_s, u"\u2068abc\u202Edef\u202C\u2069"_s },
        { u"\u202B\u2067\u202Dx"_s, u"\u2068\u202B\u2067\u202Dx\u202C\u2069\u202C\u2069"_s },
        // Closers that close nothing are dropped: a stray PDI would end the isolate early.
        { u"\u2069\u202Eabc"_s, u"\u2068\u202Eabc\u202C\u2069"_s },
        { u"\u202Aa\u202C\u202C\u202Eb"_s, u"\u2068\u202Aa\u202C\u202Eb\u202C\u2069"_s },
        // A PDF inside an isolate cannot close an embedding outside it; a PDI closes both.
        { u"\u202E\u2066\u202Cx\u2069y"_s, u"\u2068\u202E\u2066x\u2069y\u202C\u2069"_s },
        { u"\u2067\u202Bx\u2069"_s, u"\u2068\u2067\u202Bx\u2069\u2069"_s },
        // Each paragraph is isolated on its own: a paragraph break ends every control.
        { u"\u202Ea\nb\u2029\u2067c"_s, u"\u2068\u202Ea\u202C\u2069\n\u2068b\u2069\u2029\u2068\u2067c\u2069\u2069"_s },
        { u"\u202E\n"_s, u"\u2068\u202E\u202C\u2069\n"_s },
        // A lone surrogate is kept as it is.
        { u"\u202E"_s + QChar(0xD800), u"\u2068\u202E"_s + QChar(0xD800) + u"\u202C\u2069"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bidi::isolated(c.text), c.isolated) << c.text.toUtf8().toHex(' ').toStdString();
}

}
