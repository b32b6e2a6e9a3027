#pragma once

#include <QLoggingCategory>

// One logging category per area, for failures that are handled and would otherwise leave no
// trace (a corrupt cache, a save that did not reach the disk). Never log a token or a key.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcLinear)
Q_DECLARE_LOGGING_CATEGORY(lcModel)
