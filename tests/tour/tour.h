#pragma once

#include "uitest.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

// The world a scene is drawn in: a model started on the sample dashboard served by the fake
// GitHub, with settings and cache in a temporary folder. One world per scene and palette.
class TourWorld : public UiTest
{
public:
    TourWorld() = default;
    using UiTest::github;
    using UiTest::githubServer;
    using UiTest::makeModel;
    using UiTest::model;
    using UiTest::pr;
    using UiTest::sampleModel;
    using UiTest::startedModel;
    using UiTest::world;

private:
    void TestBody() override { }
};

// One picture of the tour: the widget a scene makes is shown at `size` and grabbed once
// `ready` holds (or after a few seconds), in each palette; and again at each screen scale of
// `scales` (pictures named NAME@SCALEx), where lines fall between device pixels.
struct TourScene
{
    QString name;
    QSize size;
    std::function<QWidget *(TourWorld &world)> make;
    std::function<bool(QWidget *widget)> ready = {};
    QList<qreal> scales = {};
};

namespace Tour {

// Adds a scene; call from a static initialiser (see NIMBREL_TOUR_SCENE).
bool add(TourScene scene);
QList<TourScene> &scenes();
// Serves a realistic diff with comment threads for the first pull request awaiting review.
void serveSampleDetail(TourWorld &world);

}

#define NIMBREL_TOUR_CONCAT2(a, b) a##b
#define NIMBREL_TOUR_CONCAT(a, b) NIMBREL_TOUR_CONCAT2(a, b)
// Registers a scene: NIMBREL_TOUR_SCENE(TourScene{...});
#define NIMBREL_TOUR_SCENE(...) static const bool NIMBREL_TOUR_CONCAT(tourScene, __LINE__) = Tour::add(__VA_ARGS__)
