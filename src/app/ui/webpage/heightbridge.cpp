/*
 * Checks the two values the page sends and signals a height only for numbers that can size a view.
 */
#include "heightbridge.h"

#include <cmath>

void HeightBridge::report(const QJsonValue &height, const QJsonValue &load)
{
    if (!height.isDouble() || !load.isDouble())
        return;
    const double value = height.toDouble();
    if (!std::isfinite(value) || value < 0)
        return;
    // toInteger gives 0 for a load number with a fraction, and the view counts its loads from 1,
    // so such a report matches no load.
    Q_EMIT heightReported(value, load.toInteger());
}
