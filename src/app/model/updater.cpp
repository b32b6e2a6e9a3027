#include "updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <openssl/evp.h>

#include <memory>

#ifndef NIMBREL_UPDATE_PUBLIC_KEY
#define NIMBREL_UPDATE_PUBLIC_KEY ""
#endif
#ifndef NIMBREL_UPDATE_FEED_URL
#define NIMBREL_UPDATE_FEED_URL ""
#endif

namespace {

constexpr int ed25519KeySize = 32;
constexpr int timeoutMs = 30000;

QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    return request;
}

}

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

std::optional<Updater::Key> Updater::installedKey(const QString &folder)
{
    const QByteArray compiled = QByteArrayLiteral(NIMBREL_UPDATE_PUBLIC_KEY);
    if (!compiled.isEmpty())
        return parseKey(compiled + '\n' + QByteArrayLiteral(NIMBREL_UPDATE_FEED_URL));
    QFile file(QDir(folder).filePath(QStringLiteral("update-key")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseKey(file.read(4096));
}

bool Updater::verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    if (publicKey.size() != ed25519KeySize)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char *>(publicKey.constData()), publicKey.size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
               signature.size(), reinterpret_cast<const unsigned char *>(message.constData()), message.size())
        == 1;
}

std::optional<Updater::Release> Updater::parseFeed(const QByteArray &feed)
{
    const QJsonDocument document = QJsonDocument::fromJson(feed);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QVersionNumber version = QVersionNumber::fromString(object.value(QStringLiteral("version")).toString());
    const QUrl page(object.value(QStringLiteral("page")).toString(), QUrl::StrictMode);
    if (version.isNull() || !page.isValid() || page.scheme() != QLatin1String("https"))
        return std::nullopt;
    return Release { version, page };
}

bool Updater::isNewer(const Release &release)
{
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
    signatureURL.setPath(signatureURL.path() + QStringLiteral(".sig"));
    QNetworkReply *feed = m_network->get(request(m_key.feed));
    QNetworkReply *signature = m_network->get(request(signatureURL));
    auto finished = std::make_shared<int>(0);
    const auto done = [this, feed, signature, finished] {
        if (++*finished < 2)
            return;
        const QString failed = downloadFailure(feed, signature);
        const QByteArray feedText = failed.isEmpty() ? feed->readAll() : QByteArray();
        const auto decoded = QByteArray::fromBase64Encoding(signature->readAll().trimmed());
        feed->deleteLater();
        signature->deleteLater();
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
    if (feed->error() != QNetworkReply::NoError)
        return failure(feed, QStringLiteral("The update feed"));
    if (signature->error() != QNetworkReply::NoError)
        return failure(signature, QStringLiteral("The update feed's signature"));
    return {};
}

void Updater::finish(const QByteArray &feed, const QByteArray &signature)
{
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
