/*
 * Fills in the real environment, storing token discovery as a function to call later, and leaves
 * the link opener and window presenter unset.
 */
#include "appenvironment.h"

#include "githubclient.h"
#include "store.h"

AppEnvironment AppEnvironment::standard()
{
    AppEnvironment environment;
    environment.githubOrigin = GitHubTransport::defaultApiUrl();
    environment.discoverGitHubToken = &GitHubClient::discoverToken;
    environment.now = &Date::now;
    environment.linearKeys = LinearKeyStore::system();
    environment.cachePath = Store::defaultPath();
    return environment;
}
