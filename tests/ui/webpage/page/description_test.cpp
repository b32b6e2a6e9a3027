/*
 * Drives the description section through its states: collapsed, expanded, edited, previewed, saved
 * and failed. Each test sets the fake GitHub's answers, builds a section on the running model and
 * then waits on the model, the section or the web page, since replies and page loads arrive
 * through the event loop. The texts and HTML of M and N differ, so a check can tell whose
 * description is shown or was written.
 */
#include "actionstatus.h"
#include "elidedlabel.h"
#include "markdownwebpage.h"
#include "markdownwebview.h"
#include "prdescriptionview.h"
#include "uitest.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineScript>

using TestSupport::FakeReply;
using TestSupport::waitUntil;

// The user's M and N with descriptions; the page's network files come from nowhere (a closed
// port), so the page shows GitHub's HTML with the inline rules only.
class DescriptionTest : public UiTest
{
protected:
    void SetUp() override
    {
        qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
        m.body = QStringLiteral("## Faster parsing\n\nDetails.");
        n.body = QStringLiteral("Second");
        // The dashboard and both rendered bodies are in place before the model starts, so its
        // first requests already find them.
        github.setDashboard(QStringLiteral("me"), { m, n }, {});
        github.serveBody(m.id, QStringLiteral("<h2>Faster parsing</h2><p>Details.</p>"));
        github.serveBody(n.id, QStringLiteral("<p>Second</p>"));
        startedModel();
    }

    void TearDown() override { qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9"); }

    // The caller owns the section, which works on the fixture's model. As a local of the test it
    // is destroyed before the model.
    std::unique_ptr<PRDescriptionView> section(const QString &id)
    {
        const PullRequest shown = pr(id);
        auto view = std::make_unique<PRDescriptionView>(model.get(), shown, model->detail(shown));
        view->resize(700, 500);
        view->show();
        return view;
    }

    // Made before SetUp runs, so that tests can use their ids, bodies and pull paths when they
    // prepare answers.
    FakePR m = minePR(QStringLiteral("M"), 1);
    FakePR n = minePR(QStringLiteral("N"), 2);
};

TEST_F(DescriptionTest, ShowsTheSummaryCollapsedAndThePageExpandedWithinItsHeight)
{
    const auto view = section(QStringLiteral("M"));
    // The summary is the heading's text without its marks: "## Faster parsing" gives "Faster
    // parsing".
    EXPECT_EQ(
        view->findChild<ElidedLabel *>(QStringLiteral("descriptionSummary"))->text(), QStringLiteral("Faster parsing"));
    ASSERT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("M")))->descriptionHTML().has_value(); }));
    view->setMaxHeight(160);
    view->setExpanded(true);
    ASSERT_TRUE(waitUntil([&] { return MarkdownWebView::of(view->renderedView())->reportedHeight() > 0; }));
    EXPECT_EQ(MarkdownWebView::of(view->renderedView())->fragment(),
        QStringLiteral("<h2>Faster parsing</h2><p>Details.</p>"));
    // The section rounds the reported height up and keeps it between 24 and the limit: with a
    // limit of 160, a report of 91.2 gives 92, 10 gives 24 and 300 gives 160.
    EXPECT_EQ(view->renderedHeight(),
        std::min(160, std::max(24, int(std::ceil(MarkdownWebView::of(view->renderedView())->reportedHeight())))));
    // A lower limit takes effect at once on both the section and the web view, without waiting for
    // the page to report again.
    view->setMaxHeight(30);
    EXPECT_EQ(view->renderedHeight(), 30);
    EXPECT_EQ(MarkdownWebView::of(view->renderedView())->height(), 30);
}

// The web engine starts only for a page that shows: a collapsed section, or an edit not
// previewed, makes no web view.
TEST_F(DescriptionTest, MakesNoWebViewBeforeAPageShows)
{
    const auto view = section(QStringLiteral("M"));
    ASSERT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("M")))->descriptionHTML().has_value(); }));
    // Lets queued work run first, so that a web view made late would be caught by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->findChildren<QWebEngineView *>().isEmpty());
    view->startEditing();
    view->setDraftText(QStringLiteral("*new*"));
    EXPECT_TRUE(view->findChildren<QWebEngineView *>().isEmpty());
    // Starting the edit expanded the section, and cancelling leaves the rendered description on
    // show, so this is the point where the one web view appears.
    view->cancelEditing();
    EXPECT_EQ(view->findChildren<QWebEngineView *>().size(), 1);
    const auto *page = view->findChild<MarkdownWebView *>(QStringLiteral("renderedDescription"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->fragment(), QStringLiteral("<h2>Faster parsing</h2><p>Details.</p>"));
}

TEST_F(DescriptionTest, EditsPreviewsAndSaves)
{
    // The PATCH reply is an empty object, so the new body checked at the end cannot have been read
    // from it.
    github.answer("POST", QStringLiteral("/markdown"), FakeReply::text("<p><em>new</em></p>", 200, "text/html"));
    github.answer("PATCH", FakeGitHub::pullPath(m), FakeReply::json(QByteArray("{}")));
    const auto view = section(QStringLiteral("M"));
    view->startEditing();
    EXPECT_TRUE(view->isExpanded());
    // Saving is offered only while the draft differs from the description: unchanged text disables
    // it, "*new*" enables it, and typing the old text back disables it again.
    EXPECT_FALSE(view->saveButton()->isEnabled());
    view->setDraftText(QStringLiteral("*new*"));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    view->setDraftText(m.body);
    EXPECT_FALSE(view->saveButton()->isEnabled());
    view->setDraftText(QStringLiteral("*new*"));

    view->setPreviewing(true);
    ASSERT_TRUE(waitUntil(
        [&] { return MarkdownWebView::of(view->previewView())->fragment() == QStringLiteral("<p><em>new</em></p>"); }));
    // The preview sends the unsaved draft to be rendered, not the stored body.
    EXPECT_EQ(githubServer.requests("POST", QStringLiteral("/markdown")).first().json().value(u"text").toString(),
        QStringLiteral("*new*"));
    view->setPreviewing(false);

    // The rendered body is exchanged before the save, so that the model finds the new HTML when it
    // asks again afterwards.
    github.serveBody(m.id, QStringLiteral("<p><em>new</em></p>"));
    QTest::keyClick(
        view->findChild<QPlainTextEdit *>(QStringLiteral("descriptionText")), Qt::Key_Return, Qt::ControlModifier);
    // Read before the event loop runs again, while the reply cannot have been handled yet.
    EXPECT_TRUE(view->status()->busy());
    ASSERT_TRUE(waitUntil([&] { return !view->isEditing(); }));
    EXPECT_EQ(githubServer.requests("PATCH", FakeGitHub::pullPath(m)).first().json().value(u"body").toString(),
        QStringLiteral("*new*"));
    EXPECT_EQ(pr(QStringLiteral("M")).body, QStringLiteral("*new*"));
    EXPECT_EQ(model->detail(pr(QStringLiteral("M")))->descriptionHTML(), QStringLiteral("<p><em>new</em></p>"));
}

TEST_F(DescriptionTest, AFailedPreviewOrSaveShowsTheMessageAndKeepsTheDraft)
{
    // The two failures have different codes and messages, so the error checked after the save
    // cannot be the one left by the preview.
    github.fail("POST", QStringLiteral("/markdown"), 500, "Server Error");
    github.fail("PATCH", FakeGitHub::pullPath(m), 422, "Invalid");
    const auto view = section(QStringLiteral("M"));
    view->startEditing();
    view->setDraftText(QStringLiteral("changed"));
    view->setPreviewing(true);
    ASSERT_TRUE(waitUntil([&] { return view->status()->error().has_value(); }));
    EXPECT_EQ(*view->status()->error(), QStringLiteral("GitHub returned 500: Server Error"));
    view->setPreviewing(false);
    view->save();
    ASSERT_TRUE(waitUntil([&] { return !view->status()->busy(); }));
    EXPECT_EQ(*view->status()->error(), QStringLiteral("GitHub returned 422: Invalid"));
    EXPECT_EQ(view->draft(), QStringLiteral("changed"));
    // A refused save leaves the model's copy of the description as it was.
    EXPECT_EQ(pr(QStringLiteral("M")).body, m.body);
    // Escape pressed on the section itself, not in the text field, drops the edit.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->isEditing());
}

TEST_F(DescriptionTest, AnEditBelongsToThePullRequestItWasStartedOn)
{
    // The reply for M is held until releaseHeld(), which leaves time to switch the section to N
    // while the save is under way.
    github.answer("PATCH", FakeGitHub::pullPath(m), FakeReply::json(QByteArray("{}")).hold());
    github.answer("PATCH", FakeGitHub::pullPath(n), FakeReply::json(QByteArray("{}")));
    const auto view = section(QStringLiteral("M"));
    view->startEditing();
    view->setDraftText(QStringLiteral("for M"));

    // Another pull request drops an unsaved edit.
    view->setPullRequest(pr(QStringLiteral("N")), model->detail(pr(QStringLiteral("N"))));
    EXPECT_FALSE(view->isEditing());
    EXPECT_FALSE(view->isExpanded());
    view->setPullRequest(pr(QStringLiteral("M")), model->detail(pr(QStringLiteral("M"))));
    EXPECT_FALSE(view->isEditing());

    // A save on its way still goes to the pull request it was started on.
    view->startEditing();
    view->setDraftText(QStringLiteral("for M"));
    view->save();
    // Waits until the request has reached the server, so the switch happens during the save and
    // not before it.
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    view->setPullRequest(pr(QStringLiteral("N")), model->detail(pr(QStringLiteral("N"))));
    githubServer.releaseHeld();
    // The section shows N by now, yet the reply must change M in the model; N keeps "Second" and
    // gets no PATCH at all.
    ASSERT_TRUE(waitUntil([&] { return pr(QStringLiteral("M")).body == QStringLiteral("for M"); }));
    EXPECT_EQ(pr(QStringLiteral("N")).body, QStringLiteral("Second"));
    EXPECT_TRUE(githubServer.requests("PATCH", FakeGitHub::pullPath(n)).isEmpty());
    EXPECT_FALSE(view->isEditing());
}

// A description that asks the page to go to a stranger's page stays as it is, and the
// stranger's page is never fetched.
TEST_F(DescriptionTest, ADescriptionThatAsksToGoElsewhereStays)
{
    // The stranger's address is on the fake server, where any fetch of it would be recorded.
    const QUrl stranger = githubServer.url().resolved(QUrl(QStringLiteral("/stranger")));
    github.serveBody(m.id,
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=") + stranger.toString()
            + QStringLiteral("\"><p id=\"own\">Details.</p>"));
    const auto view = section(QStringLiteral("M"));
    ASSERT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("M")))->descriptionHTML().has_value(); }));
    QList<QUrl> refused;
    // The listener is connected before the section expands, so that a refusal during the first
    // load is not missed.
    QObject::connect(qobject_cast<MarkdownWebPage *>(MarkdownWebView::of(view->renderedView())->page()),
        &MarkdownWebPage::navigationRefused, view.get(), [&](const QUrl &url) { refused.append(url); });
    view->setExpanded(true);
    ASSERT_TRUE(waitUntil([&] { return refused.contains(stranger); }, 20000));
    EXPECT_TRUE(githubServer.requests("GET", QStringLiteral("/stranger")).isEmpty());
    // The script's answer comes later through a callback, so an optional tells "no answer yet"
    // from an empty one. The script runs in a world of its own, apart from the page's globals.
    std::optional<QVariant> own;
    MarkdownWebView::of(view->renderedView())
        ->page()
        ->runJavaScript(QStringLiteral("document.getElementById('own').textContent"),
            QWebEngineScript::ApplicationWorld, [&](const QVariant &value) { own = value; });
    ASSERT_TRUE(waitUntil([&] { return own.has_value(); }));
    EXPECT_EQ(own->toString(), QStringLiteral("Details."));
    EXPECT_FALSE(view->showsPlainText());
}

// A description whose page kills its render process shows its text plainly with a note; the
// next pull request's page shows again.
TEST_F(DescriptionTest, ADescriptionWhosePageFailsShowsItsTextAndTheNextPageShows)
{
    // Two thousand tables inside one another, none closed, are what ends the render process.
    github.serveBody(m.id, QStringLiteral("<table><tr><td>").repeated(2000) + QStringLiteral("deep"));
    const auto view = section(QStringLiteral("M"));
    ASSERT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("M")))->descriptionHTML().has_value(); }));
    view->setExpanded(true);
    ASSERT_TRUE(waitUntil([&] { return view->showsPlainText(); }, 60000));
    EXPECT_EQ(view->findChild<QPlainTextEdit *>(QStringLiteral("plainDescriptionText"))->toPlainText(), m.body);
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("plainDescriptionNote"))->isVisible());

    view->setPullRequest(pr(QStringLiteral("N")), model->detail(pr(QStringLiteral("N"))));
    ASSERT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("N")))->descriptionHTML().has_value(); }));
    // Switching to another pull request collapses the section, so it has to be expanded again.
    view->setExpanded(true);
    // Checked before the new page has loaded: the plain text belongs to the failed page and is
    // gone as soon as the next one is asked for.
    EXPECT_FALSE(view->showsPlainText());
    EXPECT_TRUE(waitUntil([&] { return MarkdownWebView::of(view->renderedView())->reportedHeight() > 0; }, 20000));
    EXPECT_EQ(MarkdownWebView::of(view->renderedView())->fragment(), QStringLiteral("<p>Second</p>"));
    EXPECT_FALSE(view->showsPlainText());
}

// Whatever height the page claims, the section shows it within its limit.
TEST_F(DescriptionTest, AHugeReportedHeightIsShownAtTheLimit)
{
    const auto view = section(QStringLiteral("M"));
    ASSERT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("M")))->descriptionHTML().has_value(); }));
    view->setMaxHeight(400);
    view->setExpanded(true);
    // The page's own first report comes before the made-up ones, so the section already has a real
    // height when they arrive.
    ASSERT_TRUE(waitUntil([&] { return MarkdownWebView::of(view->renderedView())->reportedHeight() > 0; }, 20000));
    // The height as shown when each report arrived (the section takes it first).
    QHash<double, std::pair<int, int>> shown;
    // Keyed by the reported height, so a genuine report arriving in between is stored under its
    // own key and does not replace a value under test.
    QObject::connect(
        MarkdownWebView::of(view->renderedView()), &MarkdownWebView::heightReported, view.get(), [&](double height) {
            shown.insert(height, { view->renderedHeight(), MarkdownWebView::of(view->renderedView())->height() });
        });
    // The first value is 2 to the power of 31, one more than a 32-bit int holds, and the last is
    // close to the largest double. Converting any of them to int before applying the limit would
    // overflow.
    for (const QString &height :
        { QStringLiteral("2147483648"), QStringLiteral("3e9"), QStringLiteral("1e10"), QStringLiteral("1e308") }) {
        SCOPED_TRACE(height.toStdString());
        // Posts through the page's own height handler in the main world, as a script in the page
        // could.
        MarkdownWebView::of(view->renderedView())
            ->page()
            ->runJavaScript(
                QStringLiteral("window.webkit.messageHandlers.height.postMessage(") + height + QStringLiteral(")"),
                QWebEngineScript::MainWorld);
        ASSERT_TRUE(waitUntil([&] { return shown.contains(height.toDouble()); }));
        EXPECT_EQ(shown.value(height.toDouble()), std::make_pair(400, 400));
    }
}
