#pragma once

#include "githubtransport.h"
#include "pullrequest.h"

#include <QString>

#include <QCoro/QCoroTask>

// The whole change of one pull request as unified diff text.
namespace DiffDownload {

// GitHub's diff of the pull request; when GitHub refuses that form as too large (422 or 406),
// a diff stitched from the first 3,000 entries of its file list.
QCoro::Task<QString> diff(GitHubTransport github, PullRequest pr);

}
