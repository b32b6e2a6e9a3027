#include "displaywidth.h"

#include <gtest/gtest.h>

#include <QString>

using namespace Qt::StringLiterals;

namespace {

TEST(DisplayWidth, CodePointsTakeZeroOneOrTwoColumns)
{
    const std::pair<char32_t, int> cases[] = {
        { U'a', 1 }, { U'é', 1 }, { U'\u00ad', 1 }, // everything below U+0300 is one column
        { U'\u0301', 0 }, // combining acute accent
        { U'\u200b', 0 }, // zero-width space
        { U'\u200d', 0 }, // zero-width joiner
        { U'\ufe0f', 0 }, // variation selector
        { U'\u05d0', 1 }, // Hebrew alef
        { U'\u0416', 1 }, // Cyrillic Zhe
        { U'\u1100', 2 }, // Hangul choseong
        { U'\u1161', 0 }, // Hangul jungseong joins the syllable
        { U'\u231a', 2 }, // watch, an emoji of East Asian width W
        { U'\u263a', 1 }, // smiling face: text presentation by default
        { U'\u3042', 2 }, // Hiragana a
        { U'\u30ab', 2 }, // Katakana ka
        { U'\u4e2d', 2 }, // CJK ideograph
        { U'\u9fff', 2 }, { U'\uac00', 2 }, // Hangul syllable
        { U'\uff21', 2 }, // fullwidth A
        { U'\uff71', 1 }, // halfwidth katakana
        { U'\U0001f600', 2 }, // grinning face
        { U'\U0001f1e9', 2 }, // regional indicator
        { U'\U00020000', 2 }, // CJK extension B
        { U'\U0002fffd', 2 }, // unassigned, wide by default
        { U'\U000e0100', 0 }, // variation selector supplement
    };
    for (const auto &[codePoint, width] : cases)
        EXPECT_EQ(DisplayWidth::of(codePoint), width) << std::hex << quint32(codePoint);
}

TEST(DisplayWidth, ClustersTakeTheirWidestCodePoint)
{
    const std::pair<QString, int> cases[] = {
        { u"e\u0301"_s, 1 }, // e with a combining accent
        { u"\u0301"_s, 1 }, // an accent on its own is drawn on a placeholder
        { u"\u263a\ufe0f"_s, 2 }, // emoji presentation selector
        { u"\u263a\ufe0e"_s, 1 }, // text presentation selector
        { u"1\ufe0f\u20e3"_s, 2 }, // keycap
        { u"\U0001f600"_s, 2 },
        { u"\U0001f468\u200d\U0001f469\u200d\U0001f467"_s, 2 }, // family: one emoji
        { u"\U0001f1e9\U0001f1ea"_s, 2 }, // flag
        { u"\u1100\u1161\u11a8"_s, 2 }, // conjoining Hangul syllable
        { u"\u200b"_s, 0 },
        { QString(QChar(0xd800)), 1 }, // a lone surrogate
        { QString(), 0 },
    };
    for (const auto &[cluster, width] : cases)
        EXPECT_EQ(DisplayWidth::ofCluster(cluster), width) << cluster.toStdString();
}

}
