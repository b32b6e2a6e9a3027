/*
 * Tests the web view that renders descriptions: the heights it reports, where its links lead, what
 * its scripts may do and how it recovers from a failed page. All tests share one view and one fake
 * content network; SetUp puts back the altered files and a fresh link recorder, while the page
 * shown last carries over. Most tests load a page with show(), which needs a fragment different
 * from the current one, then look into it with evaluate() or click(). Both wait on the event loop,
 * because the engine answers from another process.
 */
#include "cdnfiles.h"
#include "fakehttpserver.h"
#include "markdownpage.h"
#include "markdownwebpage.h"
#include "markdownwebview.h"
#include "pageschemehandler.h"
#include "palette.h"
#include "taskrunner.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlScheme>

#include <gtest/gtest.h>

using TestSupport::FakeHttpServer;
using TestSupport::FakeReply;
using TestSupport::waitUntil;

namespace {

// Encodes a plain red picture of exactly the given size in memory, so a test knows how much room
// it takes in a page.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file loaded from another origin with a digest also needs the server's consent to be read.
// Without this header the engine would refuse it before comparing digests, and the digest tests
// would pass for the wrong reason.
FakeReply cdnFile(QByteArray body, QByteArray type)
{
    return FakeReply::text(std::move(body), 200, std::move(type)).withHeader("Access-Control-Allow-Origin", "*");
}

// One web view for the whole suite (starting the web engine is the slow part), on a content
// network on 127.0.0.1 that serves the pinned files, or altered copies of them.
class MarkdownWebViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The server runs and its address is in the environment before the view is made, so no
        // page can be built on another address.
        cdn = new FakeHttpServer;
        qputenv("NIMBREL_CDN_URL", cdn->url().toString().toUtf8());
        view = new MarkdownWebView;
        view->resize(600, 400);
        view->show();
    }

    static void TearDownTestSuite()
    {
        // The view goes before the server its pages load from, and the variable returns to the
        // closed port for whatever runs next in the process.
        delete view;
        view = nullptr;
        delete cdn;
        cdn = nullptr;
        qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
    }

    void SetUp() override
    {
        opened.clear();
        // Set again for each test, because the callback captures this fixture while the view is
        // shared by the suite.
        view->setOpenExternal([this](const QUrl &url) { opened.append(url); });
        // Undoes routes that an earlier test replaced, such as the real files.
        serveAltered();
    }

    static void serveReal(const CdnFiles::Files &files)
    {
        cdn->route("GET", MarkdownPage::stylesheetPath(), cdnFile(files.stylesheet, "text/css"));
        cdn->route("GET", MarkdownPage::mermaidPath(), cdnFile(files.mermaid, "application/javascript"));
    }

    // Files that do not match the pinned digests: a stylesheet that would hide everything and
    // a library that would take the page over.
    static void serveAltered()
    {
        cdn->route("GET", MarkdownPage::stylesheetPath(), cdnFile("article { display: none; }", "text/css"));
        cdn->route("GET", MarkdownPage::mermaidPath(),
            cdnFile("document.title = 'taken over'; window.mermaid = {};", "application/javascript"));
    }

    // Shows a fragment and waits for the page's first height report.
    static bool show(const QString &html)
    {
        // The load count has to rise by exactly one. Showing the fragment that is already on the
        // page loads nothing and makes this return false, which is why tests that call it in a
        // loop put a counter into the text.
        const int loads = view->loadCount();
        bool reported = false;
        // Connected before the fragment is set so that no report is missed, and disconnected
        // before returning because the lambda refers to a local variable.
        QMetaObject::Connection connection
            = QObject::connect(view, &MarkdownWebView::heightReported, [&reported] { reported = true; });
        view->setFragment(html);
        const bool ok = view->loadCount() == loads + 1 && waitUntil([&] { return reported; });
        QObject::disconnect(connection);
        return ok;
    }

    // Makes the asynchronous script call look synchronous. If no answer comes in time the result
    // is an invalid QVariant, which reads as 0, false or an empty string, so a check that expects
    // one of those cannot tell it from a real answer.
    static QVariant evaluate(const QString &script, quint32 world = QWebEngineScript::MainWorld)
    {
        std::optional<QVariant> result;
        view->page()->runJavaScript(script, world, [&result](const QVariant &value) { result = value; });
        waitUntil([&] { return result.has_value(); });
        return result.value_or(QVariant());
    }

    // Clicks the middle of an element with the mouse, as a user would (scripted clicks do not
    // count as the user's: the engine keeps them from opening windows and other programs).
    static void click(const QString &id)
    {
        // Scrolls the element into view first, then takes its middle in viewport coordinates: a
        // left edge of 10 and a width of 40 give x = 25.
        const QVariantList box = evaluate(QStringLiteral("(function () { var e = document.getElementById('") + id
            + QStringLiteral("'); e.scrollIntoView(); var r = e.getBoundingClientRect();"
                             " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
                                     .toList();
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_EQ(box.size(), 2);
        // The engine takes its input in a child widget, the focus proxy; mouse events sent to the
        // view itself would not reach the page.
        QWidget *surface = view->focusProxy();
        ASSERT_NE(surface, nullptr);
        const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Made and deleted once for the suite, and shared by every test in it.
    static inline FakeHttpServer *cdn = nullptr;
    static inline MarkdownWebView *view = nullptr;
    // The links handed to the outside during the current test, in the order they came.
    QList<QUrl> opened;
};

TEST_F(MarkdownWebViewTest, ReportsTheHeightOfATallPage)
{
    QString html;
    // Eighty paragraphs pass the 1500 pixels expected below as soon as each takes 19 with its
    // margins.
    for (int i = 0; i < 80; ++i)
        html += QStringLiteral("<p>Paragraph ") + QString::number(i) + QStringLiteral("</p>");
    ASSERT_TRUE(show(html));
    EXPECT_TRUE(waitUntil([] { return view->reportedHeight() > 1500; }));
    const double tall = view->reportedHeight();
    // A short page after a tall one must report a smaller height. The view is 400 high, so a value
    // below 100 also shows that the content is measured and not the window.
    ASSERT_TRUE(show(QStringLiteral("<p>One line</p>")));
    EXPECT_TRUE(waitUntil([&] { return view->reportedHeight() > 0 && view->reportedHeight() < 100; }));
    EXPECT_LT(view->reportedHeight(), tall);
    // Equal to its own ceiling, so the height is a whole number and no fraction of a line is cut
    // off.
    EXPECT_EQ(view->reportedHeight(), std::ceil(view->reportedHeight()));
}

TEST_F(MarkdownWebViewTest, ReportsTheHeightAgainWhenALateImageGrowsThePage)
{
    ASSERT_TRUE(show(QStringLiteral("<p>Before</p><img id=\"late\" alt=\"\"><p>After</p>")));
    const double before = view->reportedHeight();
    EXPECT_LT(before, 300);
    // The source is set only after the first report, so the page grows later without a new load.
    // The picture is 600 high; asking for 500 more leaves room for the line that the empty image
    // already took.
    evaluate(QStringLiteral("document.getElementById('late').src = 'data:image/png;base64,")
        + QString::fromLatin1(png(20, 600).toBase64()) + QStringLiteral("'"));
    EXPECT_TRUE(waitUntil([&] { return view->reportedHeight() >= before + 500; }));
}

TEST_F(MarkdownWebViewTest, LoadsAPageOncePerDistinctFragmentAndTheLibraryOnlyForDiagrams)
{
    // The server's record covers the whole suite, so the test compares with the count at its start
    // instead of expecting zero.
    const qsizetype libraryLoads = cdn->requests("GET", MarkdownPage::mermaidPath()).size();
    ASSERT_TRUE(show(QStringLiteral("<p>Same</p>")));
    EXPECT_EQ(cdn->requests("GET", MarkdownPage::mermaidPath()).size(), libraryLoads);
    const int loads = view->loadCount();
    // The same text again must not load; the different one after it must, and the count rises
    // within the call itself.
    view->setFragment(QStringLiteral("<p>Same</p>"));
    EXPECT_EQ(view->loadCount(), loads);
    view->setFragment(QStringLiteral("<p>Other</p>"));
    EXPECT_EQ(view->loadCount(), loads + 1);
}

TEST_F(MarkdownWebViewTest, FollowsAnchorsInThePageAndSendsOtherLinksOutside)
{
    // One link for each way out of a page. The last one hides cc, attach and bcc among the
    // permitted fields and writes BODY in capitals.
    QString html = QStringLiteral("<p><a id=\"anchor\" href=\"#end\">down</a> "
                                  "<a id=\"web\" href=\"https://example.com/page#part\">web</a> "
                                  "<a id=\"relative\" href=\"/acme/app/pull/3\">relative</a> "
                                  "<a id=\"mail\" href=\"mailto:someone@example.com\">mail</a> "
                                  "<a id=\"file\" href=\"file:///etc/passwd\">file</a> "
                                  "<a id=\"script\" href=\"javascript:document.title='ran'\">script</a> "
                                  "<a id=\"blank\" target=\"_blank\" href=\"https://example.com/new\">new</a> "
                                  "<a id=\"empty\" href=\"about:blank\">empty</a> "
                                  "<a id=\"attach\" href=\"mailto:a@example.com?cc=b@example.com&amp;subject=Hi%20there"
                                  "&amp;attach=/etc/passwd&amp;BODY=Line&amp;bcc=c@example.com\">attach</a></p>");
    // Pushes the anchor's target below the 400 pixels on show, so that following it has to scroll.
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("<p>filler</p>");
    html += QStringLiteral("<h2 id=\"end\">End</h2>");
    ASSERT_TRUE(show(html));
    // Two marks to find again at the end: a reload would lose the variable, and the script link
    // would change the title.
    evaluate(QStringLiteral("window.stillHere = 42; document.title = 'page'"));

    click(QStringLiteral("anchor"));
    EXPECT_TRUE(waitUntil([] { return evaluate(QStringLiteral("window.scrollY")).toDouble() > 0; }));
    click(QStringLiteral("web"));
    click(QStringLiteral("relative"));
    click(QStringLiteral("mail"));
    click(QStringLiteral("file"));
    click(QStringLiteral("script"));
    click(QStringLiteral("blank"));
    click(QStringLiteral("empty"));
    click(QStringLiteral("attach"));
    // Nine links are clicked and five may open. The anchor, the file, the script and the empty
    // page must add nothing, and since the mail link with the attachment is clicked last, an
    // earlier wrong one would already be in the list.
    ASSERT_TRUE(waitUntil([&] { return opened.size() >= 5; }));
    // A mail link reaches the mail program with its address, subject and body only.
    EXPECT_EQ(opened,
        (QList<QUrl> { QUrl(QStringLiteral("https://example.com/page#part")),
            QUrl(QStringLiteral("https://github.com/acme/app/pull/3")),
            QUrl(QStringLiteral("mailto:someone@example.com")), QUrl(QStringLiteral("https://example.com/new")),
            QUrl(QStringLiteral("mailto:a@example.com?subject=Hi%20there&body=Line")) }));
    // The page stayed, and the script link ran nothing.
    EXPECT_EQ(evaluate(QStringLiteral("window.stillHere")).toInt(), 42);
    EXPECT_EQ(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("page"));
}

TEST_F(MarkdownWebViewTest, OffersThePageNothingButTheHeight)
{
    ASSERT_TRUE(show(QStringLiteral("<p>Bridge</p>")));
    // These two names are what Qt's own web channel would put into a page.
    EXPECT_EQ(evaluate(QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(evaluate(QStringLiteral("typeof QWebChannel")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(evaluate(QStringLiteral("Object.keys(window.webkit.messageHandlers).join(',')")).toString(),
        QStringLiteral("height"));
    // Whatever the page posts, only a number reaches the view.
    bool reported = false;
    // Starts at a value that no report has, so the final check cannot pass without one.
    double last = -1;
    const QMetaObject::Connection connection
        = QObject::connect(view, &MarkdownWebView::heightReported, view, [&](double height) {
              reported = true;
              last = height;
          });
    // A text, an object and a negative number are posted ahead of 777, which must be the height
    // that the view ends up with.
    evaluate(QStringLiteral("window.webkit.messageHandlers.height.postMessage('tall');"
                            "window.webkit.messageHandlers.height.postMessage({height: 5});"
                            "window.webkit.messageHandlers.height.postMessage(-3);"
                            "window.webkit.messageHandlers.height.postMessage(777);"));
    EXPECT_TRUE(waitUntil([&] { return reported; }));
    QObject::disconnect(connection);
    EXPECT_EQ(last, 777);
}

// Relies on the altered files from SetUp. Each would leave a trace if it were accepted: the
// stylesheet hides the article and the library changes the title.
TEST_F(MarkdownWebViewTest, ShowsThePageWhenTheNetworkFilesFailTheirDigests)
{
    ASSERT_TRUE(show(QStringLiteral("<h1>Still here</h1><pre lang=\"mermaid\">graph TD; A--&gt;B</pre>")));
    EXPECT_TRUE(waitUntil([] { return view->reportedHeight() > 40; }));
    EXPECT_NE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("taken over"));
    // Without the library the diagram stays as its source text, so no drawing may be there.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('pre.mermaid svg').length")).toInt(), 0);
    // "block" is an article's normal display; "none" would mean that the altered stylesheet had
    // been applied.
    EXPECT_EQ(evaluate(QStringLiteral("getComputedStyle(document.querySelector('article')).display")).toString(),
        QStringLiteral("block"));
}

TEST_F(MarkdownWebViewTest, DrawsAMermaidDiagramWithTheRealLibrary)
{
    const std::optional<CdnFiles::Files> &files = CdnFiles::real();
    if (!files)
        GTEST_SKIP() << "the pinned npm files could not be had (no network and no NIMBREL_CDN_FILES)";
    // The digests are written as the integrity attribute has them: the algorithm's name, a dash
    // and the hash in base64. Checking them first makes a changed file show up here and not as a
    // diagram that never appears.
    EXPECT_EQ(QStringLiteral("sha384-")
            + QString::fromLatin1(QCryptographicHash::hash(files->mermaid, QCryptographicHash::Sha384).toBase64()),
        MarkdownPage::mermaidIntegrity());
    EXPECT_EQ(QStringLiteral("sha384-")
            + QString::fromLatin1(QCryptographicHash::hash(files->stylesheet, QCryptographicHash::Sha384).toBase64()),
        MarkdownPage::stylesheetIntegrity());
    // Replaces the altered files for this test only; the next SetUp brings them back.
    serveReal(*files);
    ASSERT_TRUE(show(QStringLiteral("<p>Flow</p><pre lang=\"mermaid\">graph TD; Start--&gt;Stop</pre>"
                                    "<section data-type=\"geojson\"><div data-plain=\"{}\"></div></section>")));
    // The library draws some time after the page has loaded, so the page is asked until the one
    // drawing is there.
    EXPECT_TRUE(waitUntil(
        [] { return evaluate(QStringLiteral("document.querySelectorAll('pre.mermaid svg').length")).toInt() == 1; }));
    // The geojson section is not drawn: its plain source, here "{}", appears in a block without
    // the mermaid class.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('pre:not(.mermaid)')[0].textContent")).toString(),
        QStringLiteral("{}"));
}

TEST_F(MarkdownWebViewTest, ShowsAPageLargerThanTwoMegabytes)
{
    QString html;
    const QString paragraph = QStringLiteral("<p>") + QString(200, QLatin1Char('x')) + QStringLiteral("</p>");
    // Each paragraph is 207 characters, so about 12,860 of them pass 2600 * 1024 = 2,662,400. That
    // is beyond the 2 MB that the engine accepts as content set directly.
    while (html.size() < 2600 * 1024)
        html += paragraph;
    html += QStringLiteral("<p><a id=\"web\" href=\"https://example.com/\">web</a></p>");
    ASSERT_TRUE(show(html));
    // The first height comes while the engine still parses the page: the link at its end is
    // there only once the whole document is.
    ASSERT_TRUE(waitUntil([] { return evaluate(QStringLiteral("document.getElementById('web') !== null")).toBool(); }));
    EXPECT_TRUE(waitUntil([] { return view->reportedHeight() > 10000; }));
    // A working link at the very end shows that a page of this size arrived whole and still
    // follows the link rules.
    click(QStringLiteral("web"));
    EXPECT_TRUE(waitUntil([&] { return opened.size() == 1; }));
}

}

namespace {

// Pages that ask to go elsewhere on their own, small and (over 2 MB) served from our own
// address: a refresh to a stranger's page or a local file is refused and the page stays; the
// engine goes to an empty page without asking, so a page that does so fails (its text shows
// plainly) and the next page shows again. (A large page's refresh to a local file the engine
// refuses itself: its address has no local access.)
TEST_F(MarkdownWebViewTest, GoesNowhereThePageAsksToGo)
{
    // A real file with a title of its own, so the refresh to it has something that could be
    // loaded.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile secret(dir.filePath(QStringLiteral("secret.html")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("<title>secret</title><p>secret</p>");
    secret.close();
    // On the fake server, so that the check after the loop can see whether any of the cases
    // fetched it.
    cdn->route("GET", QStringLiteral("/stranger"),
        FakeReply::text("<title>stranger</title><script>document.title = 'ran'</script>", 200, "text/html"));
    QString filler;
    const QString paragraph = QStringLiteral("<p>") + QString(200, QLatin1Char('x')) + QStringLiteral("</p>");
    while (filler.size() < 2600 * 1024)
        filler += paragraph;
    const QUrl stranger = cdn->url().resolved(QUrl(QStringLiteral("/stranger")));
    const QUrl file = QUrl::fromLocalFile(secret.fileName());
    const QUrl blank(QStringLiteral("about:blank"));
    struct Case
    {
        QUrl target;
        // Adds the filler, which takes the page over 2 MB and so onto the other way of loading.
        bool large;
        // True when the refresh is refused and the page remains; false when the page is expected
        // to fail instead.
        bool stays;
    };
    const QList<Case> cases { { stranger, false, true }, { stranger, true, true }, { file, false, true },
        { blank, false, false }, { blank, true, false } };
    int next = 0;
    for (const Case &hostile : cases) {
        SCOPED_TRACE(hostile.target.toString().toStdString() + (hostile.large ? " large" : " small"));
        auto *page = qobject_cast<MarkdownWebPage *>(view->page());
        ASSERT_NE(page, nullptr);
        QList<QUrl> refused;
        const QMetaObject::Connection connection = QObject::connect(
            page, &MarkdownWebPage::navigationRefused, view, [&](const QUrl &url) { refused.append(url); });
        // The counter makes the text differ in every case, because a fragment equal to the current
        // one would not be loaded.
        const QString html = QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=") + hostile.target.toString()
            + QStringLiteral("\"><p id=\"own\">own ") + QString::number(++next) + QStringLiteral("</p>")
            + (hostile.large ? filler : QString());
        if (hostile.stays) {
            ASSERT_TRUE(show(html));
            EXPECT_TRUE(waitUntil([&] { return refused.contains(hostile.target); }, 20000));
            // Set and read back in two separate calls, so the document must still be the same one
            // in between.
            evaluate(QStringLiteral("window.stillHere = 42"));
            EXPECT_EQ(evaluate(QStringLiteral("window.stillHere")).toInt(), 42);
            EXPECT_TRUE(evaluate(QStringLiteral("document.getElementById('own').textContent"))
                            .toString()
                            .startsWith(QStringLiteral("own")));
            EXPECT_FALSE(view->hasFailed());
        } else {
            // Set directly and not through show(), because a page that leaves need not report a
            // height first.
            view->setFragment(html);
            EXPECT_TRUE(waitUntil([] { return view->hasFailed(); }, 20000));
            // The next page has to load and report as usual, which clears the failure and leaves
            // the shared view ready for the next case.
            ASSERT_TRUE(show(QStringLiteral("<p>Next ") + QString::number(next) + QStringLiteral("</p>")));
            EXPECT_FALSE(view->hasFailed());
        }
        // The lambda refers to this round's list, which ends with the round.
        QObject::disconnect(connection);
    }
    EXPECT_TRUE(cdn->requests("GET", QStringLiteral("/stranger")).isEmpty());
}

// Only the pinned library, at its own address and with its pinned digest, may run: not
// another file of the network, nor the library's address without the digest or with another.
TEST_F(MarkdownWebViewTest, RunsNoScriptOfTheNetworkButThePinnedLibrary)
{
    // Each script, if it ran, would leave its name in window.ran, so one check at the end covers
    // them all.
    cdn->route("GET", QStringLiteral("/npm/other@1.0.0/index.js"),
        cdnFile("window.ran = (window.ran || '') + 'other;'", "application/javascript"));
    cdn->route("GET", MarkdownPage::mermaidPath(),
        cdnFile("window.ran = (window.ran || '') + 'library;'", "application/javascript"));
    const QString library = cdn->url().toString(QUrl::StripTrailingSlash) + MarkdownPage::mermaidPath();
    // This is the correct digest of the altered library as served here. The integrity check alone
    // would let it run, so it must be the page's own policy, which knows only the pinned digest,
    // that stops it.
    const QString altered = QStringLiteral("sha384-")
        + QString::fromLatin1(
            QCryptographicHash::hash("window.ran = (window.ran || '') + 'library;'", QCryptographicHash::Sha384)
                .toBase64());
    // Four attempts in one page: another file, the library without a digest, the library with a
    // digest that is not the pinned one, and a script written into the page.
    ASSERT_TRUE(show(QStringLiteral("<p>Scripts</p><script src=\"") + cdn->url().toString(QUrl::StripTrailingSlash)
        + QStringLiteral("/npm/other@1.0.0/index.js\"></script><script src=\"") + library
        + QStringLiteral("\"></script><script src=\"") + library + QStringLiteral("\" integrity=\"") + altered
        + QStringLiteral("\" crossorigin=\"anonymous\"></script><script>window.ran = 'inline;'</script>")));
    EXPECT_EQ(evaluate(QStringLiteral("typeof window.ran")).toString(), QStringLiteral("undefined"));
    // The other file is not merely kept from running; it is not even requested.
    EXPECT_TRUE(cdn->requests("GET", QStringLiteral("/npm/other@1.0.0/index.js")).isEmpty());
}

// The address pages over 2 MB come from grants them nothing of the machine's files.
TEST_F(MarkdownWebViewTest, ServesLargePagesFromAnAddressWithoutLocalAccess)
{
    // The flag is checked on the registered scheme, and the rest of the test tries the effect with
    // a real local picture.
    EXPECT_FALSE(QWebEngineUrlScheme::schemeByName(PageSchemeHandler::scheme()).flags()
        & QWebEngineUrlScheme::LocalAccessAllowed);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("local.png"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png(4, 4));
    file.close();
    // The profile hands its handler out as const, while adding a page changes it.
    auto *handler = qobject_cast<PageSchemeHandler *>(const_cast<QWebEngineUrlSchemeHandler *>(
        MarkdownWebView::profile()->urlSchemeHandler(PageSchemeHandler::scheme())));
    ASSERT_NE(handler, nullptr);
    // A bare page of the scheme, without the description page's policy or navigation rules.
    const QUrl address = handler->add(QByteArrayLiteral("<img src=\"") + QUrl::fromLocalFile(image).toEncoded()
        + QByteArrayLiteral("\" onload=\"document.title = 'loaded'\" onerror=\"document.title = 'refused'\">"));
    QWebEnginePage bare(MarkdownWebView::profile());
    bare.load(address);
    // The title can be empty or the address itself until the picture has loaded or failed, so both
    // are waited out.
    EXPECT_TRUE(waitUntil([&] { return !bare.title().isEmpty() && bare.title() != address.toString(); }, 20000));
    EXPECT_EQ(bare.title(), QStringLiteral("refused"));
    // Dropped only now, after the page has been loaded from it.
    handler->drop(address);
}

// A page whose render process ends (deep nesting of tables kills it), or that reports no
// height within its bound, fails; the same text is not tried again, and the next page shows.
TEST_F(MarkdownWebViewTest, FailsAPageThatEndsItsRendererOrReportsNoHeightAndShowsTheNext)
{
    struct Case
    {
        const char *name;
        QString html;
        // How long the view waits for the page's first height before it calls the page failed.
        std::chrono::milliseconds bound;
    };
    const QList<Case> cases {
        { "nested tables", QStringLiteral("<table><tr><td>").repeated(2000) + QStringLiteral("deep"),
            std::chrono::milliseconds(15000) },
        // No page reports its height within a millisecond of being set.
        { "no height in time", QStringLiteral("<p>Slow</p>"), std::chrono::milliseconds(1) },
    };
    int next = 0;
    for (const Case &hostile : cases) {
        SCOPED_TRACE(hostile.name);
        bool failed = false;
        const QMetaObject::Connection connection
            = QObject::connect(view, &MarkdownWebView::failed, view, [&failed] { failed = true; });
        // Set before the fragment, so that it holds for this load.
        view->setHeightBound(hostile.bound);
        view->setFragment(hostile.html);
        // The wait is longer than either bound, which leaves time for the render process to end or
        // the bound to pass.
        EXPECT_TRUE(waitUntil([&] { return failed; }, 60000));
        QObject::disconnect(connection);
        EXPECT_TRUE(view->hasFailed());
        // Setting the failed text again must leave the load count alone; otherwise a page that
        // ends its renderer could do so over and over.
        const int loads = view->loadCount();
        view->setFragment(hostile.html);
        EXPECT_EQ(view->loadCount(), loads);

        // Back to a generous bound: with one millisecond the next page would fail too, and the
        // view is shared with later tests.
        view->setHeightBound(std::chrono::milliseconds(15000));
        ASSERT_TRUE(show(QStringLiteral("<p>Next ") + QString::number(++next) + QStringLiteral("</p>")));
        EXPECT_FALSE(view->hasFailed());
        EXPECT_GT(view->reportedHeight(), 0);
    }
}

TEST_F(MarkdownWebViewTest, KeepsTheTextReadableWhenTheEngineAndTheApplicationDisagreeOnDarkness)
{
    ASSERT_TRUE(show(QStringLiteral("<p>Appearance</p>")));
    // The engine's colour scheme depends on the machine, so it is asked for, and the palettes are
    // then chosen to disagree with it first and agree with it second.
    const bool engineDark = evaluate(QStringLiteral("matchMedia('(prefers-color-scheme: dark)').matches")).toBool();
    view->setPalette(engineDark ? Palette::light() : Palette::dark());
    // On disagreement the page paints an opaque background, alpha 255, so its text does not lie on
    // the application's colour. Once they agree the background is fully transparent again, alpha
    // 0.
    EXPECT_TRUE(waitUntil([] { return view->page()->backgroundColor().alpha() == 255; }));
    view->setPalette(engineDark ? Palette::dark() : Palette::light());
    EXPECT_EQ(view->page()->backgroundColor().alpha(), 0);
    // Gives the shared view its default palette back for the tests that follow.
    view->setPalette(QPalette());
}

}
