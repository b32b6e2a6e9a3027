/*
 * Builds tour scenes of the whole review window, of the rows its lists draw and of the shortcut
 * hints. The window scenes differ mainly in when the fake GitHub is told to fail or to hold its
 * searches: before the model loads there is no dashboard to show, afterwards the old one stays
 * while a refresh fails or hangs. groupedModel() prepares the data most of them share, and
 * listed() tells when the sidebar has rows. RowGallery stands apart from the window and calls the
 * row painters itself.
 */
#include "appmodel.h"
#include "commandholdmonitor.h"
#include "prrowcontent.h"
#include "refresherrorbanner.h"
#include "reviewwindow.h"
#include "shortcuthintspanel.h"
#include "sidebar.h"
#include "sidebarmodel.h"
#include "spinner.h"
#include "stackpainter.h"
#include "tour.h"
#include "viewfactories.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Rows drawn one under another by the painters the lists draw with: pull requests' rows, a
// stack's header and its entry rows (which touch, so that their rails join).
class RowGallery : public QWidget
{
public:
    void addRow(PRRowContent content) { m_lines.append({ std::move(content), {}, {}, spacing }); }
    void addStackHeader(const PRStack &stack) { m_lines.append({ {}, stack, {}, spacing }); }
    // An entry has no space below it, so a row added after the last entry would touch the stack as
    // well; add the entries last or allow for that.
    void addEntry(const PRStack &stack, const PRStack::Entry &entry, PRRowContent content)
    {
        m_lines.append({ std::move(content), stack, entry, 0 });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        int y = spacing;
        for (const Line &line : m_lines) {
            const QRect rect(spacing, y, width() - 2 * spacing, height(line));
            // Entries are tested for first because their lines carry a stack too; the other way
            // round they would be drawn as headers.
            if (line.entry)
                StackEntryRow::paint(&painter, rect, *line.stack, *line.entry, line.content);
            else if (line.stack)
                StackHeader::paint(&painter, rect, *line.stack);
            else
                PRRowPainter::paint(&painter, rect, line.content);
            // QRect's bottom() is the last row of pixels inside, hence the 1. A row at y = 6 that
            // is 40 high has its bottom at 45, so the next one starts at 45 + 1 + 6 = 52.
            y = rect.bottom() + 1 + line.spaceBelow;
        }
    }

private:
    static constexpr int spacing = 6;

    // What is set decides how the line is drawn: content alone is a pull request's row, a stack
    // alone a header, and a stack with an entry an entry row. An entry without a stack is not
    // allowed, as painting reads both. The values are copies, so they outlast the scene function
    // that added them.
    struct Line
    {
        PRRowContent content;
        std::optional<PRStack> stack;
        std::optional<PRStack::Entry> entry;
        int spaceBelow = 0;
    };

    // Has to measure with the same inner width that paintEvent() draws in, or wrapped titles would
    // not fit their rectangles. At a width of 420 that is 408.
    int height(const Line &line) const
    {
        const int inner = width() - 2 * spacing;
        if (line.entry)
            return StackEntryRow::height(*line.entry, line.content, inner);
        return line.stack ? StackHeader::height() : PRRowPainter::height(line.content, inner);
    }

    QList<Line> m_lines;
};

// Keep this above the scenes that use it: objects at namespace scope are initialised from the top
// of the file down.
const QSize windowSize(1340, 860);

// The sample dashboard with one group holding two pull requests awaiting review.
AppModel &groupedModel(TourWorld &w)
{
    AppModel &model = w.sampleModel();
    Tour::serveSampleDetail(w);
    model.group({ QStringLiteral("PR_r1"), QStringLiteral("PR_r2") });
    // This list is a local copy, so the new name takes effect only through setGroups(). The check
    // for an empty list guards first(), which needs an element.
    QList<FocusGroup> groups = model.groups();
    if (!groups.isEmpty()) {
        groups.first().name = QStringLiteral("Parser work");
        model.setGroups(groups);
    }
    model.setPinned({ QStringLiteral("PR_m2") }, true);
    return model;
}

// The cast is unchecked, so this serves only scenes whose function returns a ReviewWindow.
bool listed(QWidget *widget)
{
    auto *window = static_cast<ReviewWindow *>(widget);
    return window->sidebar()->sidebarModel()->rowCount() > 0;
}

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window"), windowSize,
    [](TourWorld &w) -> QWidget * { return new ReviewWindow(&groupedModel(w), ViewFactories::detailPane()); },
    listed });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-search"), windowSize, [](TourWorld &w) -> QWidget * {
                                  auto *window = new ReviewWindow(&groupedModel(w), ViewFactories::detailPane());
                                  window->sidebar()->searchField()->setText(QStringLiteral("tokenizer"));
                                  return window;
                              } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-no-results"), windowSize, [](TourWorld &w) -> QWidget * {
                                  auto *window = new ReviewWindow(&w.sampleModel(), ViewFactories::detailPane());
                                  window->sidebar()->searchField()->setText(QStringLiteral("nothing like this"));
                                  return window;
                              } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-error"), windowSize, [](TourWorld &w) -> QWidget * {
                                  // Set before the model starts, so the very first load fails and
                                  // there is no earlier dashboard to fall back on.
                                  w.github.setSearchReply(
                                      TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502));
                                  return new ReviewWindow(&w.startedModel(), ViewFactories::detailPane());
                              } });

// GitHub went away after the dashboard was shown: the sidebar's top says so.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-offline"), windowSize,
    [](TourWorld &w) -> QWidget * {
        AppModel &model = groupedModel(w);
        w.github.setSearchReply(TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502));
        // The clock moves 25 minutes on before the refresh, so the failure comes that long after
        // the last good load. The refresh is only started here; the check below waits for its
        // banner.
        w.world->now = w.world->now.addingSeconds(25 * 60);
        model.refresh();
        return new ReviewWindow(&model, ViewFactories::detailPane());
    },
    [](QWidget *widget) {
        const auto *banner = widget->findChild<RefreshErrorBanner *>();
        // isVisibleTo() asks whether the banner would show if the window did, so it is true even
        // while the window itself is hidden.
        return listed(widget) && banner && banner->isVisibleTo(widget);
    } });

// A refresh on its way: the spinner beside the sidebar's search field.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-refreshing"), windowSize,
    [](TourWorld &w) -> QWidget * {
        AppModel &model = groupedModel(w);
        // The dashboard is already loaded at this point, so the rows stay while the held refresh
        // keeps its spinner turning.
        w.github.holdSearches(true);
        model.refresh();
        return new ReviewWindow(&model, ViewFactories::detailPane());
    },
    [](QWidget *widget) {
        auto *window = static_cast<ReviewWindow *>(widget);
        return listed(widget) && window->sidebar()->refreshIndicator()->isVisible();
    } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-loading"), windowSize, [](TourWorld &w) -> QWidget * {
                                  w.github.holdSearches(true);
                                  return new ReviewWindow(&w.makeModel(), ViewFactories::detailPane());
                              } });

NIMBREL_TOUR_SCENE(
    TourScene { QStringLiteral("rows-compact-and-full"), QSize(420, 560), [](TourWorld &w) -> QWidget * {
                   AppModel &model = w.sampleModel();
                   auto *page = new RowGallery;
                   page->setAutoFillBackground(true);
                   const PRRowOptions compact { true, true, {} };
                   for (const QString &id : { QStringLiteral("PR_r2"), QStringLiteral("PR_r4"), QStringLiteral("PR_m4"),
                            QStringLiteral("PR_r3") })
                       page->addRow(PRRowContent::make(model, *model.pr(id), compact));
                   // Without a stack around this pull request the gallery simply ends after the
                   // compact rows.
                   if (const auto stack = model.stackContaining(*model.pr(QStringLiteral("PR_r5")))) {
                       page->addStackHeader(*stack);
                       for (const PRStack::Entry &entry : stack->entries)
                           page->addEntry(*stack, entry,
                               PRRowContent::make(model, entry.pr, StackEntryRow::options(*stack, entry, false, true)));
                   }
                   return page;
               } });

// Full rows of titles in other scripts and of every length: elided, wrapped to two lines, mixed
// directions, emoji, combining marks, a line break and a tab inside.
NIMBREL_TOUR_SCENE(TourScene {
    QStringLiteral("rows-other-scripts"), QSize(320, 640), [](TourWorld &w) -> QWidget * {
        AppModel &model = w.sampleModel();
        auto *page = new RowGallery;
        page->setAutoFillBackground(true);
        const QStringList titles = {
            QStringLiteral("Fix"),
            QStringLiteral("Make the tokenizer resumable after a partial read so that the streaming "
                           "parser never has to buffer a whole document before it starts"),
            QStringLiteral("差分ビューの折り返しを修正し、長い行でもスクロールが滑らかになるようにする"),
            QStringLiteral("תיקון כיוון הטקסט in mixed titles عربي أيضاً 123"),
            QStringLiteral("Café naïve Zoë — e\u0301\u0301 combining marks 😀👩‍💻 emoji"),
            QStringLiteral("A line\nbreak and a\ttab inside the title"),
        };
        const QStringList ids = { QStringLiteral("PR_r2"), QStringLiteral("PR_r4"), QStringLiteral("PR_m4") };
        // Six titles share three pull requests, so each is used twice, at i and i + 3. The second
        // option is on for even i, which gives every pull request one row with it and one without:
        // the first has it at 0 and not at 3. Each title is set on a copy, so the model keeps its
        // own.
        for (int i = 0; i < titles.size(); ++i) {
            PullRequest pr = *model.pr(ids.at(i % ids.size()));
            pr.title = titles.at(i);
            page->addRow(PRRowContent::make(model, pr, PRRowOptions { false, i % 2 == 0, {} }));
        }
        return page;
    } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("shortcut-hints"), QSize(300, 200), [](TourWorld &w) -> QWidget * {
                                  AppModel &model = w.sampleModel();
                                  model.setSelection(QStringLiteral("PR_m1"));
                                  auto *page = new QWidget;
                                  page->setAutoFillBackground(true);
                                  auto *layout = new QVBoxLayout(page);
                                  layout->addWidget(new ShortcutHintsPanel(&model), 0, Qt::AlignCenter);
                                  return page;
                              } });

// The review window with the shortcut hints over its split view, as after holding Ctrl.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-hints"), windowSize,
    [](TourWorld &w) -> QWidget * {
        AppModel &model = groupedModel(w);
        model.setSelection(QStringLiteral("PR_r1"));
        auto *window = new ReviewWindow(&model, ViewFactories::detailPane());
        // With no delay the hints come up as soon as the key press below is handled.
        window->commandHold()->setHoldDelay(std::chrono::milliseconds(0));
        return window;
    },
    [](QWidget *widget) {
        auto *window = static_cast<ReviewWindow *>(widget);
        if (!listed(window) || !window->isActiveWindow())
            return false;
        // This check may run many times, so it presses Ctrl only when no hold is being timed and
        // no hints are up. The key is not released, which keeps the hold going.
        if (!window->commandHold()->showing() && !window->commandHold()->timing())
            QTest::simulateEvent(window->windowHandle(), true, Qt::Key_Control, Qt::ControlModifier, QString(), false);
        const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(window->hints()->graphicsEffect());
        // Full opacity is asked for so that the picture is not taken halfway through the fade.
        return window->hints()->isVisible() && fade && fade->opacity() >= 1.0;
    } });

}
