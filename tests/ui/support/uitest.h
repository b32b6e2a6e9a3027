#pragma once

#include "modeltest.h"
#include "sampledashboard.h"

// A test of views on a model in a world of its own (see ModelTest), with the sample
// dashboard served by the fake GitHub.
class UiTest : public ModelTest
{
protected:
    UiTest();
    // Serves the sample dashboard and starts the model on it.
    AppModel &sampleModel();
};
