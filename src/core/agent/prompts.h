#pragma once

#include "agentaction.h"
#include "draftcomment.h"
#include "pullrequest.h"

#include <QList>
#include <QString>

// The prompt texts handed to a coding agent.
namespace Agent {

// The prompt of an action on a pull request. Only addressReview and custom use `extra`.
QString prompt(Action action, const PullRequest &pr, QStringView extra);

// The prompt of the user's draft comments, in path and line order, under an optional summary.
QString reviewPrompt(const PullRequest &pr, QList<DraftComment> drafts, QStringView summary);

}
