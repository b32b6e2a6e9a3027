#pragma once

#include <QLoggingCategory>

// One logging category per area, for failures that are handled and would otherwise leave no
// trace (a corrupt cache, a save that did not reach the disk). Never log a token or a key.
// Debug messages stay off unless QT_LOGGING_RULES turns them on ("nimbrel.ui.debug=true"):
// a user's terminal hears only of what went wrong.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcLinear)
Q_DECLARE_LOGGING_CATEGORY(lcModel)
