#pragma once

#include <QByteArray>

namespace Nimbrel {
// How every request to a service names its sender: "Nimbrel/" and the version.
QByteArray userAgent();
}
