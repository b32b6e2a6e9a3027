#include "diffcontroller.h"
#include "diffsample.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Drawing every line of a long diff keeps the drawing data of a bounded number of them, and the
// lines' colour ranges share the formats of their token kinds.
TEST(DiffRender, ViewingEveryLineKeepsABoundedNumber)
{
    QStringList body;
    for (int i = 0; i < int(DiffController::renderCacheLimit) * 2; ++i)
        body << QStringLiteral("+int value%1 = \"text\"; // note").arg(i);
    DiffController controller;
    controller.update(DiffSample::parse(DiffSample::file(u"a.cpp"_qs, body)), 0, {}, {});
    QSet<QString> colours;
    for (int l = 0; l < body.size(); ++l) {
        const DiffController::LineRender &render = controller.render({ 0, 0, l });
        ASSERT_FALSE(render.formats.isEmpty());
        for (const QTextLayout::FormatRange &range : render.formats)
            colours.insert(range.format.foreground().color().name());
        ASSERT_LE(size_t(controller.renderCacheSize()), DiffController::renderCacheLimit);
    }
    EXPECT_EQ(size_t(controller.renderCacheSize()), DiffController::renderCacheLimit);
    EXPECT_GE(colours.size(), 2);
}

}
