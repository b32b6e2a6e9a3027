#include "appmodel.h"
#include "reviewwindow.h"
#include "tour.h"
#include "viewfactories.h"

namespace {

// A tiling desktop's narrow tile: the sidebar gives way, the pull request keeps its header.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("review-window-narrow-tile"), QSize(640, 720),
    [](TourWorld &w) -> QWidget * {
        AppModel &model = w.sampleModel();
        Tour::serveSampleDetail(w);
        return new ReviewWindow(&model, ViewFactories::detailPane());
    },
    [](QWidget *widget) {
        const QWidget *pane = static_cast<ReviewWindow *>(widget)->detailPane();
        return pane && pane->isVisible();
    } });

}
