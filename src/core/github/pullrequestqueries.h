#pragma once

#include "checks.h"
#include "githubtransport.h"
#include "pullrequest.h"

#include <QString>

#include <QCoro/QCoroTask>

// What the dashboard search leaves out for the pull request on screen, looked up by node id.
namespace PullRequestQueries {

// The runs of the head commit's first 100 check contexts and their overall state.
QCoro::Task<CheckSummary> checks(GitHubTransport github, PullRequest pr);

// The description rendered to HTML by GitHub; empty when GitHub gives none.
QCoro::Task<QString> descriptionHTML(GitHubTransport github, PullRequest pr);

}
