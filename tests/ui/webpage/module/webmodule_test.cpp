/*
 * Checks that the web engine's library enters the process with the first expanded description and
 * not earlier. The library is looked for twice in one process, before and after the section
 * expands, so nothing else in the run may have loaded it already.
 */
#include "markdownpageview.h"
#include "prdescriptionview.h"
#include "uitest.h"

#include <dlfcn.h>

using TestSupport::waitUntil;

namespace {

// Whether the web engine's library is in the process.
bool engineLoaded()
{
    // RTLD_NOLOAD gives a handle only when the library is already loaded, so asking does not load
    // it. A handle counts as a reference, which dlclose gives back.
    void *engine = dlopen("libQt6WebEngineCore.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (engine)
        dlclose(engine);
    return engine != nullptr;
}

}

class WebModuleTest : public UiTest
{
};

TEST_F(WebModuleTest, TheEngineLoadsWithTheFirstExpandedDescription)
{
    qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
    FakePR mine = minePR(QStringLiteral("M"), 1);
    mine.body = QStringLiteral("## Faster parsing\n\nDetails.");
    github.setDashboard(QStringLiteral("me"), { mine }, {});
    github.serveBody(mine.id, QStringLiteral("<h2>Faster parsing</h2><p>Details.</p>"));
    startedModel();
    const PullRequest shown = pr(mine.id);
    PRDescriptionView view(model.get(), shown, model->detail(shown));
    view.resize(700, 500);
    view.show();
    // The HTML has arrived by now, so the check that follows shows that having content alone does
    // not start the engine.
    ASSERT_TRUE(waitUntil([&] { return model->detail(shown)->descriptionHTML().has_value(); }));
    EXPECT_FALSE(engineLoaded());

    view.setMaxHeight(400);
    view.setExpanded(true);
    MarkdownPageView *page = view.renderedView();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(engineLoaded());
    EXPECT_TRUE(page->widget()->inherits("QWebEngineView"));
    EXPECT_EQ(page->fragment(), QStringLiteral("<h2>Faster parsing</h2><p>Details.</p>"));
    // The page reports its content's height, and the section takes it.
    EXPECT_TRUE(waitUntil([&] { return view.renderedHeight() > 24; }, TestSupport::hangBoundMs));
    EXPECT_FALSE(view.showsPlainText());
}
