/*
 * Checks how LossyUtf8 treats bytes that are not valid UTF-8. One table of cases drives two
 * parameterized tests: decode must give the expected text, and repaired must give the same text
 * encoded again. Two further tests cover what the table does not: valid bytes come back without a
 * copy, and long random input agrees with the decoder.
 */
#include "lossyutf8.h"

#include <QList>

#include <random>

#include <gtest/gtest.h>

namespace {

struct Case
{
    // Also used as the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    QByteArray bytes;
    std::u16string expected;
};

// Names the case in test output.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// A cut-off sequence that began correctly counts as one error, so E2 82 gives one U+FFFD. Bytes
// that cannot begin a valid sequence count singly: ED A0 80 would be a surrogate and gives three.
const QList<Case> cases = {
    { "Empty", QByteArray(), u"" },
    { "Ascii", QByteArray("plain"), u"plain" },
    { "MultiByte", QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91"), u"é€🔑" },
    { "CutOffAtEndIsOneReplacement", QByteArray("a\xe2\x82"), u"a\ufffd" },
    { "CutOffFourByteAtEnd", QByteArray("a\xf0\x9f\x94"), u"a\ufffd" },
    { "CutOffInTheMiddle",
        QByteArray("\xe2\x82"
                   "b"),
        u"\ufffdb" },
    { "LoneContinuationBytes", QByteArray("\x80\xbf"), u"\ufffd\ufffd" },
    { "OverlongForm",
        QByteArray("\xc0\xaf"
                   "x"),
        u"\ufffd\ufffdx" },
    { "OverlongThreeBytes", QByteArray("\xe0\x80\x80"), u"\ufffd\ufffd\ufffd" },
    { "Surrogate", QByteArray("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd" },
    { "AboveUnicode", QByteArray("\xf4\x90\x80\x80"), u"\ufffd\ufffd\ufffd\ufffd" },
    { "InvalidLeadByte",
        QByteArray("\xff"
                   "a\xfe"),
        u"\ufffda\ufffd" },
    { "NulIsKept", QByteArray("a\0b", 3), std::u16string(u"a\0b", 3) },
};

class Utf8Test : public ::testing::TestWithParam<Case>
{
};

TEST_P(Utf8Test, DecodesWithOneReplacementPerIllFormedSequence)
{
    const Case &c = GetParam();
    EXPECT_EQ(LossyUtf8::decode(c.bytes), QString::fromStdU16String(c.expected));
}

// This covers each TEST_P of Utf8Test, also the one further down, because GoogleTest expands the
// cases only when it starts up.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}

namespace {

TEST_P(Utf8Test, RepairsTheBytesAsItDecodes)
{
    const Case &c = GetParam();
    const QByteArray repaired = LossyUtf8::repaired(c.bytes);
    EXPECT_TRUE(QByteArrayView(repaired).isValidUtf8());
    EXPECT_EQ(repaired, LossyUtf8::decode(c.bytes).toUtf8());
}

TEST(Utf8Repair, WellFormedBytesComeBackShared)
{
    // The literal is split because a hex escape takes in all hex digits after it, and the "b" of
    // "bom" is one.
    const QByteArray bytes("caf\xc3\xa9 \xef\xbb\xbf"
                           "bom");
    EXPECT_TRUE(LossyUtf8::repaired(bytes).isSharedWith(bytes));
}

TEST(Utf8Repair, LongBytesWithFewOrManyBadSequences)
{
    // Few ill-formed subparts are replaced in place, many in a copy: both as the decoder reads them.
    std::mt19937 random(7);
    const QByteArray pieces[] = { "plain ascii text ", "caf\xc3\xa9 ", "\xf0\x9f\x94\x91", "\xff", "\xe2\x82",
        "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80", "\n", QByteArray("\0", 1) };
    for (const int badShare : { 1, 50 }) {
        QByteArray bytes;
        while (bytes.size() < 200000) {
            const bool bad = int(random() % 100) < badShare;
            // Entries 0 to 2 are valid, 3 to 7 are ill-formed, and 8 and 9 are a line break and a
            // NUL mixed in now and then. badShare is the percentage of ill-formed picks.
            bytes += pieces[bad ? 3 + random() % 5 : random() % 3];
            if (random() % 7 == 0)
                bytes += pieces[8 + random() % 2];
        }
        const QByteArray repaired = LossyUtf8::repaired(bytes);
        EXPECT_TRUE(QByteArrayView(repaired).isValidUtf8()) << badShare;
        EXPECT_EQ(repaired, LossyUtf8::decode(bytes).toUtf8()) << badShare;
    }
}

}
