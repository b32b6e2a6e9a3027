#include "controlstyle.h"
#include "markdownpages.h"
#include "palette.h"
#include "testexit.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Views are tested on the offscreen platform unless the run asks for another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Description pages fetch their stylesheet from a closed port here, never from the public
    // network, unless a test serves the files itself.
    if (qEnvironmentVariableIsEmpty("NIMBREL_CDN_URL"))
        qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
    QApplication::setStyle(new ControlStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // The process is prepared for the description pages as the application prepares itself.
    MarkdownPages::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setPalette(Palette::light());
    ::testing::InitGoogleTest(&argc, argv);
    TestSupport::endTestProcess(RUN_ALL_TESTS());
}
