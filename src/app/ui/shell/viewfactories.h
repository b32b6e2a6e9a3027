#pragma once

#include "detailpanefactory.h"
#include "detailparts.h"

// The views the review window builds for a pull request, as the application's start wires
// them: the detail pane with its header, description, review and merge buttons and run banner.
namespace ViewFactories {

DetailParts detailParts();
DetailPaneFactory detailPane();

}
