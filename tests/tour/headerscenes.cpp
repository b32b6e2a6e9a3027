/*
 * Builds tour scenes of a pull request's header, the popovers that go with it, the agent's run
 * banners and the description section. Each scene gives a name, a size and a function that puts
 * the TourWorld in the wanted state, builds views over its model and returns them on a Stage.
 * Replies, reviewer groups and settings are put in place before the views that read them are
 * built. The scenes with an expanded description add a second function that tells when the view is
 * fit to picture.
 */
#include "agentrunbanner.h"
#include "checkspopover.h"
#include "markdownwebview.h"
#include "mergepopover.h"
#include "mergetoolbarbutton.h"
#include "prdescriptionview.h"
#include "prheaderview.h"
#include "reviewersbutton.h"
#include "reviewerspopover.h"
#include "reviewtoolbarbutton.h"
#include "submitreviewpopover.h"
#include "tour.h"

#include <QVBoxLayout>

namespace {

// A window-coloured stage holding one view at the top, and optionally a popover's panel laid
// in below it as the user would see it open.
class Stage : public QWidget
{
public:
    explicit Stage(QWidget *top = nullptr)
    {
        setAutoFillBackground(true);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        if (top)
            m_layout->addWidget(top);
    }

    void addPanel(QWidget *panel)
    {
        // Clears whatever window type and hints the popover has set for itself, so that it is laid
        // out as an ordinary child of the stage and not as a window of its own.
        panel->setWindowFlags(Qt::Widget);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(20, 8, 20, 8);
        row->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
        m_layout->addLayout(row);
    }

    // The stretch takes up the height left over, which holds the content at the top. Call this
    // last, as a panel added later would land below the gap.
    void finish() { m_layout->addStretch(1); }

private:
    QVBoxLayout *m_layout;
};

PRHeaderView *header(TourWorld &w, const QString &id)
{
    AppModel &model = w.sampleModel();
    const PullRequest pr = w.pr(id);
    return new PRHeaderView(&model, pr, model.detail(pr));
}

QWidget *headerScene(TourWorld &w, const QString &id)
{
    auto *stage = new Stage(header(w, id));
    stage->finish();
    return stage;
}

// Points the variable at the loopback interface unless the environment already gives it a value;
// one set to an empty string counts as unset. The change holds for the whole process, so scenes
// built later see it too.
void offlinePage()
{
    if (qEnvironmentVariableIsEmpty("NIMBREL_CDN_URL"))
        qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
}

// The ampersand in the code sample is written as an entity because this is HTML; the description
// scenes use this body unless they pass another.
const QString descriptionHTML = QStringLiteral(
    "<h2>Why</h2><p>Parsing a <strong>large patch</strong> held the whole text in memory. This change reads it "
    "as it arrives and hands each file on as soon as it is complete.</p><ul><li>Streams the hunks</li><li>Keeps "
    "the word ranges</li></ul><pre><code>for (const DiffFile &amp;file : parser.files())\n    show(file);</code></pre>"
    "<p>Fixes <a href=\"https://example.com/ENG-412\">ENG-412</a>.</p>");

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("header-review-failing-checks"), QSize(900, 190),
    [](TourWorld &w) -> QWidget * { return headerScene(w, QStringLiteral("PR_r2")); } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("header-own-stack"), QSize(900, 240),
    [](TourWorld &w) -> QWidget * { return headerScene(w, QStringLiteral("PR_m6")); } });

// The sample model, then a dashboard of the viewer's own `prs` in its place.
AppModel &modelWith(TourWorld &w, const QList<FakePR> &prs)
{
    // The new dashboard reaches the model only by way of a refresh, so it is set on the fake
    // GitHub first and the refresh is run before the model is handed back.
    AppModel &model = w.sampleModel();
    w.github.setDashboard(QStringLiteral("me"), prs, {});
    TestSupport::runTask(model.refresh());
    return model;
}

FakePR brokenPR()
{
    FakePR broken = minePR(QStringLiteral("M"), 4412);
    broken.title = QStringLiteral("Überarbeite die Gruppen-Einstellungen — 設定画面の改善 and keep the old reviewer "
                                  "groups readable while they are migrated");
    broken.headRef = QStringLiteral("renée/a-very-long-branch-name-that-goes-on-and-on-1");
    broken.mergeable = QStringLiteral("CONFLICTING");
    broken.checksState = QStringLiteral("FAILURE");
    // The overall state and the list of runs are separate fields, so they have to be kept in step
    // by hand: one failed run goes with the FAILURE above.
    broken.checkRuns = { { QStringLiteral("test (linux)"), QStringLiteral("FAILURE") } };
    broken.body = QStringLiteral("Thread: https://ampcode.com/threads/T-5f0c2a9e-1b7d-4c3e-9a8f-2d6e1c0b7a55");
    broken.additions = 0;
    broken.deletions = 3;
    broken.changedFiles = 1;
    broken.reviewers = {};
    return broken;
}

NIMBREL_TOUR_SCENE(
    TourScene { QStringLiteral("header-own-broken-long"), QSize(640, 220), [](TourWorld &w) -> QWidget * {
                   // Must come before the lookup below: `M` is made by brokenPR() and reaches the
                   // model with this refresh.
                   AppModel &model = modelWith(w, { brokenPR() });
                   const PullRequest pr = w.pr(QStringLiteral("M"));
                   auto *stage = new Stage(new PRHeaderView(&model, pr, model.detail(pr)));
                   stage->finish();
                   return stage;
               } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("popover-checks"), QSize(900, 360), [](TourWorld &w) -> QWidget * {
                                  // Kept in a variable because the popover is built from the
                                  // checks this view shows, so header and panel picture the same
                                  // list.
                                  PRHeaderView *view = header(w, QStringLiteral("PR_r2"));
                                  auto *stage = new Stage(view);
                                  stage->addPanel(new ChecksPopover(view->shownChecks()));
                                  stage->finish();
                                  return stage;
                              } });

NIMBREL_TOUR_SCENE(TourScene {
    QStringLiteral("popover-reviewers"), QSize(900, 520), [](TourWorld &w) -> QWidget * {
        AppModel &model = w.sampleModel();
        model.setReviewerGroups(
            { ReviewerGroup::make(QStringLiteral("App team"),
                  { QStringLiteral("kenji"), QStringLiteral("sofia"), QStringLiteral("acme/platform") }, {}, false),
                ReviewerGroup::make(QStringLiteral("Already asked"), { QStringLiteral("kenji") }, {}, false) });
        const PullRequest pr = w.pr(QStringLiteral("PR_m2"));
        auto *stage = new Stage(new PRHeaderView(&model, pr, model.detail(pr)));
        stage->addPanel(new ReviewersPopover(&model, pr));
        stage->finish();
        return stage;
    } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("popover-review"), QSize(520, 470), [](TourWorld &w) -> QWidget * {
                                  AppModel &model = w.sampleModel();
                                  const PullRequest pr = w.pr(QStringLiteral("PR_r1"));
                                  PRDetail *detail = model.detail(pr);
                                  // The draft is added before the button and the popover are
                                  // built, and both are given this same detail, so one pending
                                  // comment is there from the start.
                                  detail->addDraft(DraftComment::make(QStringLiteral("src/parser.cpp"), 12,
                                      std::nullopt, DiffSide::right, QStringLiteral("Why a copy here?")));
                                  auto *stage = new Stage;
                                  auto *button = new ReviewToolbarButton(&model, pr, detail);
                                  auto *row = new QHBoxLayout;
                                  row->setContentsMargins(20, 12, 20, 0);
                                  row->addWidget(button, 0, Qt::AlignLeft);
                                  // The cast holds because Stage's constructor installs a
                                  // QVBoxLayout. The row goes in before the panel so that the
                                  // button stands above it.
                                  static_cast<QVBoxLayout *>(stage->layout())->addLayout(row);
                                  stage->addPanel(new SubmitReviewPopover(&model, pr, detail, ReviewEvent::comment));
                                  stage->finish();
                                  return stage;
                              } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("popover-review-agent"), QSize(520, 440), [](TourWorld &w) -> QWidget * {
                                  AppModel &model = w.sampleModel();
                                  model.settings()->setCommentDestination(CommentDestination::agent);
                                  const PullRequest pr = w.pr(QStringLiteral("PR_r1"));
                                  auto *stage = new Stage;
                                  stage->addPanel(
                                      new SubmitReviewPopover(&model, pr, model.detail(pr), ReviewEvent::comment));
                                  stage->finish();
                                  return stage;
                              } });

// The empty braces after the function stand for no readiness check; they keep its place so that
// the fractional scales can follow.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("popover-merge"), QSize(420, 330),
    [](TourWorld &w) -> QWidget * {
        AppModel &model = w.sampleModel();
        const PullRequest pr = w.pr(QStringLiteral("PR_m3"));
        auto *stage = new Stage;
        auto *button = new MergeToolbarButton(&model, pr);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(20, 12, 20, 0);
        row->addWidget(button, 0, Qt::AlignLeft);
        static_cast<QVBoxLayout *>(stage->layout())->addLayout(row);
        // Hands the button an error text directly, so no merge has to be attempted. The popover is
        // built from the button, which is why this comes first.
        button->finished(QStringLiteral("GitHub returned 405: Base branch was modified. "
                                        "Review and try the merge again."));
        stage->addPanel(new MergePopover(button));
        stage->finish();
        return stage;
    },
    {}, { 1.25, 1.5 } });

NIMBREL_TOUR_SCENE(TourScene {
    QStringLiteral("run-banners"), QSize(700, 330), [](TourWorld &w) -> QWidget * {
        AppModel &model = w.sampleModel();
        auto *stage = new Stage;
        auto *layout = static_cast<QVBoxLayout *>(stage->layout());
        layout->setContentsMargins(24, 16, 24, 16);
        layout->setSpacing(12);
        const QString title = QStringLiteral("Fix failing CI: engine#4820");
        // Read side by side with `agents` below: state i goes with agent i, so the two lists must
        // keep the same length. At i = 2, for example, the opened run belongs to `claudeCode`. The
        // failed state carries a message of three lines.
        const QList<AgentRun::State> states { AgentRun::State::running(),
            AgentRun::State::sent(QUrl(QStringLiteral("https://ampcode.com/threads/T-1"))), AgentRun::State::opened(),
            AgentRun::State::failed(
                QStringLiteral("amp exited with status 1:\nError: not signed in\nRun `amp login` and try again.")) };
        const QList<Harness> agents { Harness::amp, Harness::amp, Harness::claudeCode, Harness::amp };
        for (int i = 0; i < states.size(); ++i)
            layout->addWidget(
                new AgentRunBanner(&model,
                    AgentRun { QUuid::createUuid(), agents[i], title, QStringLiteral("PR_r2"), states[i] }, [] {}),
                0, Qt::AlignLeft);
        stage->finish();
        return stage;
    } });

// The page's host and the served body are in place before the model is asked for the detail, so a
// fetch it makes finds them. The height limit of 320 leaves room below the section in the taller
// scenes: 60 of 380 when expanded, 100 of 420 in the editor.
PRDescriptionView *description(TourWorld &w, const QString &id, const QString &html = descriptionHTML)
{
    offlinePage();
    w.github.serveBody(id, html);
    AppModel &model = w.sampleModel();
    const PullRequest pr = w.pr(id);
    auto *view = new PRDescriptionView(&model, pr, model.detail(pr));
    view->setMaxHeight(320);
    return view;
}

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("description-collapsed"), QSize(760, 90), [](TourWorld &w) -> QWidget * {
                                  auto *stage = new Stage(description(w, QStringLiteral("PR_r1")));
                                  stage->finish();
                                  return stage;
                              } });

// The section opened on the rendering of `html`, once the model has it.
QWidget *expandedDescription(TourWorld &w, const QString &html)
{
    PRDescriptionView *view = description(w, QStringLiteral("PR_r1"), html);
    // Tests only that a rendering is present, so an empty one would end the wait as well.
    TestSupport::waitUntil(
        [&] { return w.model->detail(w.pr(QStringLiteral("PR_r1")))->descriptionHTML().has_value(); });
    view->setExpanded(true);
    auto *stage = new Stage(view);
    stage->finish();
    return stage;
}

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("description-expanded"), QSize(760, 380),
    [](TourWorld &w) { return expandedDescription(w, descriptionHTML); },
    [](QWidget *stage) {
        auto *view = stage->findChild<PRDescriptionView *>();
        const MarkdownWebView *page = view ? MarkdownWebView::of(view->renderedView()) : nullptr;
        // A page that is missing, has no height yet or does not know the engine's appearance
        // counts as not ready, so the picture waits for its size and colours.
        return page && page->reportedHeight() > 0 && page->knowsEngineAppearance();
    } });

// A description whose page cannot be shown (nesting deep enough to end the render process).
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("description-plain"), QSize(760, 380),
    [](TourWorld &w) {
        // 2000 nested cells at 15 characters each make 30,000 characters of markup with no closing
        // tags, and one word at the bottom.
        return expandedDescription(w, QStringLiteral("<table><tr><td>").repeated(2000) + QStringLiteral("deep"));
    },
    [](QWidget *stage) {
        auto *view = stage->findChild<PRDescriptionView *>();
        return view && view->showsPlainText();
    } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("description-editor"), QSize(760, 420), [](TourWorld &w) -> QWidget * {
                                  PRDescriptionView *view = description(w, QStringLiteral("PR_r1"));
                                  // Editing starts first and the draft is then set to fixed
                                  // Markdown, so the picture does not depend on the body that was
                                  // served.
                                  view->startEditing();
                                  view->setDraftText(
                                      QStringLiteral("## Why\n\nParsing a **large patch** held the whole "
                                                     "text in memory.\n\nFixes ENG-412."));
                                  auto *stage = new Stage(view);
                                  stage->finish();
                                  return stage;
                              } });

}
