/*
 * Builds tour scenes of the menu bar panel when it is filled, collapsed, empty, failed or still
 * loading, and of the settings window. Each scene first brings the world's model into the wanted
 * state through settings, pins or the fake GitHub's replies, and only then builds the widget over
 * it. The panel scenes share framedPanel() for the building, and all but the loading one share
 * listed() as their readiness check.
 */
#include "generalsettings.h"
#include "menubarpanel.h"
#include "panellist.h"
#include "settingswindow.h"
#include "tour.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The panel as the tray shows it, laid into a plain window so the tour can picture it.
QWidget *framedPanel(TourWorld &w)
{
    auto *window = new QWidget;
    window->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The model is passed as a plain pointer that the world goes on owning, so a scene must have
    // made the model before it calls framedPanel(). The two callbacks do nothing.
    auto *panel = new MenuBarPanel(
        w.model.get(), [](std::optional<PullRequest>) {}, [] {});
    panel->setWindowFlags(Qt::Widget);
    panel->setParent(window);
    layout->addWidget(panel);
    layout->addStretch(1);
    panel->present();
    return window;
}

// An error text counts as well as sections, so the check also ends for a panel that has only a
// failure to show. A missing list is not ready.
bool listed(QWidget *widget)
{
    const PanelList *list = widget->findChild<PanelList *>();
    return list && (!list->sections().isEmpty() || list->errorText());
}

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("panel-dashboard"), QSize(420, 720),
    [](TourWorld &w) -> QWidget * {
        w.sampleModel();
        w.model->setPinned({ w.model->reviewQueue().first().id }, true);
        return framedPanel(w);
    },
    &listed });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("panel-collapsed"), QSize(420, 560),
    [](TourWorld &w) -> QWidget * {
        w.sampleModel();
        w.model->settings()->setMenuCollapsed(QStringLiteral("All pull requests|Open, unassigned|Review requested"));
        return framedPanel(w);
    },
    &listed });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("panel-empty"), QSize(420, 560),
    [](TourWorld &w) -> QWidget * {
        w.sampleModel();
        w.github.setDashboard(QStringLiteral("me"), {}, {});
        TestSupport::runTask(w.model->refresh());
        return framedPanel(w);
    },
    &listed });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("panel-error"), QSize(420, 720),
    [](TourWorld &w) -> QWidget * {
        w.sampleModel();
        // Searches start to fail only after the sample is loaded, so it is a later refresh that
        // fails and not the first load.
        w.github.setSearchReply(TestSupport::FakeReply::json(
            QByteArray(R"({"message":"Server Error: the search could not be completed in time"})"), 502));
        TestSupport::runTask(w.model->refresh());
        return framedPanel(w);
    },
    &listed });

// Before the first dashboard: the spinner in the middle of the list.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("panel-loading"), QSize(420, 300),
    [](TourWorld &w) -> QWidget * {
        // Held before the model is made, so that its first search gets no answer and the spinner
        // stays.
        w.github.holdSearches(true);
        w.makeModel();
        return framedPanel(w);
    },
    [](QWidget *widget) {
        const PanelList *list = widget->findChild<PanelList *>();
        return list && list->showsSpinner();
    } });

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("settings-general"), QSize(520, 760), [](TourWorld &w) -> QWidget * {
                                  w.sampleModel();
                                  w.model->settings()->setRepos(QStringLiteral("acme\nacme/web"));
                                  w.model->setLinearEnabled(true);
                                  return new SettingsWindow(w.model.get());
                              } });

NIMBREL_TOUR_SCENE(TourScene {
    QStringLiteral("settings-reviewers"), QSize(680, 500), [](TourWorld &w) -> QWidget * {
        w.sampleModel();
        w.model->setReviewerGroups(
            { ReviewerGroup::make(QStringLiteral("Platform"), { QStringLiteral("alice"), QStringLiteral("acme/infra") },
                  { QStringLiteral("acme/web"), QStringLiteral("globex") }, true),
                ReviewerGroup::make(QStringLiteral("Design"), { QStringLiteral("zoë") }, {}, false),
                ReviewerGroup::make(QStringLiteral("Reviewers 1"), {}, {}, false) });
        auto *window = new SettingsWindow(w.model.get());
        // Tabs count from 0, so this opens the second one; it has to follow the order in which the
        // window adds them.
        window->tabs()->setCurrentIndex(1);
        return window;
    } });

NIMBREL_TOUR_SCENE(
    TourScene { QStringLiteral("settings-reviewers-empty"), QSize(680, 500), [](TourWorld &w) -> QWidget * {
                   w.sampleModel();
                   auto *window = new SettingsWindow(w.model.get());
                   window->tabs()->setCurrentIndex(1);
                   return window;
               } });

}
