/*
 * Encodes the description once and keeps it, so the returned pointer outlives the call.
 */
#include "error.h"

const char *Error::what() const noexcept
{
    if (m_what.isEmpty())
        m_what = description().toUtf8();
    return m_what.constData();
}
