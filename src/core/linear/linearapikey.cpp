/*
 * Finds, checks and stores the Linear API key, using one keychain service name throughout so that
 * a saved key is the one found later. The reading functions turn a keychain failure into "no key",
 * while saveKey() reports it with text that names the failed action.
 */
#include "linearapikey.h"

#include "linearerror.h"
#include "logging.h"
#include "lossyutf8.h"
#include "systemkeychain.h"
#include "text.h"

namespace Linear {

namespace {

QString service()
{
    return QString::fromUtf16(keychainService);
}

}

std::optional<QString> discoverKey(bool keychain)
{
    const QString variable = qEnvironmentVariable(apiKeyVariable);
    const QStringView key = Text::trimmedWhitespace(variable);
    if (!key.isEmpty() && !Text::hasControlCharacter(key))
        return key.toString();
    if (!keychain)
        return std::nullopt;
    return savedKey();
}

std::optional<QString> savedKey()
{
    try {
        const auto data = SystemKeychain::read(service());
        if (!data)
            return std::nullopt;
        const QString key = LossyUtf8::decode(*data);
        if (Text::hasControlCharacter(key))
            return std::nullopt;
        return key;
    } catch (const KeychainError &) {
        return std::nullopt;
    }
}

bool hasSavedKey()
{
    try {
        // Tests presence only: an item holding a control character counts here, although
        // savedKey() gives nothing for it.
        return SystemKeychain::read(service()).has_value();
    } catch (const KeychainError &) {
        return false;
    }
}

void saveKey(const QString &key)
{
    const QStringView trimmed = Text::trimmedWhitespace(key);
    try {
        if (trimmed.isEmpty())
            return SystemKeychain::remove(service());
        // LinearError is not a KeychainError, so this passes both handlers below and reaches the
        // caller unchanged.
        if (Text::hasControlCharacter(trimmed))
            throw LinearError::invalidKey();
        SystemKeychain::write(service(), trimmed.toString());
    } catch (const KeychainUnavailable &error) {
        // This handler has to stay ahead of the one for KeychainError, its base class, which would
        // otherwise take the exception and lose the advice about the environment variable.
        qCWarning(lcLinear).noquote() << "No system keychain for the Linear API key:" << error.reason();
        throw KeychainError(QStringLiteral("No system keychain is available to keep the Linear API key. Set "
                                           "LINEAR_API_KEY in the environment to use a key without one."));
    } catch (const KeychainError &error) {
        const QString action = trimmed.isEmpty() ? QStringLiteral("removed") : QStringLiteral("saved");
        throw KeychainError(u"The Linear API key could not be " + action + u": " + error.description());
    }
}

}
