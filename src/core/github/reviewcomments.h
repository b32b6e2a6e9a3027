#pragma once

#include "draftcomment.h"
#include "githubtransport.h"
#include "pullrequest.h"
#include "reviewcomment.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// Review comments between GitHub and the comment records: reading, posting, replying and
// submitting a review.
namespace ReviewComments {

// Every line comment of the pull request in GitHub's order (at most 2,000).
QCoro::Task<QList<ReviewComment>> list(GitHubTransport github, PullRequest pr);

// Submits a review with the event, the body (left out when empty) and the drafts as inline
// comments, on the head commit when it is known.
QCoro::Task<void> submitReview(
    GitHubTransport github, PullRequest pr, ReviewEvent event, QString body, QList<DraftComment> drafts);

// Posts one draft as a single comment on the head commit and gives the created comment.
QCoro::Task<ReviewComment> comment(GitHubTransport github, PullRequest pr, DraftComment draft);

// Posts a reply in the thread of comment `commentId` and gives the created reply.
QCoro::Task<ReviewComment> reply(GitHubTransport github, PullRequest pr, qint64 commentId, QString body);

// The JSON form in which a draft is sent: path, line, side and body, plus start_line and
// start_side for a range of lines.
QJsonObject commentPayload(const DraftComment &draft);

}
