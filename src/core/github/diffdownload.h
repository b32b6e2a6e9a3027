#pragma once

#include "githubtransport.h"
#include "pullrequest.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

// The whole change of one pull request as unified diff text, in UTF-8 bytes.
namespace DiffDownload {

// GitHub's diff of the pull request; when GitHub refuses that form as too large (422 or 406),
// a diff stitched from the first 3,000 entries of its file list. The bytes come as GitHub sent
// them, which may not all be UTF-8: the diff parser replaces what is not.
QCoro::Task<QByteArray> diff(GitHubTransport github, PullRequest pr);

}
