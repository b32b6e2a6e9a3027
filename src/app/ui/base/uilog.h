#pragma once

#include <QLoggingCategory>

// The views' category; like the others (logging.h), its debug messages are off by default.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
