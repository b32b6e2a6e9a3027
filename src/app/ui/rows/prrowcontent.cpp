/*
 * Gathers what a pull-request row shows into one plain value, so later drawing needs no model. A
 * row is fixable when the pull request has conflicts and its author is the dashboard's viewer;
 * without a dashboard none is.
 */
#include "prrowcontent.h"

#include "appmodel.h"
#include "fixwithagent.h"
#include "relativetime.h"

namespace PRRows {

bool isFixable(const AppModel &model, const PullRequest &pr)
{
    return pr.hasConflicts() && model.dashboard() && model.dashboard()->viewer == pr.author;
}

std::optional<StatusInfo> linearPill(const AppModel &model, const PullRequest &pr)
{
    if (model.linearIssues().isEmpty())
        return std::nullopt; // nothing looked up: no need to look for issue keys
    for (const LinearIssue &issue : model.linearIssues(pr)) {
        if (auto pill = Status::linearPriority(issue))
            return pill;
    }
    return std::nullopt;
}

}

PRRowContent PRRowContent::make(const AppModel &model, const PullRequest &pr, PRRowOptions options, Date now)
{
    PRRowContent content;
    content.pr = pr;
    content.options = std::move(options);
    content.fixable = PRRows::isFixable(model, pr);
    // The Linear pill goes in first because a compact row keeps only the leading pills, two or one
    // beside the fix button, and drops from the end when short of room.
    if (auto pill = PRRows::linearPill(model, pr))
        content.pills.append(*pill);
    content.pills.append(Status::pills(pr, content.fixable));
    content.fixTitle = FixWithAgent::title(model.harness());
    content.fixToolTip = FixWithAgent::toolTip(model.harness());
    content.updated = RelativeTime::text(pr.updatedAt, now);
    return content;
}
