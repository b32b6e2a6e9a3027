#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A keychain operation that failed or did not answer in time. The text is the keychain's own.
class KeychainError : public MessageError
{
public:
    using MessageError::MessageError;
};

// There is no keychain to ask: no session bus, or no Secret Service on it. The text says so in
// plain words; `reason()` is the keychain library's own, for the log.
class KeychainUnavailable : public KeychainError
{
public:
    explicit KeychainUnavailable(QString reason);
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// One secret per service name in the system keychain (the Secret Service on Linux), with no
// account name. Never falls back to storing secrets in clear.
//
// Each call blocks its thread until the keychain has answered, at most `timeoutMs`: run them
// off the main thread. The work itself happens on a thread of the keychain's own, since the
// keychain library queues its jobs on an executor that is not safe to share between threads.
// A call that times out leaves its job running there; later jobs wait behind it, each bounded
// by its own timeout.
namespace SystemKeychain {

inline constexpr int timeoutMs = 10000;

// The stored secret's bytes, or nothing when the service has none. Throws KeychainError.
std::optional<QByteArray> read(const QString &service);
// Stores the secret as UTF-8, replacing the one stored before in a single step. Throws
// KeychainError.
void write(const QString &service, const QString &secret);
// Removes the secret; having none is fine. Throws KeychainError.
void remove(const QString &service);

}
