/*
 * Supplies a fixed set of pull requests for a fake GitHub server, one list written by the viewer
 * and one waiting for the viewer's review. Both lists start each entry from make(), which gives an
 * unremarkable pull request with passing checks, and then override just the fields that set it
 * apart. serve() hands both lists and the viewer's name to the server. The data holds no
 * randomness or clock time, so tests can rely on exact numbers, titles and order.
 */
#include "sampledashboard.h"

namespace {

// Mergeability, merge state and base branch are not set here, so they keep FakePR's own defaults
// unless an entry changes them.
FakePR make(QString id, qint64 number, QString repo, QString author, QString title)
{
    FakePR pr;
    pr.id = std::move(id);
    pr.number = number;
    pr.repo = std::move(repo);
    pr.author = std::move(author);
    pr.title = std::move(title);
    // Reads pr.id because the id parameter has already been moved from. PR_r1 gets branch-PR_r1
    // and sha-PR_r1, so the refs stay distinct as long as the ids do.
    pr.headRef = QStringLiteral("branch-") + pr.id;
    pr.headSha = QStringLiteral("sha-") + pr.id;
    pr.reviewDecision = QStringLiteral("REVIEW_REQUIRED");
    pr.checksState = QStringLiteral("SUCCESS");
    // The runs agree with the SUCCESS state above. An entry that overrides one of the two should
    // override the other, or its summary and runs will contradict each other.
    pr.checkRuns = { { QStringLiteral("build"), QStringLiteral("SUCCESS") },
        { QStringLiteral("test"), QStringLiteral("SUCCESS") } };
    pr.additions = 120;
    pr.deletions = 34;
    pr.changedFiles = 6;
    return pr;
}

}

namespace SampleDashboard {

// The review list writes this name out as a literal among its reviewers, so a change here has to
// be made there as well.
QString viewer()
{
    return QStringLiteral("me");
}

QList<FakePR> toReview()
{
    FakePR parser = make(QStringLiteral("PR_r1"), 4812, QStringLiteral("acme/engine"), QStringLiteral("sofia"),
        QStringLiteral("Add a streaming diff parser for very large patches"));
    parser.labels = { QStringLiteral("performance"), QStringLiteral("diff") };
    parser.reviewers = { QStringLiteral("me") };
    parser.additions = 842;
    parser.deletions = 131;
    parser.body = QStringLiteral("Parses the patch as it arrives. Fixes ENG-412.");

    FakePR crash = make(QStringLiteral("PR_r2"), 4820, QStringLiteral("acme/engine"), QStringLiteral("kenji"),
        QStringLiteral("Fix a crash when the cache file is locked by another process"));
    // A person and a team are both asked, the team written as organisation/name.
    crash.reviewers = { QStringLiteral("me"), QStringLiteral("acme/platform") };
    crash.checksState = QStringLiteral("FAILURE");
    // Two of four runs fail, so a count of failures differs from the count of runs.
    crash.checkRuns = { { QStringLiteral("build"), QStringLiteral("SUCCESS") },
        { QStringLiteral("test (linux)"), QStringLiteral("FAILURE") },
        { QStringLiteral("test (windows)"), QStringLiteral("FAILURE") },
        { QStringLiteral("lint"), QStringLiteral("SUCCESS") } };
    crash.mergeState = QStringLiteral("UNSTABLE");

    // Accented, German and Japanese text exercises encoding and font fallback, here on a draft.
    FakePR settings = make(QStringLiteral("PR_r3"), 311, QStringLiteral("acme/app"), QStringLiteral("renée"),
        QStringLiteral("Überarbeite die Gruppen-Einstellungen — 設定画面の改善"));
    settings.reviewers = { QStringLiteral("me") };
    settings.isDraft = true;
    settings.mergeState = QStringLiteral("DRAFT");
    settings.checksState = QStringLiteral("PENDING");
    // A null result stands for a run that has not finished, matching the PENDING state.
    settings.checkRuns = { { QStringLiteral("build"), QString() }, { QStringLiteral("test"), QString() } };
    settings.labels = { QStringLiteral("i18n") };

    // The two adjacent literals join into one very long title, useful where text must wrap or be
    // cut. Checks still pass, so the conflict is the only obstacle.
    FakePR build = make(QStringLiteral("PR_r4"), 77, QStringLiteral("acme/tools"), QStringLiteral("alex"),
        QStringLiteral("Migrate the build to CMake presets and drop the old Makefiles that nobody "
                       "has maintained since the rewrite of the release pipeline"));
    build.reviewers = { QStringLiteral("me") };
    build.mergeable = QStringLiteral("CONFLICTING");
    build.mergeState = QStringLiteral("DIRTY");

    FakePR tokenizer = make(QStringLiteral("PR_r5"), 4830, QStringLiteral("acme/engine"), QStringLiteral("priya"),
        QStringLiteral("Extract the tokenizer into its own module"));
    tokenizer.headRef = QStringLiteral("tokenizer-1");
    tokenizer.reviewers = { QStringLiteral("me") };
    FakePR highlighting = make(QStringLiteral("PR_r6"), 4831, QStringLiteral("acme/engine"), QStringLiteral("priya"),
        QStringLiteral("Use the tokenizer for highlighting"));
    highlighting.headRef = QStringLiteral("tokenizer-2");
    // The base is the head branch of the entry before, which stacks this pull request on that one.
    // Both names must stay equal and both entries in the same repository for the stack to hold.
    highlighting.baseRef = QStringLiteral("tokenizer-1");
    highlighting.reviewers = { QStringLiteral("me") };
    highlighting.checksState = QStringLiteral("PENDING");
    // One run is finished and one is not, so the whole is still pending.
    highlighting.checkRuns
        = { { QStringLiteral("build"), QStringLiteral("SUCCESS") }, { QStringLiteral("test"), QString() } };

    return { parser, crash, settings, build, tokenizer, highlighting };
}

QList<FakePR> mine()
{
    FakePR sidebar = make(QStringLiteral("PR_m1"), 320, QStringLiteral("acme/app"), viewer(),
        QStringLiteral("Speed up the sidebar refresh"));
    // The decision and the list of approvers are separate fields and have to be kept in step by
    // hand.
    sidebar.reviewDecision = QStringLiteral("APPROVED");
    sidebar.approvedBy = { QStringLiteral("sofia"), QStringLiteral("kenji") };
    sidebar.labels = { QStringLiteral("performance") };

    FakePR groups = make(
        QStringLiteral("PR_m2"), 318, QStringLiteral("acme/app"), viewer(), QStringLiteral("Add reviewer groups"));
    groups.reviewers = { QStringLiteral("kenji"), QStringLiteral("acme/platform") };
    groups.mergeState = QStringLiteral("BLOCKED");
    groups.checksState = QStringLiteral("PENDING");
    groups.checkRuns = { { QStringLiteral("build"), QString() } };

    FakePR updater = make(QStringLiteral("PR_m3"), 305, QStringLiteral("acme/app"), viewer(),
        QStringLiteral("Remove the legacy updater"));
    // A null decision replaces the REVIEW_REQUIRED set by make(), giving an entry without any
    // review state.
    updater.reviewDecision = QString();
    updater.mergeState = QStringLiteral("BEHIND");

    FakePR merge = make(
        QStringLiteral("PR_m4"), 301, QStringLiteral("acme/app"), viewer(), QStringLiteral("Rework the merge popover"));
    merge.reviewDecision = QStringLiteral("CHANGES_REQUESTED");
    merge.reviewedBy = { QStringLiteral("alex") };
    merge.checksState = QStringLiteral("FAILURE");
    merge.checkRuns = { { QStringLiteral("test"), QStringLiteral("FAILURE") } };

    FakePR lower = make(QStringLiteral("PR_m5"), 330, QStringLiteral("acme/engine"), viewer(),
        QStringLiteral("Split the store into reader and writer"));
    lower.headRef = QStringLiteral("store-1");
    lower.reviewers = { QStringLiteral("priya") };
    FakePR upper = make(QStringLiteral("PR_m6"), 331, QStringLiteral("acme/engine"), viewer(),
        QStringLiteral("Read the dashboard in one transaction"));
    upper.headRef = QStringLiteral("store-2");
    // A second stack, this time among the viewer's own: store-2 builds on store-1.
    upper.baseRef = QStringLiteral("store-1");
    upper.reviewers = { QStringLiteral("priya") };

    return { sidebar, groups, updater, merge, lower, upper };
}

void serve(FakeGitHub &github)
{
    // Both lists have the same type, so swapping them would still compile; the viewer's own come
    // first.
    github.setDashboard(viewer(), mine(), toReview());
}

}
