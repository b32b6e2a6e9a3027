/*
 * Grabs the reviewer-group settings as an image in each palette and compares single pixels of it:
 * one from the frame, a column of them between the list and the bar, and one between the two
 * buttons.
 */
#include "palette.h"
#include "reviewergroupssettings.h"
#include "uitest.h"

#include <QApplication>
#include <QListWidget>
#include <QToolButton>

namespace {

std::string describe(const QColor &color)
{
    return color.name().toStdString();
}

// Compares channel by channel and allows a difference of 3, so a red of 100 matches 103 but not
// 104. Alpha plays no part.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
        && std::abs(a.blue() - b.blue()) <= 3;
}

}

class GroupFrameTest : public UiTest
{
protected:
    // The palette belongs to the whole application, so the dark one would otherwise stay on for
    // later tests in the same process.
    void TearDown() override { QApplication::setPalette(Palette::light()); }
};

// The reviewer-group list's frame is one colour all round, the line over its "+ | −" bar and
// the divider between those buttons included, in the light palette and in the dark one.
TEST_F(GroupFrameTest, TheLinesOfTheGroupListAreTheColourOfItsFrame)
{
    startedModel();
    for (const QPalette &palette : { Palette::light(), Palette::dark() }) {
        const char *name = Palette::isDark(palette) ? "dark" : "light";
        QApplication::setPalette(palette);
        ReviewerGroupsSettings settings(model.get());
        settings.show();
        const QImage image = settings.grab().toImage();
        const auto at
            = [&](const QWidget *widget, QPoint point) { return image.pixelColor(widget->mapTo(&settings, point)); };
        const QListWidget *list = settings.list();
        const QWidget *bar = settings.addButton()->parentWidget();
        const QWidget *column = list->parentWidget();
        // The leftmost pixel at half height lies on the frame's left side, away from its corners.
        const QColor frame = at(column, QPoint(0, column->height() / 2));
        // Every row of pixels between the list and the bar.
        std::string overBar;
        bool overBarIsFrame = true;
        for (int y = list->mapTo(column, QPoint(0, list->height())).y(); y < bar->y(); ++y) {
            const QColor pixel = at(column, QPoint(column->width() / 2, y));
            overBar += describe(pixel) + " ";
            overBarIsFrame = overBarIsFrame && near(pixel, frame);
        }
        const QToolButton *add = settings.addButton();
        const QToolButton *remove = settings.removeButton();
        // Halfway between the last pixel of one button and the first of the other: 29 and 31 give
        // 30.
        const QColor between = at(bar, QPoint((add->geometry().right() + remove->x()) / 2, bar->height() / 2));
        // Without this check, a frame painted in the window's own colour would let the comparisons
        // below pass with no line to be seen.
        EXPECT_NE(frame, palette.color(QPalette::Window)) << name << ": the frame shows";
        EXPECT_TRUE(overBarIsFrame) << name << ": between the list and the bar " << overBar << "; the frame "
                                    << describe(frame);
        EXPECT_TRUE(near(between, frame)) << name << ": the divider between the buttons is " << describe(between)
                                          << ", the frame " << describe(frame);
    }
}
