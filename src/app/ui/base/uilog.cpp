/*
 * Defines the logging category behind `lcUi`, enabled from info level up.
 */
#include "uilog.h"

Q_LOGGING_CATEGORY(lcUi, "nimbrel.ui", QtInfoMsg)
