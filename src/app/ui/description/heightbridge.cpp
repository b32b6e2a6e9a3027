/*
 * Turns a script's call into a signal, once the value's type and range are checked.
 */
#include "heightbridge.h"

#include <cmath>

void HeightBridge::report(const QJsonValue &height)
{
    if (!height.isDouble())
        return;
    const double value = height.toDouble();
    if (!std::isfinite(value) || value < 0)
        return;
    Q_EMIT heightReported(value);
}
