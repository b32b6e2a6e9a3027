#include "appenvironment.h"

#include "store.h"
#include "githubclient.h"

AppEnvironment AppEnvironment::standard()
{
    AppEnvironment environment;
    environment.githubOrigin = GitHubTransport::defaultOrigin();
    environment.discoverGitHubToken = &GitHubClient::discoverToken;
    environment.now = &Date::now;
    environment.linearKeys = LinearKeyStore::system();
    environment.cachePath = Store::defaultPath();
    return environment;
}
