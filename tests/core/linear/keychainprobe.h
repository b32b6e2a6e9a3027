#pragma once

#include <QStringList>

// The child side of the keychain tests that need a session bus of their own: the process
// reads and saves the Linear key and reports what happened, one "name: outcome" line each.
namespace KeychainProbe {

inline constexpr char option[] = "--keychain-probe";
// Answers nothing as the Secret Service, so that every keychain call waits for its timeout.
inline constexpr char silentService[] = "silent-service";

// Runs the probe when the arguments ask for it; returns the exit code, or -1 otherwise.
int runIfAsked(const QStringList &arguments);

}
