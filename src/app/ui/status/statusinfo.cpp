/*
 * Translates the state of pull requests, check summaries and Linear issues into a text, a symbol
 * name and a colour role. The functions are stateless and build a fresh value on each call. The
 * role becomes a real colour only in `toColor`, so a stored status does not hold a fixed colour.
 * Several statuses share helpers: the waiting text serves two review decisions, and the approver
 * list is the tooltip of both the review status and the approved pill.
 */
#include "statusinfo.h"

#include "palette.h"

QColor toColor(StatusColor color)
{
    switch (color) {
    case StatusColor::red:
        return Palette::red();
    case StatusColor::green:
        return Palette::green();
    case StatusColor::orange:
        return Palette::orange();
    case StatusColor::gray:
        return Palette::gray();
    // Leaves the switch for the final return, which also covers a value outside the enumerators.
    case StatusColor::secondary:
        break;
    }
    return Palette::secondary();
}

namespace {

// Builds a status without a tooltip; callers that have one set `help` afterwards. The literals are
// read as UTF-8.
StatusInfo info(const char *text, const char *symbol, StatusColor color)
{
    return StatusInfo { QString::fromUtf8(text), QString::fromUtf8(symbol), color, std::nullopt };
}

// Names the requested reviewers, as in "Waiting on ann, bob", or falls back to a general text when
// the list is empty, so the prefix never stands alone.
StatusInfo waitingStatus(const PullRequest &pr)
{
    if (pr.requestedReviewers.isEmpty())
        return info("Review required", "eye", StatusColor::secondary);
    return StatusInfo { QStringLiteral("Waiting on ") + pr.requestedReviewers.join(QStringLiteral(", ")),
        QStringLiteral("eye"), StatusColor::secondary, std::nullopt };
}

}

namespace Status {

QString checksText(const CheckSummary &summary)
{
    switch (summary.state) {
    case CheckState::none:
        return QStringLiteral("No checks");
    // Skipped checks read as passed here, although their glyph differs from that of success.
    case CheckState::skipped:
    case CheckState::success:
        return QStringLiteral("Checks passed");
    case CheckState::pending:
        // The state can be pending while no runs are listed; a count would then read "0 running",
        // so the text goes without a number. Failure below works the same way.
        if (summary.runs.isEmpty())
            return QStringLiteral("Checks running");
        return QString::number(summary.pendingCount()) + QStringLiteral(" running");
    case CheckState::failure:
        if (summary.runs.isEmpty())
            return QStringLiteral("Checks failing");
        return QString::number(summary.failing().size()) + QStringLiteral(" failing");
    }
    return QStringLiteral("No checks");
}

StatusInfo mergeStatus(const PullRequest &pr)
{
    // Conflicts are tested first and win over whatever the merge state says.
    if (pr.hasConflicts())
        return info("Merge conflicts", "exclamationmark.triangle.fill", StatusColor::red);
    switch (pr.mergeState) {
    case MergeState::clean:
    case MergeState::hasHooks:
        return info("Ready to merge", "checkmark.seal.fill", StatusColor::green);
    case MergeState::blocked:
        return info("Blocked", "lock.fill", StatusColor::secondary);
    case MergeState::behind:
        return StatusInfo { QStringLiteral("Behind ") + pr.baseRef, QStringLiteral("arrow.down.circle"),
            StatusColor::orange, std::nullopt };
    case MergeState::unstable:
        return info("Mergeable, checks failing", "exclamationmark.circle", StatusColor::orange);
    case MergeState::draft:
        return info("Draft", "pencil.circle", StatusColor::secondary);
    // Without reported conflicts, a dirty state is shown like an unknown one, as still being
    // checked.
    case MergeState::dirty:
    case MergeState::unknown:
        break;
    }
    return info("Checking mergeability", "questionmark.circle", StatusColor::secondary);
}

std::optional<StatusInfo> reviewStatus(const PullRequest &pr)
{
    switch (pr.reviewDecision) {
    case ReviewDecision::approved: {
        StatusInfo approved = info("Approved", "checkmark.circle", StatusColor::green);
        // May stay absent: the decision can be approved while no listed review has the approved
        // state.
        approved.help = approvedByText(pr);
        return approved;
    }
    case ReviewDecision::changesRequested:
        return info("Changes requested", "arrow.uturn.backward.circle", StatusColor::red);
    case ReviewDecision::reviewRequired:
        return waitingStatus(pr);
    case ReviewDecision::none:
        break;
    }
    // With no review decision, requested reviewers still give a waiting status; only when there
    // are none either is the result absent.
    if (pr.requestedReviewers.isEmpty())
        return std::nullopt;
    return waitingStatus(pr);
}

std::optional<QString> approvedByText(const PullRequest &pr)
{
    QStringList logins;
    for (const Review &review : pr.latestReviews) {
        // Only reviews in this exact state count, and the names keep the order of the list.
        if (review.state == QLatin1String("APPROVED"))
            logins.append(review.author);
    }
    if (logins.isEmpty())
        return std::nullopt;
    return QStringLiteral("Approved by ") + logins.join(QStringLiteral(", "));
}

// Appends in a fixed order, so the pills of a row keep their relative places as some come and go.
// The conditions are independent except for the review decision, which gives at most one pill. A
// failing draft with an approval shows "CI failing", "Approved", "Draft".
QList<StatusInfo> pills(const PullRequest &pr, bool fixable)
{
    QList<StatusInfo> out;
    if (pr.hasConflicts() && !fixable)
        out.append(info("Conflicts", "exclamationmark.triangle.fill", StatusColor::red));
    if (pr.checks.state == CheckState::failure)
        out.append(info("CI failing", "xmark", StatusColor::red));
    if (pr.reviewDecision == ReviewDecision::changesRequested) {
        // Orange here, while `reviewStatus` shows the same decision in red.
        out.append(info("Changes", "arrow.uturn.backward", StatusColor::orange));
    } else if (pr.reviewDecision == ReviewDecision::approved) {
        StatusInfo approved = info("Approved", "checkmark", StatusColor::green);
        approved.help = approvedByText(pr);
        out.append(approved);
    }
    if (pr.isDraft)
        out.append(info("Draft", "pencil", StatusColor::gray));
    return out;
}

// The text is empty because callers draw the symbol alone. The state `none` leaves the switch and
// gets the pull-request symbol in the secondary colour.
StatusInfo checkGlyph(CheckState state)
{
    switch (state) {
    case CheckState::none:
        break;
    case CheckState::skipped:
        return info("", "minus.circle", StatusColor::secondary);
    case CheckState::success:
        return info("", "checkmark.circle.fill", StatusColor::green);
    case CheckState::pending:
        return info("", "clock.fill", StatusColor::orange);
    case CheckState::failure:
        return info("", "xmark.circle.fill", StatusColor::red);
    }
    return info("", "arrow.triangle.pull", StatusColor::secondary);
}

std::optional<StatusInfo> linearPriority(const LinearIssue &issue)
{
    if (!issue.isHighPriority())
        return std::nullopt;
    // Priority 1 gets the red symbol; whatever else `isHighPriority` lets through gets the orange
    // one.
    if (issue.priority == 1)
        return StatusInfo { issue.priorityLabel, QStringLiteral("exclamationmark.square.fill"), StatusColor::red, {} };
    return StatusInfo { issue.priorityLabel, QStringLiteral("arrow.up.square.fill"), StatusColor::orange, {} };
}
}
