#pragma once

#include "githubtransport.h"
#include "pullrequest.h"
#include "reviewerrequest.h"

#include <QString>

#include <QCoro/QCoroTask>

// The requests that change one pull request, and the markdown preview of its description.
namespace PullRequestEdits {

// GitHub's HTML for markdown in the context of the repository `repo` ("owner/name").
QCoro::Task<QString> renderMarkdown(GitHubTransport github, QString markdown, QString repo);

QCoro::Task<void> updateDescription(GitHubTransport github, PullRequest pr, QString body);

QCoro::Task<void> requestReviewers(GitHubTransport github, PullRequest pr, ReviewerRequest request);

// Withdraws one request: "org/slug" is a team (the slug is sent), anything else a user login.
QCoro::Task<void> removeReviewer(GitHubTransport github, PullRequest pr, QString reviewer);

// Merges with the method, pinned to the head commit when it is known.
QCoro::Task<void> merge(GitHubTransport github, PullRequest pr, MergeMethod method);

QCoro::Task<void> close(GitHubTransport github, PullRequest pr);

}
