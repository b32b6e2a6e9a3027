// The local cache with realistic sizes: a dashboard of 1,000 pull requests with 2 KB
// descriptions (read on every start), and one pull request's 5 MB diff with 500 comments.
// Run a Release build: store_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// `readDashboard` checks its result against this count, so the sample and the check must share it.
constexpr int dashboardSize = 1000;
constexpr qsizetype bodyBytes = 2 * 1024;
constexpr qsizetype diffBytes = 5 * 1024 * 1024;
constexpr int commentCount = 500;

// Appends whole copies until the text is long enough, then cuts it to exactly `size`. The size
// counts UTF-16 units, which equal UTF-8 bytes only for ASCII text such as the samples here. With
// the 62-character comment text and a size of 300, five copies make 310 and the last 10 characters
// go. The paragraph must not be empty, or a positive size would never be reached.
QString repeatedText(QStringView paragraph, qsizetype size)
{
    QString text;
    // The last copy overshoots by less than one paragraph, so this room is enough to append
    // without reallocating.
    text.reserve(size + paragraph.size());
    while (text.size() < size)
        text += paragraph;
    text.truncate(size);
    return text;
}

// Only the id, number, title, address, date, additions and head branch vary with `n`; the other
// values are the same in every sample.
PullRequest samplePullRequest(int n)
{
    // Built once and then shared: assigning a QString only adds a reference, so 1,000 samples hold
    // one 2 KB text in memory.
    static const QString body = repeatedText(
        u"## Summary\n\nMoves the token refresh into the session layer so that the retry loop no longer races "
        u"the logout path. See https://ampcode.com/threads/T-0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0 for the run.\n\n"
        u"- [x] unit tests\n- [ ] docs: `SessionManager::refresh()` and the *backoff* table\n\n",
        bodyBytes);
    PullRequest pr;
    pr.id = u"PR_kwDOAbCdEf" + QString::number(n);
    pr.number = 1000 + n;
    pr.title = u"Refresh tokens in the session layer, part " + QString::number(n);
    pr.url = QUrl(u"https://github.com/octo/widgets/pull/" + QString::number(pr.number));
    pr.repo = QStringLiteral("octo/widgets");
    pr.author = QStringLiteral("dev-a");
    // Steps of an eighth of a second are exact in a double: n = 3 gives 750000000.375. Dates stay
    // distinct and carry a fraction.
    pr.updatedAt = Date { 750000000.0 + n * 0.125 };
    pr.additions = 120 + n;
    pr.deletions = 40;
    pr.changedFiles = 7;
    pr.body = body;
    pr.baseRef = QStringLiteral("main");
    pr.headRef = u"dev-a/session-refresh-" + QString::number(n);
    pr.headSha = QStringLiteral("3f786850e387550fdab836ed7e6dc881de23001b");
    pr.mergeable = Mergeable::mergeable;
    pr.mergeState = MergeState::blocked;
    pr.reviewDecision = ReviewDecision::reviewRequired;
    pr.requestedReviewers = { QStringLiteral("dev-b"), QStringLiteral("octo/core") };
    pr.latestReviews = { Review { QStringLiteral("dev-c"), QStringLiteral("COMMENTED") } };
    pr.checks = CheckSummary { CheckState::pending,
        { CheckRun { QStringLiteral("build"), CheckState::success,
              QUrl(QStringLiteral("https://github.com/octo/widgets/actions/runs/1")) },
            CheckRun { QStringLiteral("test"), CheckState::pending, std::nullopt } } };
    pr.labels = { QStringLiteral("backend"), QStringLiteral("needs-review") };
    pr.mergeMethods = { MergeMethod::merge, MergeMethod::squash };
    pr.defaultMergeMethod = MergeMethod::squash;
    return pr;
}

Dashboard sampleDashboard()
{
    Dashboard dashboard { QStringLiteral("dev-a"), {}, {} };
    // Every fourth pull request goes to `mine`: n = 0, 4, ... 996 makes 250 there and leaves 750
    // in `toReview`.
    for (int n = 0; n < dashboardSize; ++n)
        (n % 4 == 0 ? dashboard.mine : dashboard.toReview).append(samplePullRequest(n));
    return dashboard;
}

QList<ReviewComment> sampleComments()
{
    QList<ReviewComment> comments;
    for (int n = 0; n < commentCount; ++n) {
        // Ids follow `n`, and each multiple of 3 starts a thread that the next two comments
        // answer: n = 6 has no parent, while n = 7 and n = 8 both name 100006. The paths repeat
        // after 40 files.
        comments.append(ReviewComment { 100000 + n, u"src/session/manager" + QString::number(n % 40) + u".cpp", 10 + n,
            std::nullopt, DiffSide::right,
            repeatedText(u"Could this retry forever when the server keeps answering 401? ", 300),
            QStringLiteral("dev-b"), Date { 750000000.0 + n },
            n % 3 == 0 ? std::nullopt : std::optional<qint64>(100000 + n - n % 3),
            QUrl(u"https://github.com/octo/widgets/pull/1#discussion_r" + QString::number(100000 + n)) });
    }
    return comments;
}

// The text is plain ASCII, so cutting it at `diffBytes` characters also gives exactly that many
// bytes after `toUtf8`. The cut may fall inside a line.
QByteArray sampleDiff()
{
    return repeatedText(u"diff --git a/src/session/manager.cpp b/src/session/manager.cpp\n"
                        u"@@ -10,7 +10,9 @@ void SessionManager::refresh()\n"
                        u"-    if (token.expired())\n+    if (token.expired() && !m_refreshing)\n"
                        u"     {\n         retry();\n     }\n",
        diffBytes)
        .toUtf8();
}

// Gives one benchmark call a database of its own. The member order matters: the folder exists
// before the store opens its file in it, and the store is destroyed before the folder is removed.
struct Fixture
{
    QTemporaryDir folder;
    std::unique_ptr<Store> store = Store::open(folder.filePath(QStringLiteral("cache.sqlite")));
};

// The sample is built ahead of the loop, so only the saving is timed. From the second iteration
// on, the store has already been given the same dashboard.
void saveDashboard(benchmark::State &state)
{
    Fixture fixture;
    const Dashboard dashboard = sampleDashboard();
    for (auto _ : state)
        QCoro::waitFor(fixture.store->saveDashboard(dashboard, Date::now()));
}

void readDashboard(benchmark::State &state)
{
    Fixture fixture;
    // One save before the timed loop gives the reads something to find without counting towards
    // their time.
    QCoro::waitFor(fixture.store->saveDashboard(sampleDashboard(), Date::now()));
    for (auto _ : state) {
        const auto cached = QCoro::waitFor(fixture.store->dashboard());
        // A missing or partial result would pass for a fast read, so it is reported as an error.
        // Both lists together must give 250 + 750 = 1,000.
        if (!cached || cached->dashboard.mine.size() + cached->dashboard.toReview.size() != dashboardSize)
            state.SkipWithError("the dashboard did not read back whole");
    }
}

void saveDetail(benchmark::State &state)
{
    // No dashboard is saved in this store, so the diff and the comments go in under an id alone.
    Fixture fixture;
    const QByteArray diff = sampleDiff();
    const QList<ReviewComment> comments = sampleComments();
    const QString id = QStringLiteral("PR_kwDOAbCdEf0");
    for (auto _ : state)
        QCoro::waitFor(fixture.store->saveDiff(id, QStringLiteral("3f786850e387"), diff, comments));
}

void readDetail(benchmark::State &state)
{
    Fixture fixture;
    const QString id = QStringLiteral("PR_kwDOAbCdEf0");
    QCoro::waitFor(fixture.store->saveDiff(id, QStringLiteral("3f786850e387"), sampleDiff(), sampleComments()));
    for (auto _ : state) {
        const auto detail = QCoro::waitFor(fixture.store->detail(id));
        // The order of the tests matters: the detail and then its optional comments must be
        // present before the size can be read.
        if (!detail || !detail->comments || detail->comments->size() != commentCount)
            state.SkipWithError("the detail did not read back whole");
    }
}

}

// Wall-clock time includes what the main thread spends waiting for a store operation to finish;
// its CPU time would leave that out.
BENCHMARK(saveDashboard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readDashboard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(saveDetail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // `QCoro::waitFor` runs an event loop until the task is done, which needs the application
    // object to exist before the first benchmark.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
