/*
 * Words cache failures and sorts SQLite's result codes into damaged or locked.
 */
#include "storeerror.h"

#include <sqlite3.h>

QString StoreError::description() const
{
    return u"Local cache: " + message;
}

bool StoreError::isCorruption() const
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool StoreError::isLocked() const
{
    // Extended codes keep the primary one in the low byte: 517 masks to 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
