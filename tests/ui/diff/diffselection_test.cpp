#include "diffcontroller.h"
#include "diffsample.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString a = QStringLiteral("src/a.c");

TEST(DiffSelection, SelectionCopiesDisplayTextAndQuotesIntoAComment)
{
    DiffController controller;
    controller.update(DiffSample::parse(DiffSample::file(
                          a, { u"+    int x = 1;"_qs, u"+"_qs, u"+      y = foo_bar1 + 2;"_qs }, 0, 1)),
        0, {}, {});
    const qreal origin = controller.textOrigin();
    const qreal cw = controller.metrics().charWidth;
    const auto point = [&](int row, qreal column) { return QPointF(origin + column * cw, controller.rowTop(row) + 5); };
    // A double click selects the word, marks and digits included.
    ASSERT_TRUE(controller.beginSelection(point(4, 12.2), 2));
    EXPECT_EQ(controller.selectedText(), u"foo_bar1"_qs);
    // A click in the gutter never selects.
    EXPECT_FALSE(controller.beginSelection(QPointF(origin - 3, controller.rowTop(2) + 5), 1));

    ASSERT_TRUE(controller.beginSelection(point(2, 0), 1));
    controller.dragSelection(point(4, 100));
    ASSERT_TRUE(controller.endSelection());
    EXPECT_EQ(controller.selectedText(), u"    int x = 1;\n\n      y = foo_bar1 + 2;"_qs);
    controller.commentOnSelection();
    ASSERT_TRUE(controller.composer());
    EXPECT_EQ(controller.composerTitle(), u"Comment on lines 1\u20133"_qs);
    EXPECT_EQ(controller.composerState()->text(), u"> int x = 1;\n> \n>   y = foo_bar1 + 2;\n\n"_qs);
    EXPECT_FALSE(controller.selection());

    // A click without a drag leaves nothing.
    ASSERT_TRUE(controller.beginSelection(point(2, 3), 1));
    EXPECT_FALSE(controller.endSelection());
    EXPECT_FALSE(controller.selection());
}

TEST(DiffSelection, HitTestingUsesTheDrawnBreaks)
{
    DiffController controller;
    const QString text = QString(119, QLatin1Char('a')) + u"😀"_qs + u"tail"_qs;
    controller.update(DiffSample::parse(DiffSample::file(a, { u"+"_qs + text }, 0, 1)), 0, {}, {});
    controller.setViewportWidth(int(std::ceil(controller.textOrigin() + 14 + 120 * controller.metrics().charWidth)));
    const qreal origin = controller.textOrigin();
    // The second visual line starts at the pair, so its first column is unit 119.
    const auto pos = controller.textPos(QPointF(origin + 0.2, controller.rowTop(2) + 19 + 3));
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->index, 119);
    const auto end
        = controller.textPos(QPointF(origin + 200 * controller.metrics().charWidth, controller.rowTop(2) + 3));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->index, 119);
}

TEST(DiffSelection, HitTestingCountsColumns)
{
    // A click lands on the place between two characters nearest to it, in columns: on the left
    // half of a wide character before it, on its right half after it.
    const QString line = u"ab\u4e2d\u6587e\u0301\U0001f600\u263a\ufe0fz"_qs;
    // Units: a b 中 文 e+accent 😀(2) ☺+selector z; columns 0 1 2 4 6 7 9 11, 12 at the end.
    const QList<std::pair<qreal, qsizetype>> cases = {
        { 0.4, 0 },
        { 1.6, 2 },
        { 2.9, 2 }, // left half of 中 (columns 2-3)
        { 3.1, 3 }, // right half
        { 4.6, 3 },
        { 5.4, 4 },
        { 6.6, 6 }, // e with its accent is one column, never split
        { 7.6, 6 }, // nor is the surrogate pair
        { 8.4, 8 },
        { 9.6, 8 },
        { 10.4, 10 },
        { 11.6, 11 },
        { 40, 11 },
    };
    DiffController controller;
    controller.update(DiffSample::parse(DiffSample::file(a, { u"+"_qs + line }, 0, 1)), 0, {}, {});
    const qreal cw = controller.metrics().charWidth;
    for (const auto &[column, index] : cases) {
        const auto pos = controller.textPos(QPointF(controller.textOrigin() + column * cw, controller.rowTop(2) + 3));
        ASSERT_TRUE(pos);
        EXPECT_EQ(pos->index, index) << column;
    }
    // The shape: 109 Chinese characters wrap after the characters that fill the line.
    DiffController chinese;
    chinese.update(DiffSample::parse(DiffSample::file(a, { u"+"_qs + QString(109, QChar(0x4E2D)) }, 0, 1)), 0, {}, {});
    chinese.setViewportWidth(int(std::ceil(chinese.textOrigin() + 14 + 113 * cw)));
    ASSERT_EQ(chinese.cols(), 113);
    EXPECT_EQ(chinese.rowHeight(2), 38);
    const auto middle = chinese.textPos(QPointF(chinese.textOrigin() + (2 * 54 + 0.8) * cw, chinese.rowTop(2) + 3));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->index, 54);
    const auto second = chinese.textPos(QPointF(chinese.textOrigin() + 1.2 * cw, chinese.rowTop(2) + 19 + 3));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index, 57);
}

}
