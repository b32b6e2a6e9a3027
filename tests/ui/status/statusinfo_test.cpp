/*
 * Checks how pull request data turns into the status text, symbol, colour and tooltip shown to the
 * user. Each test fills a CheckSummary or PullRequest by hand, passes it to the Status functions
 * and compares what comes back; the last one builds a real pill widget from a StatusInfo. Several
 * tests change one PullRequest step by step, so a later expectation depends on the fields set
 * before it and the statements can't be reordered freely.
 */
#include "statusinfo.h"
#include "statuspill.h"

#include <gtest/gtest.h>

namespace {

// The overall state is given apart from the runs, so a case can pair a state with runs that
// disagree with it. Runs are named by position: run0, run1 and so on.
CheckSummary summary(CheckState state, QList<CheckState> runs)
{
    CheckSummary out;
    out.state = state;
    for (qsizetype i = 0; i < runs.size(); ++i)
        out.runs.append(CheckRun { QStringLiteral("run") + QString::number(i), runs[i], std::nullopt });
    return out;
}

TEST(StatusInfo, ChecksTextCountsTheRuns)
{
    using enum CheckState;
    // Without runs, pending and failure give general wording. With runs, those in the summary's
    // own state are counted: five runs of which three are pending give "3 running", and the failed
    // one goes unmentioned. The last row shows that having runs, not having matching ones, selects
    // the counted form, hence "0 failing".
    const struct
    {
        CheckSummary summary;
        const char *text;
    } cases[] = {
        { summary(none, {}), "No checks" },
        { summary(skipped, {}), "Checks passed" },
        { summary(success, { success }), "Checks passed" },
        { summary(pending, {}), "Checks running" },
        { summary(pending, { pending, success, pending, pending, failure }), "3 running" },
        { summary(failure, {}), "Checks failing" },
        { summary(failure, { failure, success, failure }), "2 failing" },
        { summary(failure, { success }), "0 failing" },
    };
    // The expected text is streamed so that a failure tells which row broke.
    for (const auto &c : cases)
        EXPECT_EQ(Status::checksText(c.summary), QString::fromUtf8(c.text)) << c.text;
}

TEST(StatusInfo, MergeStatusPutsConflictsFirst)
{
    PullRequest pr;
    pr.baseRef = QStringLiteral("release/2.0");
    pr.mergeable = Mergeable::conflicting;
    // A clean merge state contradicts the conflict on purpose: the conflict has to win.
    pr.mergeState = MergeState::clean;
    EXPECT_EQ(Status::mergeStatus(pr).text, QStringLiteral("Merge conflicts"));
    EXPECT_EQ(Status::mergeStatus(pr).color, StatusColor::red);
    // Now the conflict shows only in the merge state, and must still give the warning symbol.
    pr.mergeable = Mergeable::unknown;
    pr.mergeState = MergeState::dirty;
    EXPECT_EQ(Status::mergeStatus(pr).symbol, QStringLiteral("exclamationmark.triangle.fill"));
    pr.mergeState = MergeState::behind;
    // Compares the whole struct, so the missing help text counts too.
    EXPECT_EQ(Status::mergeStatus(pr),
        (StatusInfo { QStringLiteral("Behind release/2.0"), QStringLiteral("arrow.down.circle"), StatusColor::orange,
            std::nullopt }));
    pr.mergeState = MergeState::hasHooks;
    EXPECT_EQ(Status::mergeStatus(pr).text, QStringLiteral("Ready to merge"));
    pr.mergeState = MergeState::unknown;
    EXPECT_EQ(Status::mergeStatus(pr).text, QStringLiteral("Checking mergeability"));
}

TEST(StatusInfo, ReviewStatusNamesTheReviewers)
{
    PullRequest pr;
    EXPECT_FALSE(Status::reviewStatus(pr));
    pr.requestedReviewers = { QStringLiteral("octo"), QStringLiteral("org/team") };
    EXPECT_EQ(Status::reviewStatus(pr)->text, QStringLiteral("Waiting on octo, org/team"));
    pr.reviewDecision = ReviewDecision::reviewRequired;
    // With no names left to list, the text has to come from the decision alone.
    pr.requestedReviewers.clear();
    EXPECT_EQ(Status::reviewStatus(pr)->text, QStringLiteral("Review required"));
    pr.reviewDecision = ReviewDecision::approved;
    EXPECT_FALSE(Status::reviewStatus(pr)->help);
    // The help names approving reviewers only, in list order; the one who merely commented is left
    // out.
    pr.latestReviews = { Review { QStringLiteral("alice"), QStringLiteral("APPROVED") },
        Review { QStringLiteral("bob"), QStringLiteral("COMMENTED") },
        Review { QStringLiteral("carol"), QStringLiteral("APPROVED") } };
    EXPECT_EQ(Status::reviewStatus(pr)->help, QStringLiteral("Approved by alice, carol"));
}

TEST(StatusInfo, PillsInOrderAndFixableDropsConflicts)
{
    PullRequest pr;
    pr.mergeable = Mergeable::conflicting;
    pr.checks.state = CheckState::failure;
    pr.reviewDecision = ReviewDecision::approved;
    pr.isDraft = true;
    // Reduces pills to their texts, so these checks cover order and wording but not symbols or
    // colours.
    auto texts = [](const QList<StatusInfo> &pills) {
        QStringList out;
        for (const StatusInfo &pill : pills)
            out.append(pill.text);
        return out;
    };
    EXPECT_EQ(texts(Status::pills(pr, false)),
        (QStringList { QStringLiteral("Conflicts"), QStringLiteral("CI failing"), QStringLiteral("Approved"),
            QStringLiteral("Draft") }));
    // Passing true removes the conflicts pill and leaves the rest in the same order.
    EXPECT_EQ(texts(Status::pills(pr, true)),
        (QStringList { QStringLiteral("CI failing"), QStringLiteral("Approved"), QStringLiteral("Draft") }));
    EXPECT_TRUE(Status::pills(PullRequest {}, false).isEmpty());
}

TEST(StatusInfo, APillKeepsItsWidthAndShowsNoEmptyTooltip)
{
    StatusPillWidget pill(StatusInfo { QStringLiteral("Mergeable, checks failing"),
        QStringLiteral("exclamationmark.circle"), StatusColor::orange, std::nullopt });
    // A minimum equal to the preferred size, with a fixed policy, keeps a layout from squeezing
    // the text.
    EXPECT_EQ(pill.minimumSizeHint(), pill.sizeHint());
    EXPECT_EQ(pill.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_TRUE(pill.toolTip().isEmpty());
}

}
