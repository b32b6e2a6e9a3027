/*
 * Runs the GoogleTest suite, unless the arguments ask for the keychain probe, whose non-negative
 * code then ends the process.
 */
#include "keychainprobe.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const int code = KeychainProbe::runIfAsked(app.arguments()); code >= 0)
        return code;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
