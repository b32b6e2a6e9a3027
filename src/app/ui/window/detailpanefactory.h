#pragma once

#include "pullrequest.h"

#include <functional>

class AppModel;
class QWidget;

// Makes the detail pane of one pull request for the review window's detail column. The window
// makes a new pane whenever another pull request is shown.
using DetailPaneFactory = std::function<QWidget *(AppModel *model, const PullRequest &pr, QWidget *parent)>;

namespace DetailPanes {

// The factory review windows use unless given one; empty until the application installs one,
// and the window shows a placeholder meanwhile.
DetailPaneFactory &installed();
void install(DetailPaneFactory factory);

}
