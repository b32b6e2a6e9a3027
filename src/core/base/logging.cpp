#include "logging.h"

Q_LOGGING_CATEGORY(lcStore, "nimbrel.store")
Q_LOGGING_CATEGORY(lcLinear, "nimbrel.linear")
Q_LOGGING_CATEGORY(lcModel, "nimbrel.model")
