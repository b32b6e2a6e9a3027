#include "keychainprobe.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const int code = KeychainProbe::runIfAsked(app.arguments()); code >= 0)
        return code;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Objects whose deleteLater is still pending would outlive the application object: a
    // network manager among them keeps its HTTP thread running while the process ends, which
    // can crash it after the tests passed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
