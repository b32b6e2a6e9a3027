#include "controlstyle.h"
#include "palette.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// How far the most distinct pixel of `line` stands from the window colour, in lightness.
int strongestEdge(const QImage &image, int y, int from, int to, const QColor &window)
{
    int strongest = 0;
    for (int x = std::max(0, from); x < std::min(image.width(), to); ++x)
        strongest = std::max(strongest, std::abs(image.pixelColor(x, y).lightness() - window.lightness()));
    return strongest;
}

// An unselected radio button, a text field and a text view keep an outline that stands out from
// the window in both palettes (on a dark window the base style draws them in the window colour
// darkened, which hides them).
TEST(ControlStyle, OutlinesOfFieldsAndRadioButtonsShowInBothPalettes)
{
    const std::unique_ptr<QStyle> style(new ControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    for (const QPalette &palette : { Palette::light(), Palette::dark() }) {
        const QColor window = palette.color(QPalette::Window);
        const auto dressed = [&](QWidget *widget) {
            widget->setStyle(style.get());
            widget->setPalette(palette);
            widget->setAutoFillBackground(true);
            widget->ensurePolished();
            return widget;
        };

        QRadioButton radio(QStringLiteral("GitHub"));
        dressed(&radio)->resize(radio.sizeHint());
        QStyleOptionButton option;
        option.initFrom(&radio);
        const QRect indicator = style->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &radio);
        const QImage radioImage = radio.grab().toImage();
        EXPECT_GE(strongestEdge(radioImage, indicator.center().y(), indicator.left(), indicator.left() + 4, window), 40)
            << (Palette::isDark(palette) ? "dark" : "light");

        QLineEdit field;
        dressed(&field)->resize(200, field.sizeHint().height());
        EXPECT_GE(strongestEdge(field.grab().toImage(), field.height() / 2, 0, 3, window), 40)
            << (Palette::isDark(palette) ? "dark" : "light");

        QPlainTextEdit editor;
        dressed(&editor)->resize(200, 52);
        EXPECT_GE(strongestEdge(editor.grab().toImage(), 26, 0, 3, window), 40)
            << (Palette::isDark(palette) ? "dark" : "light");
    }
}

// Buttons keep room between their text or icon and their edges, and a disabled button's text
// stays legible on a dark palette.
TEST(ControlStyle, ButtonsKeepRoomAndDisabledTextShows)
{
    const std::unique_ptr<QStyle> style(new ControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QPushButton button(QStringLiteral("Submit review"));
    button.setStyle(style.get());
    button.setPalette(Palette::dark());
    const int text = button.fontMetrics().horizontalAdvance(button.text());
    EXPECT_GE(button.sizeHint().width(), text + 24);
    button.resize(button.sizeHint());
    button.setEnabled(false);
    const QImage image = button.grab().toImage();
    const QColor face = image.pixelColor(image.width() / 2, 3);
    int strongest = 0;
    for (int x = 0; x < image.width(); ++x)
        strongest = std::max(strongest, image.pixelColor(x, image.height() / 2).lightness() - face.lightness());
    EXPECT_GE(strongest, 70);

    QPixmap square(16, 16);
    square.fill(Qt::red);
    QToolButton tool;
    tool.setStyle(style.get());
    tool.setPalette(Palette::light());
    tool.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tool.setIcon(QIcon(square));
    tool.setText(QStringLiteral("Review"));
    tool.resize(tool.sizeHint());
    const QImage toolImage = tool.grab().toImage();
    int firstRed = toolImage.width();
    for (int x = 0; x < toolImage.width() && firstRed == toolImage.width(); ++x) {
        const QColor pixel = toolImage.pixelColor(x, toolImage.height() / 2);
        if (pixel.red() > 200 && pixel.green() < 80)
            firstRed = x;
    }
    EXPECT_GE(firstRed, 8);
    EXPECT_LT(firstRed, toolImage.width());
}

}
