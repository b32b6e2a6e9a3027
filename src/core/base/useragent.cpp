/*
 * Joins a fixed prefix and the version into one byte string.
 */
#include "useragent.h"

#include "nimbrelversion.h"

namespace Nimbrel {

QByteArray userAgent()
{
    return QByteArray("Nimbrel/").append(version);
}

}
