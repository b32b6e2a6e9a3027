/*
 * Saves diffs, review comments and descriptions of a pull request and reads them back as one
 * Store::Detail, in which a part not saved yet is nullopt. Diff and description are written by
 * separate calls that share a row, so the tests check that each call leaves the other's columns
 * alone. A raw connection checks the column types and plants values the store has to cope with.
 */
#include "rawdatabase.h"
#include "samples.h"
#include "storetest.h"

using TestSupport::runTask;

namespace {

const QString id = QStringLiteral("PR_1");

class DetailCacheTest : public StoreTest
{
protected:
    std::optional<Store::Detail> read(const QString &prId = id) { return runTask(store().detail(prId)); }
    void saveDiff(const QString &sha, const QByteArray &diff, const QList<ReviewComment> &comments)
    {
        runTask(store().saveDiff(id, sha, diff, comments));
    }
    void saveDescription(const QString &source, const QString &html)
    {
        runTask(store().saveDescription(id, source, html));
    }
};

TEST_F(DetailCacheTest, UnknownPullRequestHasNoDetail)
{
    EXPECT_FALSE(read(QStringLiteral("nobody")));
}

TEST_F(DetailCacheTest, DiffAndCommentsReadBackWhole)
{
    // The explicit length carries the data past its NUL; without it QByteArray would stop after 21
    // of the 33 bytes. The line ending and the replacement character at the end must come back
    // byte for byte.
    const QByteArray diff("diff --git a/x b/x\n+a\0b \xf0\x9f\x8e\x89\r\n\xef\xbf\xbd", 33);
    const QList<ReviewComment> comments { Samples::comment(1), Samples::comment(2, 200, 1) };
    saveDiff(QStringLiteral("abc"), diff, comments);

    EXPECT_EQ(read(), (Store::Detail { QStringLiteral("abc"), diff, comments, std::nullopt, std::nullopt }));
}

TEST_F(DetailCacheTest, EmptyCommentsReadBackAsAnEmptyList)
{
    // Saved but empty is not the same as absent: both fields must hold a value, which a nullopt
    // would fail.
    saveDiff(QStringLiteral("abc"), QByteArray(), {});
    const auto detail = read();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->diff, QByteArray());
    EXPECT_EQ(detail->comments, QList<ReviewComment>());
}

TEST_F(DetailCacheTest, DescriptionAloneLeavesTheDiffAbsent)
{
    const QString source = QStringLiteral("body\0tail");
    saveDescription(source, QStringLiteral("<p>body</p>"));
    // The comments are nullopt here instead of an empty list, so a caller can tell "not fetched"
    // from "there are none".
    EXPECT_EQ(
        read(), (Store::Detail { std::nullopt, std::nullopt, std::nullopt, source, QStringLiteral("<p>body</p>") }));
}

TEST_F(DetailCacheTest, DiffAndDescriptionLeaveEachOtherInPlace)
{
    saveDescription(QStringLiteral("body"), QStringLiteral("<p>body</p>"));
    saveDiff(QStringLiteral("sha1"), QByteArray("diff 1"), { Samples::comment(1) });
    EXPECT_EQ(read(),
        (Store::Detail { QStringLiteral("sha1"), QByteArray("diff 1"), QList { Samples::comment(1) },
            QStringLiteral("body"), QStringLiteral("<p>body</p>") }));

    // The second round overwrites parts that already exist. Saving an empty list must clear the
    // earlier comment, not leave it in place.
    saveDescription(QStringLiteral("body 2"), QStringLiteral("<p>body 2</p>"));
    saveDiff(QStringLiteral("sha2"), QByteArray("diff 2"), {});
    EXPECT_EQ(read(),
        (Store::Detail { QStringLiteral("sha2"), QByteArray("diff 2"), QList<ReviewComment>(), QStringLiteral("body 2"),
            QStringLiteral("<p>body 2</p>") }));
}

TEST_F(DetailCacheTest, SaveCommentsReplacesOnlyTheComments)
{
    saveDiff(QStringLiteral("sha"), QByteArray("diff"), { Samples::comment(1) });
    runTask(store().saveComments(id, { Samples::comment(1), Samples::comment(5, 300, 1) }));
    EXPECT_EQ(read(),
        (Store::Detail { QStringLiteral("sha"), QByteArray("diff"),
            QList { Samples::comment(1), Samples::comment(5, 300, 1) }, std::nullopt, std::nullopt }));
}

TEST_F(DetailCacheTest, SaveCommentsWithoutCachedDetailsStoresNothing)
{
    // Saving comments only updates an existing row. With no row for the id it succeeds without
    // creating one.
    runTask(store().saveComments(id, { Samples::comment(1) }));
    EXPECT_FALSE(read());
}

TEST_F(DetailCacheTest, UndecodableCommentsReadAsAbsent)
{
    saveDiff(QStringLiteral("sha"), QByteArray("diff"), { Samples::comment(1) });
    RawDatabase raw(path());
    // This is valid JSON whose comment lacks required fields. Only the comments are given up; the
    // diff in the same row is still returned.
    raw.exec("UPDATE pr_details SET comments = CAST('[{\"id\": 1}]' AS BLOB)");
    const auto detail = read();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->diff, QByteArray("diff"));
    EXPECT_FALSE(detail->comments);
}

TEST_F(DetailCacheTest, StoresColumnsAsTheFileLayoutSays)
{
    saveDiff(QStringLiteral("sha"), QByteArray("a\0b", 3), {});
    RawDatabase raw(path());
    // The cast to BLOB is needed to count all 3 bytes, since SQLite's length() of a text stops at
    // the first NUL and would give 1.
    EXPECT_EQ(raw.scalar("SELECT typeof(diff) || ' ' || length(CAST(diff AS BLOB)) || ' ' || typeof(comments) || ' ' "
                         "|| CAST(comments AS TEXT) FROM pr_details"),
        QStringLiteral("text 3 blob []"));
}

TEST_F(DetailCacheTest, DiffBytesThatAreNotUtf8AreStoredAsRepairedText)
{
    saveDiff(QStringLiteral("sha"), QByteArray("+caf\xe9\n"), {});
    RawDatabase raw(path());
    EXPECT_EQ(raw.scalar("SELECT typeof(diff) FROM pr_details"), QStringLiteral("text"));
    const auto detail = read();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->diff, QByteArray("+caf\xef\xbf\xbd\n"));
}

TEST_F(DetailCacheTest, DiffStoredAsTextByEarlierVersionsReadsAsItsBytes)
{
    saveDiff(QStringLiteral("sha"), QByteArray("x"), {});
    RawDatabase raw(path());
    raw.exec("UPDATE pr_details SET diff = 'caf\xc3\xa9 \xf0\x9f\x8e\x89'");
    const auto detail = read();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->diff, QByteArray("caf\xc3\xa9 \xf0\x9f\x8e\x89"));
    // A NULL diff reads as absent while the row itself still counts as a detail, so read() has a
    // value to look into.
    raw.exec("UPDATE pr_details SET diff = NULL");
    EXPECT_EQ(read()->diff, std::nullopt);
}

}
