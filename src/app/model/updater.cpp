/*
 * Downloads a release feed and its detached signature side by side, verifies the one against the
 * other and only then reads the feed as JSON. `installedKey` and `parseKey` supply the key and
 * address an `Updater` is built with. `checkForUpdates` starts both downloads and joins them in
 * one shared callback, which goes on to `finish` or `fail`; both end in the `checked` signal. The
 * OpenSSL functions are looked up at run time, once per process, when `verify` first needs them.
 */
#include "updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// Types and constants only: the library itself is opened at the first check.
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <dlfcn.h>

#include <memory>

#ifndef NIMBREL_UPDATE_PUBLIC_KEY
#define NIMBREL_UPDATE_PUBLIC_KEY ""
#endif
#ifndef NIMBREL_UPDATE_FEED_URL
#define NIMBREL_UPDATE_FEED_URL ""
#endif

namespace {

constexpr int ed25519KeySize = 32;
// Milliseconds, so 30 seconds.
constexpr int timeoutMs = 30000;

// OpenSSL's signature check, opened when a signature is first checked rather than linked:
// loading the library costs every start a few milliseconds, and most starts check nothing.
// Without the library every check fails.
struct Crypto
{
    // Each pointer takes its type from the OpenSSL header, so a call through it is checked by the
    // compiler like a direct one.
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    // One missing symbol makes the whole set count as not loaded, so `verify` never calls through
    // a null pointer.
    bool isLoaded() const { return newRawPublicKey && freeKey && newContext && freeContext && verifyInit && verify; }
};

template<class Function>
void resolve(void *library, const char *name, Function *function)
{
    *function = reinterpret_cast<Function>(dlsym(library, name));
}

// The function-local static is filled once, even with several threads calling; a failed load is
// remembered as well and not tried again in this process. The library handle is never closed,
// which keeps the pointers valid.
const Crypto &crypto()
{
    static const Crypto loaded = [] {
        Crypto functions;
        // The major version comes from the headers this was built with, so that the library
        // matches the function types above: major version 3 gives "libcrypto.so.3".
        const QByteArray soname = "libcrypto.so." + QByteArray::number(OPENSSL_VERSION_MAJOR);
        void *library = dlopen(soname.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return functions;
        resolve(library, "EVP_PKEY_new_raw_public_key", &functions.newRawPublicKey);
        resolve(library, "EVP_PKEY_free", &functions.freeKey);
        resolve(library, "EVP_MD_CTX_new", &functions.newContext);
        resolve(library, "EVP_MD_CTX_free", &functions.freeContext);
        resolve(library, "EVP_DigestVerifyInit", &functions.verifyInit);
        resolve(library, "EVP_DigestVerify", &functions.verify);
        return functions;
    }();
    return loaded;
}

QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest request(url);
    // A redirect to another scheme, host or port ends the request with an error, which
    // `downloadFailure` then reports.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    return request;
}

}

// The first line must decode to exactly 32 bytes, which is 44 base64 characters with padding, and
// the second must be a valid https address. Lines after the second are ignored, and spaces or a
// carriage return around either line are trimmed.
std::optional<Updater::Key> Updater::parseKey(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(lines.at(0).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    const QUrl feed(QString::fromUtf8(lines.at(1).trimmed()), QUrl::StrictMode);
    if (!decoded || decoded.decoded.size() != ed25519KeySize || !feed.isValid()
        || feed.scheme() != QLatin1String("https"))
        return std::nullopt;
    return Key { decoded.decoded, feed };
}

// A compiled-in key takes precedence: if it or its feed address cannot be parsed the result is
// nothing, and the file is not tried instead.
std::optional<Updater::Key> Updater::installedKey(const QString &folder)
{
    const QByteArray compiled = QByteArrayLiteral(NIMBREL_UPDATE_PUBLIC_KEY);
    if (!compiled.isEmpty())
        return parseKey(compiled + '\n' + QByteArrayLiteral(NIMBREL_UPDATE_FEED_URL));
    QFile file(QDir(folder).filePath(QStringLiteral("update-key")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads at most 4096 bytes, however large the file is.
    return parseKey(file.read(4096));
}

bool Updater::verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    const Crypto &ssl = crypto();
    // This has to come before the smart pointers below, since their deleters are the loaded
    // functions themselves.
    if (publicKey.size() != ed25519KeySize || !ssl.isLoaded())
        return false;
    std::unique_ptr<EVP_PKEY, decltype(ssl.freeKey)> key(
        ssl.newRawPublicKey(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
            publicKey.size()),
        ssl.freeKey);
    // Declared after the key, so it is freed before the key it was initialised with.
    std::unique_ptr<EVP_MD_CTX, decltype(ssl.freeContext)> context(ssl.newContext(), ssl.freeContext);
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL expects no
    // separate digest for it.
    if (!key || !context || ssl.verifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL returns 1 only for a matching signature; 0 and negative values mean a mismatch or an
    // error, so the result must not be used as a plain truth value.
    return ssl.verify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()), signature.size(),
               reinterpret_cast<const unsigned char *>(message.constData()), message.size())
        == 1;
}

std::optional<Updater::Release> Updater::parseFeed(const QByteArray &feed)
{
    const QJsonDocument document = QJsonDocument::fromJson(feed);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing or non-text "version" reads as an empty text, which gives a null version and is
    // rejected below.
    const QVersionNumber version = QVersionNumber::fromString(object.value(QStringLiteral("version")).toString());
    const QUrl page(object.value(QStringLiteral("page")).toString(), QUrl::StrictMode);
    if (version.isNull() || !page.isValid() || page.scheme() != QLatin1String("https"))
        return std::nullopt;
    return Release { version, page };
}

bool Updater::isNewer(const Release &release)
{
    // Versions compare number by number, not as text: 1.10.0 is newer than 1.9.0.
    return release.version > QVersionNumber::fromString(QCoreApplication::applicationVersion());
}

Updater::Updater(Key key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_network(new QNetworkAccessManager(this))
{ }

void Updater::checkForUpdates()
{
    if (m_checking)
        return;
    m_checking = true;
    QUrl signatureURL = m_key.feed;
    // Only the path grows, so a query stays behind it: "/feed.json?a=1" becomes
    // "/feed.json.sig?a=1".
    signatureURL.setPath(signatureURL.path() + QStringLiteral(".sig"));
    QNetworkReply *feed = m_network->get(request(m_key.feed));
    QNetworkReply *signature = m_network->get(request(signatureURL));
    // Both connections hold a copy of the same callback, so the count has to be shared. The first
    // reply to finish raises it to 1 and returns; the second raises it to 2 and goes on, whichever
    // order they arrive in.
    auto finished = std::make_shared<int>(0);
    const auto done = [this, feed, signature, finished] {
        if (++*finished < 2)
            return;
        const QString failed = downloadFailure(feed, signature);
        // Read before the replies are released, and kept as raw bytes, because the signature
        // covers the feed exactly as it was served.
        const QByteArray feedText = failed.isEmpty() ? feed->readAll() : QByteArray();
        const auto decoded = QByteArray::fromBase64Encoding(signature->readAll().trimmed());
        feed->deleteLater();
        signature->deleteLater();
        // Cleared before the result is emitted, so that a slot connected to `checked` can start
        // another check.
        m_checking = false;
        if (!failed.isEmpty())
            return fail(failed);
        finish(feedText, decoded ? decoded.decoded : QByteArray());
    };
    connect(feed, &QNetworkReply::finished, this, done);
    connect(signature, &QNetworkReply::finished, this, done);
}

QString Updater::downloadFailure(const QNetworkReply *feed, const QNetworkReply *signature)
{
    const auto failure = [](const QNetworkReply *reply, const QString &what) -> QString {
        return what + QStringLiteral(" could not be downloaded from ") + reply->url().host() + QStringLiteral(": ")
            + reply->errorString();
    };
    // The feed's error is reported first; when both downloads failed, the signature's error is not
    // mentioned.
    if (feed->error() != QNetworkReply::NoError)
        return failure(feed, QStringLiteral("The update feed"));
    if (signature->error() != QNetworkReply::NoError)
        return failure(signature, QStringLiteral("The update feed's signature"));
    return {};
}

void Updater::finish(const QByteArray &feed, const QByteArray &signature)
{
    // Nothing in the feed is interpreted until its signature holds.
    if (!verify(m_key.publicKey, feed, signature))
        return fail(QStringLiteral("The update feed is not signed by Nimbrel's key."));
    const std::optional<Release> release = parseFeed(feed);
    if (!release)
        return fail(QStringLiteral("The update feed is signed, but it does not name a version and an https release "
                                   "page."));
    Q_EMIT checked(release, QString());
}

void Updater::fail(const QString &error)
{
    Q_EMIT checked(std::nullopt, error);
}
