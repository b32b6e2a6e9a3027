/*
 * Connects the store's three calls to the functions in Linear.
 */
#include "linearkeystore.h"

#include "linearapikey.h"

LinearKeyStore LinearKeyStore::system()
{
    return LinearKeyStore { &Linear::discoverKey, &Linear::saveKey, &Linear::hasSavedKey };
}
