/*
 * Checks what opening the store does to the SQLite file below it: a new file gets the tables, a
 * file with another version number or layout has them replaced, and a file of version one keeps
 * its rows. The store and a raw connection take turns on one path. The raw connection prepares or
 * inspects the file only while the store is closed, so what it reads is what was left on disk.
 */
#include "rawdatabase.h"
#include "samples.h"
#include "storetest.h"

using TestSupport::runTask;

namespace {

class StoreSchemaTest : public StoreTest
{
protected:
    // Opens the store on the file as it is, then closes it again.
    void openAndClose()
    {
        // The store opens on the first call after a close, so this is a fresh open only when no
        // store is held yet.
        store();
        closeStore();
    }
};

TEST_F(StoreSchemaTest, ANewFileGetsTheThreeTablesAndVersionOne)
{
    openAndClose();
    RawDatabase raw(path());
    EXPECT_EQ(raw.scalar("PRAGMA user_version"), QStringLiteral("1"));
    // WAL mode is recorded in the file itself, which is why a second connection can see it.
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), QStringLiteral("wal"));
    // SQLite keeps the text of each CREATE TABLE statement, so line breaks and indentation count
    // in this comparison too.
    EXPECT_EQ(raw.scalar("SELECT group_concat(sql, '\n') FROM (SELECT sql FROM sqlite_master WHERE type = 'table' "
                         "ORDER BY name)"),
        QStringLiteral("CREATE TABLE pr_details (pr_id TEXT PRIMARY KEY, head_sha TEXT, diff TEXT, comments BLOB,\n"
                       "                         description_source TEXT, description_html TEXT)\n"
                       "CREATE TABLE pull_requests (list TEXT NOT NULL, position INTEGER NOT NULL, id TEXT NOT NULL,\n"
                       "                            json BLOB NOT NULL, PRIMARY KEY (list, id))\n"
                       "CREATE TABLE sync (id INTEGER PRIMARY KEY CHECK (id = 1), viewer TEXT NOT NULL, synced_at REAL "
                       "NOT NULL)"));
}

struct OtherVersion
{
    const char *name;
    const char *setup;
};

// Names the case in test output.
void PrintTo(const OtherVersion &version, std::ostream *os)
{
    *os << version.name;
}

class StoreMigrationTest : public StoreSchemaTest, public ::testing::WithParamInterface<OtherVersion>
{
};

TEST_P(StoreMigrationTest, DropsAndCreatesTheTablesAndLeavesOthers)
{
    {
        // The inner scope closes this connection before the store opens the file.
        RawDatabase raw(path());
        raw.exec(GetParam().setup);
        raw.exec("CREATE TABLE keep (x TEXT); INSERT INTO keep VALUES ('kept');");
    }
    openAndClose();

    RawDatabase raw(path());
    EXPECT_EQ(raw.scalar("PRAGMA user_version"), QStringLiteral("1"));
    EXPECT_EQ(raw.scalar("SELECT x FROM keep"), QStringLiteral("kept"));
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM pr_details"), QStringLiteral("0"));
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sync"), QStringLiteral("0"));
    // This row fits only the new layout: the old table of the version zero case has a single
    // column, number.
    raw.exec("INSERT INTO pull_requests (list, position, id, json) VALUES ('mine', 0, 'a', x'7b7d')");
}

// The first case has a version above the current one and lacks pull_requests. The second sets no
// version, so SQLite reports 0 although tables with these names exist.
INSTANTIATE_TEST_SUITE_P(Versions, StoreMigrationTest,
    ::testing::Values(OtherVersion { "VersionTwo",
                          "CREATE TABLE sync (id INTEGER PRIMARY KEY, viewer TEXT, synced_at REAL);"
                          "INSERT INTO sync VALUES (1, 'old', 1);"
                          "CREATE TABLE pr_details (pr_id TEXT PRIMARY KEY, diff TEXT);"
                          "INSERT INTO pr_details VALUES ('a', 'old diff');"
                          "PRAGMA user_version = 2;" },
        OtherVersion { "VersionZeroWithAnotherLayout",
            "CREATE TABLE pull_requests (number INTEGER);"
            "INSERT INTO pull_requests VALUES (7);"
            "CREATE TABLE pr_details (x BLOB);"
            "INSERT INTO pr_details VALUES (x'00');" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StoreSchemaTest, AFileOfVersionOneIsUsedUnchanged)
{
    runTask(store().saveDashboard(Dashboard { QStringLiteral("me"), { Samples::pullRequest() }, {} }, Date { 1 }));
    runTask(store().saveDescription(QStringLiteral("x"), QStringLiteral("s"), QStringLiteral("h")));
    closeStore();
    RawDatabase(path()).exec("CREATE TABLE extra (x); ");

    openAndClose();
    RawDatabase raw(path());
    // A rebuild on opening would have left 0 rows here.
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM pull_requests"), QStringLiteral("1"));
    EXPECT_EQ(raw.scalar("SELECT description_html FROM pr_details"), QStringLiteral("h"));
}

TEST_F(StoreSchemaTest, AScriptThatStoppedHalfwayRunsAgain)
{
    {
        RawDatabase raw(path());
        // With one table made and the version still 0, the file looks as if the script stopped
        // early. The stale row shows whether the table is really replaced.
        raw.exec("CREATE TABLE sync (id INTEGER PRIMARY KEY CHECK (id = 1), viewer TEXT NOT NULL, "
                 "synced_at REAL NOT NULL); INSERT INTO sync VALUES (1, 'stale', 0);");
    }
    const auto cached = runTask(store().dashboard());
    EXPECT_FALSE(cached);
}

}
