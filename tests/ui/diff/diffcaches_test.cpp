#include "diffcontroller.h"
#include "diffsample.h"
#include "fallbackfonts.h"
#include "linepartners.h"
#include "rowtops.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

// Heights changed one row at a time read back as the sums of all heights, before and after the
// shifts kept aside are folded in.
TEST(RowTops, ChangedHeightsReadAsFreshSums)
{
    std::mt19937 random(5);
    const size_t count = 3000;
    std::vector<qint64> heights(count);
    for (qint64 &height : heights)
        height = std::uniform_int_distribution<qint64>(0, 40)(random);
    RowTops tops;
    tops.assign(count, [&](size_t r) { return heights[r]; });
    const auto check = [&] {
        qint64 top = 0;
        for (size_t r = 0; r < count; ++r) {
            ASSERT_EQ(tops.top(r), top) << r;
            if (heights[r] > 0) {
                ASSERT_EQ(tops.rowAt(top), int(r));
                ASSERT_EQ(tops.rowAt(top + heights[r] - 1), int(r));
            }
            top += heights[r];
        }
        ASSERT_EQ(tops.total(), top);
        ASSERT_EQ(tops.rowAt(top), -1);
        ASSERT_EQ(tops.rowAt(-1), -1);
    };
    check();
    for (size_t change = 0; change < RowTops::shiftLimit + 200; ++change) {
        const size_t row = std::uniform_int_distribution<size_t>(0, count - 1)(random);
        heights[row] = std::uniform_int_distribution<qint64>(0, 300)(random);
        tops.setHeight(row, heights[row]);
        if (change % 97 == 0 || change == RowTops::shiftLimit)
            check();
    }
    check();
}

// Every removed and added line finds the line pairedLines gives it, and nothing else does.
TEST(LinePartners, AgreeWithThePairsOfTheHunk)
{
    const QList<DiffFile> files = DiffSample::parse(DiffSample::file(u"a.c"_qs,
        { u" keep"_qs, u"-a"_qs, u"-b"_qs, u"-c"_qs, u"+A"_qs, u"+B"_qs, u" keep"_qs, u"-d"_qs, u"\\ No newline"_qs,
            u"+D"_qs, u"+E"_qs, u"+F"_qs, u"-g"_qs, u" keep"_qs, u"+H"_qs, u"-i"_qs, u"+I"_qs, u"-j"_qs, u"+J"_qs }));
    const DiffHunk &hunk = files[0].hunks[0];
    QHash<int, int> expected;
    for (const LinePair &pair : hunk.pairedLines()) {
        expected.insert(int(pair.deletion), int(pair.addition));
        expected.insert(int(pair.addition), int(pair.deletion));
    }
    ASSERT_FALSE(expected.isEmpty());
    LinePartners partners;
    for (int line = 0; line < hunk.lines.size(); ++line) {
        const std::optional<int> partner = partners.partner(0, hunk, line);
        EXPECT_EQ(partner.has_value(), expected.contains(line)) << line;
        if (partner) {
            EXPECT_EQ(*partner, expected.value(line)) << line;
        }
    }
    EXPECT_EQ(partners.hunkCount(), 1);
    EXPECT_EQ(partners.runCount(), 4u); // a-b/A-B, d/D, i/I, j/J
}

// Viewing every line of a diff of many hunks keeps the pairs of a bounded number of them.
TEST(LinePartners, ViewingEveryHunkKeepsABoundedNumber)
{
    QString diff;
    for (int f = 0; f < 5000; ++f)
        diff += DiffSample::file(QStringLiteral("f%1.c").arg(f), { u"-old line"_qs, u"+new line"_qs });
    DiffController controller;
    controller.update(DiffSample::parse(diff), 0, {}, {});
    for (int f = 0; f < controller.files().size(); ++f) {
        const DiffController::LineRender &render = controller.render({ f, 0, 1 });
        ASSERT_TRUE(render.changed);
    }
    EXPECT_LE(controller.partners().hunkCount(), LinePartners::hunkLimit);
    EXPECT_LE(controller.partners().runCount(), LinePartners::runLimit);
    // A hunk dropped earlier is paired again when it comes back.
    EXPECT_TRUE(controller.render({ 0, 0, 0 }).changed);
}

// One character of each script, and of each block of symbols, beyond ASCII; the fonts of a
// new diff are looked up to the end on the main thread, and a controller that goes meanwhile
// leaves nothing behind that runs.
TEST(FallbackFonts, OneSampleOfEachScriptIsLaidOut)
{
    const QList<DiffFile> files = DiffSample::parse(DiffSample::file(
        u"a.txt"_qs, { u" plain"_qs, u"+नमस्ते दुनिया"_qs, u"-בְּרֵאשִׁית בָּרָא"_qs, u"+ok 😀 🎉"_qs, u" קצת עוד"_qs }));
    const std::atomic_bool cancelled = false;
    const QStringList samples = FallbackFonts::samples(files, cancelled);
    EXPECT_EQ(samples, (QStringList { u"न"_qs, u"ב"_qs, u"😀"_qs, u"🎉"_qs })) << samples.join(u' ').toStdString();

    auto controller = std::make_unique<DiffController>();
    controller->update(files, 0, {}, {});
    QTRY_VERIFY_WITH_TIMEOUT(!controller->isWarmingFonts(), 10000);
    controller->update(files, 1, {}, {});
    controller.reset();
    QTest::qWait(0);
}

// The family that draws a script the pane's font lacks is put right after the pane's own once the
// diff's fonts are looked up, so that the main thread's search for it stops at once; lines laid out
// in the plain font are laid out again, and the next diff starts from the plain font.
TEST(FallbackFonts, FamilyFoundForAScriptFollowsThePanesOwn)
{
    const char32_t ideograph = U'\u4E2D';
    DiffController controller;
    const QFont plain = controller.metrics().font;
    if (QRawFont::fromFont(plain).supportsCharacter(ideograph)
        || QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "needs a font for CJK that the pane's font is not";
    const QList<DiffFile> files
        = DiffSample::parse(DiffSample::file(u"a.txt"_qs, { u" plain"_qs, u"+\u4E2D\u6587 text"_qs }));
    controller.update(files, 0, {}, {});
    controller.render({ 0, 0, 0 });
    ASSERT_GT(controller.renderCacheSize(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isWarmingFonts(), 20000);

    const QStringList families = controller.metrics().font.families();
    ASSERT_GE(families.size(), 2) << families.join(u", "_qs).toStdString();
    EXPECT_EQ(QFontInfo(controller.metrics().font).family(), QFontInfo(plain).family());
    const bool drawn = std::any_of(families.begin() + 1, families.end(), [&](const QString &family) {
        QFont font(plain);
        font.setFamilies({ family });
        return QRawFont::fromFont(font).supportsCharacter(ideograph);
    });
    EXPECT_TRUE(drawn) << families.join(u", "_qs).toStdString();
    EXPECT_EQ(controller.renderCacheSize(), 0);

    controller.update(DiffSample::parse(DiffSample::file(u"b.txt"_qs, { u"+plain"_qs })), 1, {}, {});
    EXPECT_EQ(controller.metrics().font.families(), plain.families());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isWarmingFonts(), 20000);
    EXPECT_EQ(controller.metrics().font.families(), plain.families());
}

// A character that no font has is told apart from those a font draws; the main thread then opens
// the families ahead of the samples, one a step, so that no step searches through all of them.
TEST(FallbackFonts, FamiliesOpenAheadOfACharacterNoFontDraws)
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    EXPECT_FALSE(FallbackFonts::layOut(u"a"_qs, font).missing);
    EXPECT_TRUE(FallbackFonts::layOut(QString::fromUcs4(U"\U0010FFFD"), font).missing);

    using Step = FallbackFonts::Step;
    const QStringList samples { u"\u0928"_qs, u"\u05D1"_qs };
    const QStringList families { u"One"_qs, u"Two"_qs };
    EXPECT_EQ(
        FallbackFonts::steps(samples, false, families), (QList<Step> { { false, samples[0] }, { false, samples[1] } }));
    EXPECT_EQ(FallbackFonts::steps(samples, true, families),
        (QList<Step> { { true, families[0] }, { true, families[1] }, { false, samples[0] }, { false, samples[1] } }));
    EXPECT_TRUE(FallbackFonts::steps({}, true, families).isEmpty());
    QStringList many;
    for (int i = 0; i < FallbackFonts::familyLimit + 10; ++i)
        many.append(QString::number(i));
    EXPECT_EQ(FallbackFonts::steps(samples, true, many).size(), FallbackFonts::familyLimit + samples.size());
}

}
