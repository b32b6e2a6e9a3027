#include "diffcontroller.h"
#include "diffsample.h"

#include <gtest/gtest.h>

namespace {

using Kind = DiffController::Row::Kind;

const QString a = QStringLiteral("src/a.c");

TEST(DiffComposer, GutterClicksOpenAndWidenTheComposer)
{
    QStringList body;
    for (int i = 1; i <= 20; ++i)
        body << u" line %1"_qs.arg(i);
    body.insert(5, u"-removed"_qs);
    DiffController controller;
    controller.update(DiffSample::parse(DiffSample::file(a, body)), 0, {}, {});
    const auto rowOfNew = [&](qint64 number) {
        for (size_t r = 0; r < controller.rows().size(); ++r) {
            const auto &row = controller.rows()[r];
            if (row.kind == Kind::line && controller.line(DiffController::lineKey(row)).newLine == number)
                return int(r);
        }
        return -1;
    };
    controller.lineClicked(rowOfNew(10), false);
    EXPECT_EQ(controller.composerTitle(), u"Comment on line 10"_qs);
    controller.composerState()->setText(u"kept"_qs);
    controller.lineClicked(rowOfNew(14), true);
    EXPECT_EQ(controller.composerTitle(), u"Comment on lines 10\u201314"_qs);
    EXPECT_EQ(controller.composerState()->text(), u"kept"_qs);
    EXPECT_EQ(controller.composerRow(), rowOfNew(14) + 1);
    controller.lineClicked(rowOfNew(7), true);
    EXPECT_EQ(controller.composerTitle(), u"Comment on lines 7\u201310"_qs);
    controller.lineClicked(rowOfNew(10), true);
    EXPECT_EQ(controller.composerTitle(), u"Comment on line 10"_qs);

    // A removed line opens a fresh LEFT composer; its range covers only old numbers.
    controller.lineClicked(7, true);
    ASSERT_TRUE(controller.composer());
    EXPECT_EQ(controller.composer()->side, DiffSide::left);
    EXPECT_EQ(controller.composer()->line, 6);
    EXPECT_EQ(controller.composerState()->text(), QString());
    EXPECT_TRUE(controller.isSelected(DiffController::lineKey(controller.rows()[7])));
    EXPECT_FALSE(controller.isSelected(DiffController::lineKey(controller.rows()[size_t(rowOfNew(6))])));
}

}
