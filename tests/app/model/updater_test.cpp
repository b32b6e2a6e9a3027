/*
 * Follows an update feed from its signature to the release it names. The tests make their own
 * Ed25519 keys, so they can sign feeds as well as forge them. The first test calls verify,
 * parseFeed and parseKey directly. The other two serve a feed and its signature from a local HTTP
 * server, run checkForUpdates and read the checked signal, which carries an optional release and
 * an error text.
 */
#include "fakehttpserver.h"
#include "updater.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An Ed25519 key pair made for the test: the raw public key and a signing function.
struct TestKey
{
    // The bare 32 bytes of the key, without any encoding around them, as Updater::verify and
    // Updater::Key take them.
    QByteArray publicKey;
    // Copies of a TestKey share the one OpenSSL key, and the last copy frees it through
    // EVP_PKEY_free.
    std::shared_ptr<EVP_PKEY> key;

    // Every construction generates a new pair, so a temporary TestKey() in a test stands for a key
    // that signed nothing else.
    TestKey()
    {
        EVP_PKEY *made = nullptr;
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &made);
        EVP_PKEY_CTX_free(context);
        key.reset(made, &EVP_PKEY_free);
        // Goes in as the room in the buffer and comes out as the length written, so publicKey has
        // to be resized before the call.
        size_t size = 32;
        publicKey.resize(32);
        EVP_PKEY_get_raw_public_key(made, reinterpret_cast<unsigned char *>(publicKey.data()), &size);
    }

    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(64, 0);
        size_t size = 64;
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // Ed25519 does its own hashing, so the digest has to be null and the message is signed
        // whole in one call instead of piece by piece.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
            reinterpret_cast<const unsigned char *>(message.constData()), message.size());
        EVP_MD_CTX_free(context);
        return signature;
    }
};

TEST(Updater, OnlyASignedFeedWithAnHttpsPageCounts)
{
    const TestKey key;
    const QByteArray feed = R"({"version":"9.1.0","page":"https://example.org/releases/9.1.0"})";
    EXPECT_TRUE(Updater::verify(key.publicKey, feed, key.sign(feed)));
    // Each refusal changes one thing against the accepted call above: a space more in the feed,
    // another key, a key one byte short.
    EXPECT_FALSE(Updater::verify(key.publicKey, feed + ' ', key.sign(feed)));
    EXPECT_FALSE(Updater::verify(TestKey().publicKey, feed, key.sign(feed)));
    EXPECT_FALSE(Updater::verify(key.publicKey.left(31), feed, key.sign(feed)));

    const auto release = Updater::parseFeed(feed);
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->version, QVersionNumber(9, 1, 0));
    // The version is fine in both of these; the scheme of the page alone makes the feed invalid.
    EXPECT_FALSE(Updater::parseFeed(R"({"version":"9.1.0","page":"http://example.org/"})").has_value());
    EXPECT_FALSE(Updater::parseFeed(R"({"version":"9.1.0","page":"file:///bin/sh"})").has_value());
    EXPECT_FALSE(Updater::parseFeed("not json").has_value());

    // The key text has two lines: the public key in base64, then the address of the feed, which
    // has to be https too.
    EXPECT_TRUE(Updater::parseKey(key.publicKey.toBase64() + "\nhttps://example.org/feed.json").has_value());
    EXPECT_FALSE(Updater::parseKey(key.publicKey.toBase64() + "\nhttp://example.org/feed.json").has_value());
    EXPECT_FALSE(Updater::parseKey("short\nhttps://example.org/feed.json").has_value());
    QTemporaryDir empty;
    EXPECT_FALSE(Updater::installedKey(empty.path()).has_value());
}

// A check that fails says what failed: a feed nobody serves, a feed that is not signed, and a
// signed feed that does not parse.
TEST(Updater, AFailedCheckSaysWhatFailed)
{
    const TestKey key;
    TestSupport::FakeHttpServer server;
    // Valid JSON, but "soon" is no version and there is no page. The forged feed has the same
    // body, so its different error shows that the signature is judged before the content.
    const QByteArray unparsable = R"({"version":"soon"})";
    server.route("GET", u"/signed/feed.json"_qs, TestSupport::FakeReply::json(unparsable));
    // The signature is fetched from the feed's own address with .sig added, and is sent as base64.
    server.route("GET", u"/signed/feed.json.sig"_qs, TestSupport::FakeReply::text(key.sign(unparsable).toBase64()));
    server.route("GET", u"/forged/feed.json"_qs, TestSupport::FakeReply::json(unparsable));
    server.route(
        "GET", u"/forged/feed.json.sig"_qs, TestSupport::FakeReply::text(TestKey().sign(unparsable).toBase64()));
    quint16 closedPort = 0;
    {
        // The system picks a free port, and the end of this block closes it again, so a connection
        // to it is refused. The probe must be gone before the check runs.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const struct
    {
        QUrl feed;
        QString error;
    } cases[] {
        { QUrl(u"http://127.0.0.1:"_qs + QString::number(closedPort) + u"/feed.json"_qs),
            u"The update feed could not be downloaded from 127.0.0.1: "_qs },
        { server.url().resolved(QUrl(u"/forged/feed.json"_qs)), u"The update feed is not signed by Nimbrel's key."_qs },
        { server.url().resolved(QUrl(u"/signed/feed.json"_qs)),
            u"The update feed is signed, but it does not name a version and an https release page."_qs },
    };
    for (const auto &c : cases) {
        Updater updater(Updater::Key { key.publicKey, c.feed });
        QSignalSpy checked(&updater, &Updater::checked);
        updater.checkForUpdates();
        // The wait counts only signals that arrive while it runs, so the result has to come after
        // checkForUpdates has returned.
        ASSERT_TRUE(checked.wait(10000)) << qPrintable(c.feed.toString());
        EXPECT_FALSE(checked.first().at(0).value<std::optional<Updater::Release>>().has_value());
        // Only the beginning is compared, because the download error goes on with a reason after
        // the colon.
        EXPECT_TRUE(checked.first().at(1).toString().startsWith(c.error))
            << qPrintable(checked.first().at(1).toString());
    }
}

// A signed feed with an https page names its release, and whether it is newer than the running
// application is a comparison of versions.
TEST(Updater, ASignedFeedNamesItsRelease)
{
    const TestKey key;
    TestSupport::FakeHttpServer server;
    const QByteArray feed = R"({"version":"9.1.0","page":"https://example.org/releases/9.1.0"})";
    server.route("GET", u"/feed.json"_qs, TestSupport::FakeReply::json(feed));
    server.route("GET", u"/feed.json.sig"_qs, TestSupport::FakeReply::text(key.sign(feed).toBase64()));
    Updater updater(Updater::Key { key.publicKey, server.url().resolved(QUrl(u"/feed.json"_qs)) });
    QSignalSpy checked(&updater, &Updater::checked);
    updater.checkForUpdates();
    ASSERT_TRUE(checked.wait(10000));
    ASSERT_EQ(checked.size(), 1);
    const auto release = checked.first().at(0).value<std::optional<Updater::Release>>();
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->version, QVersionNumber(9, 1, 0));
    EXPECT_EQ(release->page, QUrl(u"https://example.org/releases/9.1.0"_qs));
    EXPECT_TRUE(checked.first().at(1).toString().isEmpty());

    // The application version belongs to the whole process, so it is put back at the end for the
    // tests that run later.
    const QString running = QCoreApplication::applicationVersion();
    // Release 9.1.0 is newer than 9.0.4 but not than itself. Against 10.0 the numbers decide, 9
    // being less than 10; compared as text, "9.1.0" would come after "10.0".
    for (const auto &[version, newer] :
        { std::pair(u"9.0.4"_qs, true), std::pair(u"9.1.0"_qs, false), std::pair(u"10.0"_qs, false) }) {
        QCoreApplication::setApplicationVersion(version);
        EXPECT_EQ(Updater::isNewer(*release), newer) << qPrintable(version);
    }
    QCoreApplication::setApplicationVersion(running);
}

}
