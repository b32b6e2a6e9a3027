#pragma once

#include <QString>

#include <optional>

// The Linear API key: from the environment, else from the system keychain.
//
// The keychain functions block their thread while the keychain works (at most
// SystemKeychain::timeoutMs each): call them off the main thread. A key is never logged or
// shown, and a key holding a control character is never handed out.
namespace Linear {

inline constexpr char apiKeyVariable[] = "LINEAR_API_KEY";
// The keychain item: this service name, no account.
inline constexpr char16_t keychainService[] = u"Nimbrel.linear";

// LINEAR_API_KEY, trimmed, when it holds a usable key; otherwise the stored key when
// `keychain` allows it, else nothing.
std::optional<QString> discoverKey(bool keychain);

// The stored key as stored, or nothing when there is none, it holds a control character or
// the keychain fails.
std::optional<QString> savedKey();

// Whether the keychain holds the item (false when the keychain fails).
bool hasSavedKey();

// Stores the key, trimmed, over the stored one; an empty or blank key removes the stored key.
// Throws LinearError for a key holding a control character (the stored key stays) and
// KeychainError when the keychain fails.
void saveKey(const QString &key);

}
