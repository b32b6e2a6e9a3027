#pragma once

#include "checks.h"
#include "linearissue.h"
#include "pullrequest.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The colours a status is drawn in, resolved against the palette when drawn.
enum class StatusColor { red, green, orange, gray, secondary };

QColor toColor(StatusColor color);

// One status as a tile, pill or status line shows it.
struct StatusInfo
{
    QString text;
    QString symbol;
    StatusColor color = StatusColor::secondary;
    std::optional<QString> help; // the tooltip

    QColor qcolor() const { return toColor(color); }

    bool operator==(const StatusInfo &) const = default;
};

namespace Status {

// The one-line text of a check summary: "No checks", "Checks passed", "3 running", ...
QString checksText(const CheckSummary &summary);
// The mergeability of a pull request.
StatusInfo mergeStatus(const PullRequest &pr);
// The review state of a pull request; absent when there is nothing to say.
std::optional<StatusInfo> reviewStatus(const PullRequest &pr);
// "Approved by " and the approving reviewers; absent when nobody approved.
std::optional<QString> approvedByText(const PullRequest &pr);
// The row's pills: conflicts (unless the row offers a fix button), failing checks, changes
// requested or approved, draft.
QList<StatusInfo> pills(const PullRequest &pr, bool fixable);
// The check glyph of a row: symbol and colour by check state.
StatusInfo checkGlyph(CheckState state);
// An urgent or high-priority Linear issue: its priority label with the priority's symbol and
// colour; absent for every other priority.
std::optional<StatusInfo> linearPriority(const LinearIssue &issue);

}
