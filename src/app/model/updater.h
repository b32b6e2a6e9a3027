#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Checks a signed release feed for a newer release; it never fetches or runs a release, and it
// shows nothing: a view tells the user what a check found. It exists only when the application
// is packaged with an update key: compiled in (the CMake variables NIMBREL_UPDATE_PUBLIC_KEY and
// NIMBREL_UPDATE_FEED_URL) or in a file "update-key" beside the executable (the key on the
// first line, the feed on the second).
//
// The feed is a JSON object {"version": "1.2.0", "page": "https://..."} served over https; its
// Ed25519 signature, base64-encoded, is served at the feed's address followed by ".sig".
class Updater : public QObject
{
    Q_OBJECT

public:
    struct Key
    {
        QByteArray publicKey; // the raw 32-byte Ed25519 key
        QUrl feed;
    };
    struct Release
    {
        QVersionNumber version;
        QUrl page;
    };

    // The key the application is packaged with, if any; `folder` is where the executable is.
    static std::optional<Key> installedKey(const QString &folder);
    // Reads "base64 key\nfeed address"; nothing when either is unusable.
    static std::optional<Key> parseKey(const QByteArray &text);
    // Whether `signature` is the key's Ed25519 signature of `message`.
    static bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);
    // The release a verified feed announces; nothing when it is malformed or its page is not https.
    static std::optional<Release> parseFeed(const QByteArray &feed);

    // Whether `release` is newer than the running application.
    static bool isNewer(const Release &release);

    explicit Updater(Key key, QObject *parent = nullptr);

    // Fetches and verifies the feed, then reports what it found with `checked`. A check asked
    // for while one runs is the same check.
    void checkForUpdates();

Q_SIGNALS:
    // The outcome of a check: the release the feed announces (newer or not), or the text that
    // says what failed.
    void checked(std::optional<Updater::Release> release, QString error);

private:
    // What went wrong downloading the feed or its signature; empty when both arrived.
    static QString downloadFailure(const QNetworkReply *feed, const QNetworkReply *signature);
    // Reports what a verified feed announces, or why it announces nothing.
    void finish(const QByteArray &feed, const QByteArray &signature);
    // Reports a check that failed, saying what failed.
    void fail(const QString &error);

    Key m_key;
    QNetworkAccessManager *m_network;
    bool m_checking = false;
};
