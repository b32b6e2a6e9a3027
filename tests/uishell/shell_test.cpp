/*
 * Tests the parts around the review window: the tray menu and its picture, the hand-over between
 * two starts, the update check, and the shell that joins menu and window. The small parts are
 * called directly with made-up input. The update tests sign their own feeds with a fresh key and
 * serve them from a local HTTP server, so both the accepted and the refused paths can be reached.
 * The last test runs the shell without a tray and follows its menu entries to the panel, the
 * refresh and the window.
 */
#include "appmodel.h"
#include "fakehttpserver.h"
#include "panelplacement.h"
#include "reviewwindow.h"
#include "shell.h"
#include "singleinstance.h"
#include "trayimage.h"
#include "traymenu.h"
#include "uitest.h"
#include "updater.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <thread>

namespace {

QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (const QAction *action : menu.actions())
        out << (action->isSeparator() ? u"-"_qs : action->text());
    return out;
}

// The update entry exists only when its callback is set; default-made actions leave it out. It
// goes in after Settings and so shifts the last separator and Quit by one.
TEST(TrayMenu, SixEntriesWithoutAnUpdaterAndSevenWithOne)
{
    QObject context;
    QMenu plain;
    TrayMenu::fill(&plain, TrayMenuActions {}, &context);
    EXPECT_EQ(titles(plain),
        (QStringList {
            u"Refresh"_qs, u"Open Review Window"_qs, u"-"_qs, u"Settings…"_qs, u"-"_qs, u"Quit Nimbrel"_qs }));
    int checks = 0;
    QMenu updating;
    TrayMenuActions actions;
    actions.checkForUpdates = [&checks] { ++checks; };
    TrayMenu::fill(&updating, actions, &context);
    EXPECT_EQ(titles(updating),
        (QStringList { u"Refresh"_qs, u"Open Review Window"_qs, u"-"_qs, u"Settings…"_qs, u"Check for Updates…"_qs,
            u"-"_qs, u"Quit Nimbrel"_qs }));
    // Separators count as actions, which puts the update entry at index 4.
    updating.actions().at(4)->trigger();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(plain.actions().at(0)->shortcut(), QKeySequence(u"Ctrl+R"_qs));
    EXPECT_EQ(plain.actions().at(3)->shortcut(), QKeySequence(u"Ctrl+,"_qs));
}

// The width follows the number of digits and not the value: 1 and 9 are equally wide, and so are
// 100 and 128. Zero has no text and leaves the square symbol.
TEST(TrayImage, TheCountWidensThePictureOnlyWithMoreDigits)
{
    const QImage none = TrayImage::make(0, Qt::black);
    const QImage one = TrayImage::make(1, Qt::black);
    const QImage nine = TrayImage::make(9, Qt::black);
    const QImage many = TrayImage::make(128, Qt::black);
    EXPECT_EQ(TrayImage::text(0), QString());
    EXPECT_EQ(TrayImage::text(1), u" 1"_qs);
    EXPECT_EQ(TrayImage::text(128), u" 128"_qs);
    EXPECT_EQ(none.width(), none.height()); // the symbol alone
    EXPECT_GT(one.width(), none.width());
    EXPECT_EQ(one.width(), nine.width());
    EXPECT_GT(many.width(), one.width());
    EXPECT_EQ(TrayImage::make(100, Qt::black).width(), many.width());
    // Something is drawn.
    bool inked = false;
    // Both loops stop at the first pixel that is not fully transparent.
    for (int x = 0; x < many.width() && !inked; ++x)
        for (int y = 0; y < many.height() && !inked; ++y)
            inked = qAlpha(many.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

TEST(SingleInstance, ASecondStartHandsOverToTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"nimbrel.sock"_qs);
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    bool handedOver = false;
    // The second start gets its own thread because the hand-over waits for an answer, which the
    // first instance gives from this thread while waitUntil runs. `handedOver` is read after the
    // join, so the write is finished by then.
    std::thread second([&] { handedOver = SingleInstance(path).handOver(); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown.size() == 1; }));
    second.join();
    EXPECT_TRUE(handedOver);

    SingleInstance nobody(dir.filePath(u"other.sock"_qs));
    // With nobody listening on the path, the hand-over reports failure, which tells a start that
    // it is the first.
    EXPECT_FALSE(nobody.handOver());
}

// An Ed25519 key pair made for the test: the raw public key and a signing function.
struct TestKey
{
    QByteArray publicKey;
    // Shared, so copies of a TestKey use the same OpenSSL key, and the last one frees it with
    // EVP_PKEY_free.
    std::shared_ptr<EVP_PKEY> key;

    TestKey()
    {
        // Has to start as null: OpenSSL then allocates the key itself, and `key` takes ownership
        // of it below.
        EVP_PKEY *made = nullptr;
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &made);
        EVP_PKEY_CTX_free(context);
        key.reset(made, &EVP_PKEY_free);
        // Goes in as the room in the buffer and comes back as the bytes written; a raw Ed25519
        // public key has 32.
        size_t size = 32;
        publicKey.resize(32);
        EVP_PKEY_get_raw_public_key(made, reinterpret_cast<unsigned char *>(publicKey.data()), &size);
    }

    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(64, 0);
        size_t size = 64;
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // The digest stays null because Ed25519 does its own hashing and OpenSSL refuses a
        // separate one.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
        // Ed25519 signs in one call over the whole message; it has no update steps. The signature
        // is 64 bytes long.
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
    // The signature covers the exact bytes, so one added blank breaks it even though the JSON
    // means the same.
    EXPECT_FALSE(Updater::verify(key.publicKey, feed + ' ', key.sign(feed)));
    EXPECT_FALSE(Updater::verify(TestKey().publicKey, feed, key.sign(feed)));
    // A key of 31 bytes is refused as it is, not padded.
    EXPECT_FALSE(Updater::verify(key.publicKey.left(31), feed, key.sign(feed)));

    const auto release = Updater::parseFeed(feed);
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->version, QVersionNumber(9, 1, 0));
    EXPECT_FALSE(Updater::parseFeed(R"({"version":"9.1.0","page":"http://example.org/"})").has_value());
    EXPECT_FALSE(Updater::parseFeed(R"({"version":"9.1.0","page":"file:///bin/sh"})").has_value());
    EXPECT_FALSE(Updater::parseFeed("not json").has_value());

    // The key text has two lines: the raw public key in base64, then the feed's address, which
    // must be https.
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
    // Valid JSON without a usable version or page. The signed and the forged feed both serve it,
    // so the forged case also shows that the signature is judged before the content.
    const QByteArray unparsable = R"({"version":"soon"})";
    server.route("GET", u"/signed/feed.json"_qs, TestSupport::FakeReply::json(unparsable));
    // The signature is fetched from the feed's own path with .sig added, as base64 text.
    server.route("GET", u"/signed/feed.json.sig"_qs, TestSupport::FakeReply::text(key.sign(unparsable).toBase64()));
    server.route("GET", u"/forged/feed.json"_qs, TestSupport::FakeReply::json(unparsable));
    server.route(
        "GET", u"/forged/feed.json.sig"_qs, TestSupport::FakeReply::text(TestKey().sign(unparsable).toBase64()));
    quint16 closedPort = 0;
    {
        // Lets the system choose a free port and gives it up at the end of the block, so that
        // nothing answers there.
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
        // The key is built directly because parseKey would refuse these plain http addresses.
        Updater updater(Updater::Key { key.publicKey, c.feed });
        QSignalSpy checked(&updater, &Updater::checked);
        updater.checkForUpdates();
        // The wait sees only signals sent after it begins, so this relies on the check answering
        // later and not from within the call.
        ASSERT_TRUE(checked.wait(10000)) << qPrintable(c.feed.toString());
        EXPECT_FALSE(checked.first().at(0).value<std::optional<Updater::Release>>().has_value());
        // Compared as a prefix, since the download error goes on with the network's own reason.
        EXPECT_TRUE(checked.first().at(1).toString().startsWith(c.error))
            << qPrintable(checked.first().at(1).toString());
        QMessageBox *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // Checking visibility as well as the name keeps a box closed in an earlier round from
            // being taken for this one.
            if (widget->objectName() == u"updateFailure"_qs && widget->isVisible())
                shown = qobject_cast<QMessageBox *>(widget);
        }
        ASSERT_NE(shown, nullptr) << qPrintable(c.feed.toString());
        EXPECT_EQ(shown->informativeText(), checked.first().at(1).toString());
        shown->close();
        // Carries out pending deletions now, since the loop does not return to an event loop
        // between rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ShellTest : public UiTest
{
};

TEST_F(ShellTest, WithoutATrayTheWindowShowsAndCarriesTheTrayEntries)
{
    AppModel &m = sampleModel();
    int panels = 0;
    QRect anchor;
    Shell::Options options { nullptr, std::chrono::milliseconds(0) };
    options.showDashboardPanel = [&](QRect place) {
        ++panels;
        anchor = place;
    };
    Shell shell(&m, options);
    shell.start();
    EXPECT_EQ(shell.tray(), nullptr);
    EXPECT_TRUE(shell.window()->isVisible());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(shell.window()->applicationMenu()->menuAction()->isVisible());
    auto windowTitles = titles(*shell.window()->applicationMenu());
    ASSERT_FALSE(windowTitles.isEmpty());
    // Takes off the one entry that the window's menu has in addition; the remainder must equal the
    // tray menu.
    EXPECT_EQ(windowTitles.takeFirst(), QStringLiteral("Show Dashboard"));
    EXPECT_EQ(windowTitles, titles(*shell.trayMenu()));
    EXPECT_EQ(shell.trayMenu()->actions().size(), 6);

    // Without a tray the dashboard panel opens from the window's menu, under that menu's title.
    shell.window()->applicationMenu()->actions().at(0)->trigger();
    EXPECT_EQ(panels, 1);
    const QMenuBar *bar = shell.window()->menuBar();
    const QRect title = bar->actionGeometry(shell.window()->applicationMenu()->menuAction());
    const QPoint titleCentre = bar->mapToGlobal(title.center());
    // A made-up screen, so the result does not depend on the machine's display.
    const QRect screen(0, 0, 1600, 1000);
    // Far from the menu title: a panel placed by the pointer and not by the anchor would fail the
    // checks below.
    const QPoint pointerElsewhere(1500, 900);
    // However tall the panel would be, it stays under the menu bar and inside the screen.
    for (const int height : { 300, 2000 }) {
        // The panel gets the smaller of its wish and the room there is. A height of 2000 cannot
        // fit on a screen of 1000, so there the room decides.
        const int fits = std::min(height, PanelPlacement::room(anchor, pointerElsewhere, screen));
        const QRect panel = PanelPlacement::place(anchor, pointerElsewhere, QSize(420, fits), screen);
        EXPECT_GT(panel.top(), bar->mapToGlobal(QPoint(0, bar->height() - 1)).y()) << height;
        EXPECT_LE(panel.left(), titleCentre.x()) << height;
        EXPECT_GE(panel.right(), titleCentre.x()) << height;
        EXPECT_TRUE(screen.contains(panel)) << height;
    }

    const qsizetype before = github.searchCount();
    shell.trayMenu()->actions().at(0)->trigger(); // Refresh
    // Waiting for the end of refreshing alone would succeed before the refresh had begun, hence
    // the search count as well.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return github.searchCount() > before && !m.isRefreshing(); }));
    shell.window()->hide();
    shell.trayMenu()->actions().at(1)->trigger(); // Open Review Window
    EXPECT_EQ(world->windowPresented, 1);
}

}
