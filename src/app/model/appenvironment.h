#pragma once

#include "date.h"
#include "linearkeystore.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// What the application model reaches outside itself. The standard environment is the real
// one; tests replace parts of it.
struct AppEnvironment
{
    // The GitHub API address, from which the client derives its REST and GraphQL endpoints
    // (GitHubEndpoints::forApiUrl).
    QUrl githubOrigin;
    // Finds the GitHub token; blocking, run on a background thread.
    std::function<std::optional<QString>()> discoverGitHubToken;
    std::function<Date()> now;
    // Opens a link in the user's browser; false when it cannot. Without one nothing opens.
    std::function<bool(const QUrl &)> openUrl;
    // Brings the review window to the front (shown, raised and activated).
    std::function<void()> presentReviewWindow;
    LinearKeyStore linearKeys;
    // How long a launched agent tool is watched for its session link; empty for each
    // agent's own wait.
    std::optional<std::chrono::milliseconds> agentLaunchWait;
    // The cache file; empty for no cache.
    QString cachePath;
    std::chrono::milliseconds refreshInterval { std::chrono::seconds(60) };
    // How long a request to GitHub or Linear waits for any part of its answer before it fails as
    // one the service did not answer.
    std::chrono::milliseconds requestTimeout { std::chrono::seconds(60) };

    // The real environment: GitHub's API address (or the NIMBREL_GITHUB_API_URL override),
    // token discovery, the system clock, the keychain and the cache in the user's data
    // folder. The application entry adds the link opener and the window presenter.
    static AppEnvironment standard();
};
