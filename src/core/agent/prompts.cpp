/*
 * Writes the texts an agent is given: prompt for a chosen action, reviewPrompt for the user's own
 * draft comments. Both name the pull request by repository, number, link and branch. They work
 * from their arguments alone and share no state, so the same input gives the same text.
 */
#include "prompts.h"

#include "text.h"

#include <QStringList>

#include <algorithm>

namespace Agent {

namespace {

QString linkText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// "owner/name#12 (link), branch `head` into `base`"
QString reference(const PullRequest &pr)
{
    return QString(pr.repo + u'#' + QString::number(pr.number) + u" (" + linkText(pr.url) + u"), branch `" + pr.headRef
        + u"` into `" + pr.baseRef + u'`');
}

QString failingChecks(const CheckSummary &checks)
{
    QStringList lines;
    for (const CheckRun &run : checks.failing())
        lines.append(run.url ? QString(u"- " + run.name + u": " + linkText(*run.url)) : QString(u"- " + run.name));
    // The heading goes too when nothing is failing, so the CI prompt then ends after its
    // instructions.
    return lines.isEmpty() ? QString() : QString(u"Failing checks:\n" + lines.join(u'\n'));
}

QString lineReference(const DraftComment &draft)
{
    if (!draft.startLine)
        return QString::number(draft.line);
    return QString(QString::number(*draft.startLine) + u'-' + QString::number(draft.line));
}

QString draftLine(const DraftComment &draft)
{
    // Only the left side is marked, so a line number without a mark belongs to the other side of
    // the diff.
    const QStringView side = draft.side == DiffSide::left ? u" (old side)" : u"";
    return QString(u"- `" + draft.path + u':' + lineReference(draft) + u'`' + side + u": " + draft.body);
}

}

QString prompt(Action action, const PullRequest &pr, QStringView extra)
{
    switch (action) {
    case Action::fixConflicts:
        return QString(u"PR " + reference(pr) + u" has merge conflicts with `" + pr.baseRef
            + u"`. Update the branch onto the latest `" + pr.baseRef
            + u"`, resolve the conflicts keeping the intent of both sides, run the affected checks, and "
              u"push. Tell me about any conflict where the right resolution was a judgment call.");
    case Action::fixCI:
        return QString(u"CI is failing on PR " + reference(pr)
            + u". Read the failing checks' logs, find the cause, fix it, and push.\n" + failingChecks(pr.checks));
    case Action::addressReview:
        return QString(u"Read the unresolved review comments on PR " + reference(pr)
            + u" and address each one: change the code where the reviewer is right, and reply on the PR "
              u"where you disagree or need a decision from me. Push when done.\n"
            + extra);
    case Action::restack:
        return QString(u"PR " + reference(pr) + u" is part of a stack. Rebase `" + pr.headRef + u"` onto the latest `"
            + pr.baseRef
            + u"`, resolve any conflicts, and force-push with lease. Do the same for any PRs stacked on "
              u"top of it, in order.");
    case Action::custom:
        break;
    }
    // The user's own words follow the reference after a blank line.
    return QString(u"About PR " + reference(pr) + u":\n\n" + extra);
}

QString reviewPrompt(const PullRequest &pr, QList<DraftComment> drafts, QStringView summary)
{
    std::stable_sort(drafts.begin(), drafts.end(), [](const DraftComment &a, const DraftComment &b) {
        const int byPath = Text::compareByScalars(a.path, b.path);
        return byPath != 0 ? byPath < 0 : a.line < b.line;
    });
    QStringList lines;
    for (const DraftComment &draft : drafts)
        lines.append(draftLine(draft));
    // The newlines around the summary, with those in the text below, leave a blank line before and
    // after it. Without a summary a single blank line parts the introduction from the comments.
    const QString summaryBlock = summary.isEmpty() ? QString() : QString(u'\n' + summary + u'\n');
    return QString(u"Here is my review of PR " + pr.repo + u'#' + QString::number(pr.number) + u" (" + linkText(pr.url)
        + u"), branch `" + pr.headRef + u"`. Address each point, then push.\n" + summaryBlock + u'\n'
        + lines.join(u'\n'));
}

}
