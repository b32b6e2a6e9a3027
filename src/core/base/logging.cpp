/*
 * Defines the logging categories, each with info as its lowest default level.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcStore, "nimbrel.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLinear, "nimbrel.linear", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModel, "nimbrel.model", QtInfoMsg)
