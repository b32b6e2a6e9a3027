#pragma once

#include "pullrequest.h"

class AppModel;
class QAbstractButton;
class QWidget;

// The header's buttons that hand the user's own broken pull request to the coding agent:
// capsules with "sparkles" that start the agent action and return at once; the run's outcome
// shows in the run banner.
namespace FixButton {

// The rows' fix button in its full form: resolve the merge conflicts.
QAbstractButton *conflicts(AppModel *model, const PullRequest &pr, QWidget *parent);
// "Fix CI with " and the agent's name: fix the failing checks.
QAbstractButton *failingChecks(AppModel *model, const PullRequest &pr, QWidget *parent);

}
