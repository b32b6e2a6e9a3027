#include "palette.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Views are tested on the offscreen platform unless the run asks for another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QApplication::setPalette(Palette::light());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
