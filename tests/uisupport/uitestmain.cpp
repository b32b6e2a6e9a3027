#include "controlstyle.h"
#include "palette.h"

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
    QApplication app(argc, argv);
    QApplication::setPalette(Palette::light());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Objects whose deleteLater is still pending would outlive the application object: a
    // network manager among them keeps its HTTP thread running while the process ends, which
    // can crash it after the tests passed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
