#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where the model finds and keeps the Linear API key. The calls block (they may wait for the
// keychain), so the model runs them on a background thread.
struct LinearKeyStore
{
    using Discover = std::function<std::optional<QString>(bool keychain)>;
    using Save = std::function<void(const QString &key)>;
    using HasSaved = std::function<bool()>;

    // The key from the environment, else, when `keychain` is true, the saved one.
    Discover discover;
    // Saves the trimmed key (an empty key only removes the saved one); throws on failure.
    Save save;
    // Whether a key is saved (false when the keychain fails or has none).
    HasSaved hasSaved;

    // The environment variable and the system keychain.
    static LinearKeyStore system();
};
