#pragma once

#include "pullrequest.h"

#include <functional>

class AppModel;
class QWidget;

// Makes the detail pane of one pull request for the review window's detail column. The window
// makes a new pane whenever another pull request is shown.
using DetailPaneFactory = std::function<QWidget *(AppModel *model, const PullRequest &pr, QWidget *parent)>;
