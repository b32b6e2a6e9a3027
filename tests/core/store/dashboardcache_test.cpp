/*
 * Saves whole dashboards through the store and checks what a later read returns: both lists in
 * order, the viewer and the sync time. Each save is run to its end before anything else happens,
 * so a RawDatabase on the same file can then inspect the rows or spoil them before the next read.
 * Several tests rest on the save being a replacement: it removes earlier rows and also the cached
 * details of pull requests no longer listed.
 */
#include "rawdatabase.h"
#include "samples.h"
#include "storetest.h"

using TestSupport::runTask;

namespace {

class DashboardCacheTest : public StoreTest
{
protected:
    std::optional<Store::CachedDashboard> read() { return runTask(store().dashboard()); }
    // Waits for the write to finish; a raw connection opened afterwards therefore finds the rows
    // in the file.
    void save(const Dashboard &dashboard, Date syncedAt = Date { 700000000.5 })
    {
        runTask(store().saveDashboard(dashboard, syncedAt));
    }
    static QStringList ids(const QList<PullRequest> &prs)
    {
        QStringList out;
        for (const PullRequest &pr : prs)
            out.append(pr.id);
        return out;
    }
};

TEST_F(DashboardCacheTest, NewCacheHasNoDashboard)
{
    EXPECT_FALSE(read().has_value());
}

TEST_F(DashboardCacheTest, ReadsBackBothListsInOrderWithTheSyncTime)
{
    // The second pull request has its optional merge method unset, so an absent value makes the
    // round trip next to a filled one.
    PullRequest other = Samples::pullRequest(QStringLiteral("PR_2"), 2);
    other.defaultMergeMethod.reset();
    other.reviewDecision = ReviewDecision::none;
    // Neither list is in ascending order of id or number, so rows returned in key order instead of
    // by their saved position would fail the comparison.
    const Dashboard dashboard { QStringLiteral("dev-a"), { Samples::pullRequest(QStringLiteral("PR_9"), 9), other },
        { Samples::pullRequest(QStringLiteral("PR_3"), 3), Samples::pullRequest(QStringLiteral("PR_1")) } };
    // The added 123 microseconds are finer than a millisecond, so the comparison below notices a
    // time stored with less precision.
    const Date syncedAt = Date::now().addingSeconds(0.000123);
    save(dashboard, syncedAt);

    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.viewer, QStringLiteral("dev-a"));
    EXPECT_EQ(cached->dashboard.mine, dashboard.mine);
    EXPECT_EQ(cached->dashboard.toReview, dashboard.toReview);
    EXPECT_EQ(cached->syncedAt.toUnix(), syncedAt.toUnix());
}

TEST_F(DashboardCacheTest, KeepsTextsWithNulsAndSurrogatesWhole)
{
    PullRequest pr = Samples::pullRequest();
    // QStringLiteral takes its length from the array, so the text goes on past the NUL. Title and
    // body travel inside the JSON, while the viewer has a column of its own; both ways must keep
    // the NUL.
    pr.body = QStringLiteral("before\0after 🎉");
    pr.title = QStringLiteral("\0");
    save(Dashboard { QStringLiteral("vi\0ewer"), { pr }, {} });

    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.viewer, QStringLiteral("vi\0ewer"));
    EXPECT_EQ(cached->dashboard.mine, QList<PullRequest> { pr });
}

TEST_F(DashboardCacheTest, EmptyViewerAndListsReadBackEmpty)
{
    // An empty dashboard that was saved differs from none at all: the read returns a value with
    // empty parts instead of nullopt.
    save(Dashboard { QString(), {}, {} });
    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->dashboard.viewer.isEmpty());
    EXPECT_TRUE(cached->dashboard.mine.isEmpty());
    EXPECT_TRUE(cached->dashboard.toReview.isEmpty());
}

TEST_F(DashboardCacheTest, ASaveReplacesThePreviousDashboardWhole)
{
    // The old pull request is on one list and the new one on the other, so a save that cleared
    // only the lists it fills would leave "old" behind.
    save(Dashboard { QStringLiteral("a"), { Samples::pullRequest(QStringLiteral("old")) }, {} }, Date { 1 });
    save(Dashboard { QStringLiteral("b"), {}, { Samples::pullRequest(QStringLiteral("new")) } }, Date { 2 });

    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.viewer, QStringLiteral("b"));
    EXPECT_TRUE(cached->dashboard.mine.isEmpty());
    EXPECT_EQ(ids(cached->dashboard.toReview), QStringList { QStringLiteral("new") });
    EXPECT_EQ(cached->syncedAt.toUnix(), Date { 2 }.toUnix());
}

TEST_F(DashboardCacheTest, APullRequestOnBothListsIsStoredOnBoth)
{
    const PullRequest pr = Samples::pullRequest();
    // The id alone cannot identify a row, because the same pull request may be stored once for
    // each list.
    save(Dashboard { QStringLiteral("me"), { pr }, { pr } });
    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.mine, QList<PullRequest> { pr });
    EXPECT_EQ(cached->dashboard.toReview, QList<PullRequest> { pr });
}

TEST_F(DashboardCacheTest, TheSameIdTwiceInAListKeepsTheLaterOne)
{
    PullRequest first = Samples::pullRequest(QStringLiteral("dup"));
    PullRequest later = first;
    later.title = QStringLiteral("later");
    const PullRequest middle = Samples::pullRequest(QStringLiteral("middle"));
    // The later entry replaces the first and keeps its own place: first, middle, later reads back
    // as middle, later.
    save(Dashboard { QStringLiteral("me"), { first, middle, later }, {} });

    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.mine, (QList<PullRequest> { middle, later }));
}

TEST_F(DashboardCacheTest, APullRequestThatNoLongerDecodesIsLeftOut)
{
    // Only "a" stays intact. "b" becomes valid JSON that lacks required fields, "c" is not JSON,
    // and "d" has no bytes at all; each is skipped without failing the read.
    const QList<PullRequest> mine { Samples::pullRequest(QStringLiteral("a")),
        Samples::pullRequest(QStringLiteral("b")), Samples::pullRequest(QStringLiteral("c")),
        Samples::pullRequest(QStringLiteral("d")) };
    save(Dashboard { QStringLiteral("me"), mine, {} });
    RawDatabase raw(path());
    raw.exec("UPDATE pull_requests SET json = CAST('{\"id\": \"b\"}' AS BLOB) WHERE id = 'b'");
    raw.exec("UPDATE pull_requests SET json = CAST('not json' AS BLOB) WHERE id = 'c'");
    raw.exec("UPDATE pull_requests SET json = zeroblob(0) WHERE id = 'd'");

    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_EQ(ids(cached->dashboard.mine), QStringList { QStringLiteral("a") });
}

TEST_F(DashboardCacheTest, RowsOfOtherListsAreNotUsed)
{
    save(Dashboard { QStringLiteral("me"), { Samples::pullRequest(QStringLiteral("a")) }, {} });
    RawDatabase raw(path());
    // The sync row is untouched, so a dashboard is still found, but its list ignores rows filed
    // under an unknown name.
    raw.exec("UPDATE pull_requests SET list = 'elsewhere'");
    const auto cached = read();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->dashboard.mine.isEmpty());
}

TEST_F(DashboardCacheTest, DropsTheDetailsOfPullRequestsOnNeitherList)
{
    // A description can be saved before its pull request is on a list. The dashboard save then
    // removes the details of "gone", which it does not mention.
    for (const char *id : { "mine", "review", "gone" })
        runTask(
            store().saveDescription(QString::fromLatin1(id), QStringLiteral("body"), QStringLiteral("<p>body</p>")));
    save(Dashboard { QStringLiteral("me"), { Samples::pullRequest(QStringLiteral("mine")) },
        { Samples::pullRequest(QStringLiteral("review")) } });

    EXPECT_TRUE(runTask(store().detail(QStringLiteral("mine"))));
    EXPECT_TRUE(runTask(store().detail(QStringLiteral("review"))));
    EXPECT_FALSE(runTask(store().detail(QStringLiteral("gone"))));

    // With both lists empty no id is left to keep, so the details table must end up empty.
    save(Dashboard { QStringLiteral("me"), {}, {} });
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT count(*) FROM pr_details"), QStringLiteral("0"));
}

TEST_F(DashboardCacheTest, StoresRowsAsTheFileLayoutSays)
{
    save(Dashboard { QStringLiteral("me"), { Samples::pullRequest(QStringLiteral("a")) },
             { Samples::pullRequest(QStringLiteral("b")), Samples::pullRequest(QStringLiteral("c")) } },
        Date::fromUnix(1700000000.25));
    RawDatabase raw(path());
    // Positions start at 0 in each list separately. The inner query sorts the rows before
    // group_concat joins them.
    EXPECT_EQ(raw.scalar("SELECT group_concat(list || ':' || position || ':' || id, ' ') FROM "
                         "(SELECT * FROM pull_requests ORDER BY list, position)"),
        QStringLiteral("mine:0:a toReview:0:b toReview:1:c"));
    EXPECT_EQ(raw.scalar("SELECT typeof(json) FROM pull_requests LIMIT 1"), QStringLiteral("blob"));
    EXPECT_EQ(raw.scalar("SELECT json FROM pull_requests WHERE id = 'a'"),
        QString::fromUtf8(JsonWriter::compact(Samples::pullRequest(QStringLiteral("a")).toJson())));
    // The sync row has id 1 and holds the time in Unix seconds. A fraction of .25 is exact in
    // binary, so its text form is predictable.
    EXPECT_EQ(
        raw.scalar("SELECT id || ' ' || viewer || ' ' || synced_at FROM sync"), QStringLiteral("1 me 1700000000.25"));
}

}
