/*
 * Serves the sample dashboard before starting the model, so its first load finds it.
 */
#include "uitest.h"

UiTest::UiTest() = default;

AppModel &UiTest::sampleModel()
{
    SampleDashboard::serve(github);
    return startedModel();
}
