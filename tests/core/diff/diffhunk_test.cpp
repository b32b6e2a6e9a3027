/*
 * Checks the two pieces of logic in DiffHunk: reading the numbers of a "@@" header, and pairing
 * deleted lines with the added lines that replace them. Both tests walk a table of cases. The
 * header test goes through numbers(), which reduces a parsed hunk to its four values, while the
 * pairing test builds hunks by hand.
 */
#include "diffhunk.h"
#include "diffprinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr qint64 maxInt = std::numeric_limits<qint64>::max();
constexpr qint64 minInt = std::numeric_limits<qint64>::min();

struct Numbers
{
    qint64 oldStart, oldCount, newStart, newCount;
    bool operator==(const Numbers &) const = default;
};

std::optional<Numbers> numbers(QStringView header)
{
    // 17 is an arbitrary offset that must come back unchanged in headerOffset.
    const auto hunk = DiffHunk::fromHeader(header, 17);
    if (!hunk)
        return std::nullopt;
    EXPECT_EQ(hunk->headerOffset, 17);
    EXPECT_TRUE(hunk->lines.isEmpty());
    return Numbers { hunk->oldStart, hunk->oldCount, hunk->newStart, hunk->newCount };
}

}

TEST(DiffHunkHeader, Reading)
{
    struct Case
    {
        const char16_t *header;
        std::optional<Numbers> expected;
    };
    // Fields are separated by spaces only, and the first one is not checked. A start that is
    // missing, malformed or too large rejects the header, while a bad count falls back to 1, as in
    // "-5,x". Empty parts between commas are skipped, so "+7,,4,9" reads as 7 and 4. The first
    // minus is the marker and a second one the sign, so the smallest 64-bit number is accepted
    // only after "--".
    const Case cases[] = {
        { u"@@ -1,2 +1,2 @@", Numbers { 1, 2, 1, 2 } },
        { u"@@ -0,0 +1,2 @@ func main() {", Numbers { 0, 0, 1, 2 } },
        { u"@@ -5 +7 @@", Numbers { 5, 1, 7, 1 } },
        { u"@@ -5,x +7,2 @@", Numbers { 5, 1, 7, 2 } },
        { u"@@   -5,3    +7,,4,9 @@", Numbers { 5, 3, 7, 4 } },
        { u"@@ -,5 +1 @@", Numbers { 5, 1, 1, 1 } },
        { u"@@ --5,+2 ++7,-1", Numbers { -5, 2, 7, -1 } },
        { u"@@ -1 +1", Numbers { 1, 1, 1, 1 } },
        { u"x -1 +1 anything", Numbers { 1, 1, 1, 1 } },
        { u"@@ -9223372036854775807,9223372036854775807 +1 @@", Numbers { maxInt, maxInt, 1, 1 } },
        { u"@@ --9223372036854775808 +1,-9223372036854775808 @@", Numbers { minInt, 1, 1, minInt } },
        { u"@@ -1,99999999999999999999 +1 @@", Numbers { 1, 1, 1, 1 } },
        { u"@@ -a,1 +7,2 @@", std::nullopt },
        { u"@@ +1,2 -1,2 @@", std::nullopt },
        { u"@@ -1,2", std::nullopt },
        { u"@@ - +1 @@", std::nullopt },
        { u"@@ -, +1 @@", std::nullopt },
        { u"@@ -+ +1 @@", std::nullopt },
        { u"@@ -1 +1x @@", std::nullopt },
        { u"@@ -9223372036854775808 +1 @@", std::nullopt },
        { u"@@ -99999999999999999999 +1 @@", std::nullopt },
        { u"@@ -1\t+1 @@", std::nullopt },
        { u"", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbers(QStringView(c.header)), c.expected) << QString::fromUtf16(c.header).toStdString();
}

TEST(DiffHunkPairing, Runs)
{
    using K = DiffLine::Kind;
    struct Case
    {
        QList<K> kinds;
        QList<LinePair> pairs;
    };
    // The first deletion of a run pairs with the first addition after it, the second with the
    // second, and lines left over stay alone. Context between the two sides prevents a pair. A
    // meta line there does not, but between two deletions it starts a new run, so deletion, meta,
    // deletion, addition gives only { 2, 3 }.
    const Case cases[] = {
        { { K::deletion, K::deletion, K::addition }, { { 0, 2 } } },
        { { K::deletion, K::addition, K::addition }, { { 0, 1 } } },
        { { K::deletion, K::deletion, K::addition, K::addition }, { { 0, 2 }, { 1, 3 } } },
        { { K::addition, K::deletion }, {} },
        { { K::deletion, K::context, K::addition }, {} },
        { { K::deletion, K::meta, K::addition }, { { 0, 2 } } },
        { { K::deletion, K::meta, K::meta, K::addition }, { { 0, 3 } } },
        { { K::deletion, K::meta, K::deletion, K::addition }, { { 2, 3 } } },
        { { K::context, K::deletion, K::addition, K::context, K::deletion, K::deletion, K::addition },
            { { 1, 2 }, { 4, 6 } } },
        { { K::deletion, K::addition, K::deletion, K::addition }, { { 0, 1 }, { 2, 3 } } },
        { { K::deletion, K::deletion }, {} },
        { { K::context, K::addition }, {} },
        { {}, {} },
    };
    for (const Case &c : cases) {
        DiffHunk hunk;
        // Only the kind is set, as the pairs are expected to follow from the order of kinds alone.
        for (K kind : c.kinds)
            hunk.lines.append({ kind });
        EXPECT_EQ(hunk.pairedLines(), c.pairs) << "case of " << c.kinds.size() << " lines";
    }
}
