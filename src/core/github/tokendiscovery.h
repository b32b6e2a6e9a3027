#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Finding the user's GitHub token: from the first of NIMBREL_GITHUB_TOKEN, GH_TOKEN and
// GITHUB_TOKEN that holds one, else from the GitHub command-line tool ("gh auth token") at the
// first of its install paths that gives one. A token with a control character is unusable
// and the search goes on. Blocks while the tool runs: call it away from the main thread.
namespace TokenDiscovery {

// Where to look; the defaults are the process environment and the tool's install paths.
struct Sources
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList toolPaths = defaultToolPaths();
    // How long one run of the tool may take before it is killed and the next path tried.
    std::chrono::milliseconds toolTimeout = std::chrono::seconds(10);

    static QStringList defaultToolPaths();
};

std::optional<QString> discover(const Sources &sources = {});

}
