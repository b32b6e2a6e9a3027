#include "storeerror.h"

QString StoreError::description() const
{
    return u"Local cache: " + message;
}
