/*
 * Compares the prompts sent to an agent word for word, so any change of wording, spacing or line
 * feeds in them has to be repeated here. The first test covers the prompt of each action, the
 * second the prompt made from a review with draft comments. Both start from samplePR, whose
 * number, branches and link appear in the expected texts. Expected strings are put together from
 * shared pieces, so a table row shows only what sets its case apart.
 */
#include "prompts.h"
#include "samplepr.h"

#include <gtest/gtest.h>

namespace {

using Agent::Action;

// Spells out the fields of samplePR, so the two have to change together.
const QString reference = u"octo/shop#42 (https://github.com/octo/shop/pull/42), branch `feature/cart` into `main`"_qs;

PullRequest failingPR()
{
    PullRequest pr = samplePR();
    pr.checks.state = CheckState::failure;
    // One failing run has a link, one has none and one run succeeded. The list in the prompt must
    // therefore show lint with its address, e2e by name alone, and leave out unit.
    pr.checks.runs = {
        CheckRun { u"lint"_qs, CheckState::failure, QUrl(u"https://ci.example/runs/1"_qs) },
        CheckRun { u"unit"_qs, CheckState::success, QUrl(u"https://ci.example/runs/2"_qs) },
        CheckRun { u"e2e"_qs, CheckState::failure, std::nullopt },
    };
    return pr;
}

struct PromptCase
{
    const char *name;
    Action action;
    PullRequest pr;
    QString extra;
    QString expected;
};

TEST(AgentPrompt, EveryActionsText)
{
    // The overall state says failure but no run is listed, so the prompt must stop after its
    // heading, without an empty list of failing checks.
    PullRequest failedWithoutRuns = samplePR();
    failedWithoutRuns.checks.state = CheckState::failure;
    const QString conflicts = u"PR "_qs + reference
        + u" has merge conflicts with `main`. Update the branch onto the latest `main`, resolve the conflicts keeping "
          u"the intent of both sides, run the affected checks, and push. Tell me about any conflict where the right "
          u"resolution was a judgment call."_qs;
    // Ends in a line feed, after which the list of failing checks follows directly if there is
    // one.
    const QString ciHeading = u"CI is failing on PR "_qs + reference
        + u". Read the failing checks' logs, find the cause, fix it, and push.\n"_qs;
    const QString review = u"Read the unresolved review comments on PR "_qs + reference
        + u" and address each one: change the code where the reviewer is right, and reply on the PR where you disagree "
          u"or need a decision from me. Push when done.\n"_qs;
    const QString restack = u"PR "_qs + reference
        + u" is part of a stack. Rebase `feature/cart` onto the latest `main`, resolve any conflicts, and force-push "
          u"with lease. Do the same for any PRs stacked on top of it, in order."_qs;

    // Extra text reaches the prompt for addressReview and custom only; the other three actions
    // drop it. Where it is used but empty, the text before it stays as it is, including the line
    // feeds at its end.
    const PromptCase cases[] = {
        { "conflicts", Action::fixConflicts, samplePR(), {}, conflicts },
        { "conflicts ignore extra", Action::fixConflicts, samplePR(), u"mind the tests"_qs, conflicts },
        { "failing runs listed", Action::fixCI, failingPR(), u"ignored"_qs,
            ciHeading + u"Failing checks:\n- lint: https://ci.example/runs/1\n- e2e"_qs },
        { "failed without failing runs", Action::fixCI, failedWithoutRuns, {}, ciHeading },
        { "review with extra", Action::addressReview, samplePR(), u"Start with the cart.\nThen the rest."_qs,
            review + u"Start with the cart.\nThen the rest."_qs },
        { "review without extra", Action::addressReview, samplePR(), {}, review },
        { "restack", Action::restack, samplePR(), u"ignored"_qs, restack },
        { "custom", Action::custom, samplePR(), u"Why is this slow?"_qs,
            u"About PR "_qs + reference + u":\n\nWhy is this slow?"_qs },
        { "custom without extra", Action::custom, samplePR(), {}, u"About PR "_qs + reference + u":\n\n"_qs },
    };
    for (const PromptCase &c : cases)
        EXPECT_EQ(Agent::prompt(c.action, c.pr, c.extra), c.expected) << c.name;
}

// An absent startLine and one equal to line are different input: the first is written as a.txt:3,
// the second as a.txt:12-12.
DraftComment draft(
    const QString &path, qint64 line, std::optional<qint64> startLine, DiffSide side, const QString &body)
{
    return DraftComment::make(path, line, startLine, side, body);
}

struct ReviewCase
{
    const char *name;
    QList<DraftComment> drafts;
    QString summary;
    // What has to follow the heading that all cases share.
    QString lines;
};

TEST(AgentPrompt, ReviewOfDrafts)
{
    // Names the head branch but not the base, so the reference used by the other prompts does not
    // fit here.
    const QString heading = u"Here is my review of PR octo/shop#42 (https://github.com/octo/shop/pull/42), branch "
                            u"`feature/cart`. Address each point, then push.\n"_qs;
    const ReviewCase cases[] = {
        { "no drafts, no summary", {}, {}, u"\n"_qs },
        { "summary only", {}, u"Looks close."_qs, u"\nLooks close.\n\n"_qs },
        { "summary kept untrimmed", { draft(u"a.txt"_qs, 1, {}, DiffSide::right, u"x"_qs) }, u"  Two points.\n"_qs,
            u"\n  Two points.\n\n\n- `a.txt:1`: x"_qs },
        { "path then line, stable, upper case first",
            { draft(u"a.txt"_qs, 3, {}, DiffSide::right, u"first at 3"_qs),
                draft(u"B.txt"_qs, 7, {}, DiffSide::left, u"old code"_qs),
                draft(u"a.txt"_qs, 12, 12, DiffSide::right, u"range of one"_qs),
                draft(u"a.txt"_qs, 3, {}, DiffSide::right, u"second at 3"_qs),
                draft(u"a.txt"_qs, 1, 1, DiffSide::left, u"two\nlines"_qs) },
            {},
            u"\n- `B.txt:7` (old side): old code\n- `a.txt:1-1` (old side): two\nlines\n- `a.txt:3`: first at 3\n"
            u"- `a.txt:3`: second at 3\n- `a.txt:12-12`: range of one"_qs },
        { "Unicode scalar order, not UTF-16 order",
            { draft(u"\U0001F600.txt"_qs, 1, {}, DiffSide::right, u"emoji"_qs),
                draft(u"\uFF21.txt"_qs, 1, {}, DiffSide::right, u"full-width"_qs) },
            {}, u"\n- `\uFF21.txt:1`: full-width\n- `\U0001F600.txt:1`: emoji"_qs },
        { "a range ends at the line", { draft(u"src/cart.cpp"_qs, 9, 4, DiffSide::right, u"split this"_qs) },
            u"Summary"_qs, u"\nSummary\n\n- `src/cart.cpp:4-9`: split this"_qs },
    };
    for (const ReviewCase &c : cases)
        EXPECT_EQ(Agent::reviewPrompt(samplePR(), c.drafts, c.summary), heading + c.lines) << c.name;
}

}
