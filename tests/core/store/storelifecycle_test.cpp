/*
 * Exercises the store as a whole: the order of queued operations, finishing and closing, rollback,
 * locks held by other connections, and files that are damaged or belong to another program. Tests
 * close the store before they touch the file from outside, and the next use of store() opens it
 * again. The rule behind most of them is that a read that cannot be served returns nothing while a
 * write reports its error, and that a file which cannot be used is moved aside, not deleted.
 */
#include "childprocess.h"
#include "rawdatabase.h"
#include "samples.h"
#include "storetest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

using TestSupport::runTask;

namespace {

class StoreLifecycleTest : public StoreTest
{
protected:
    // Puts every pull request on the viewer's own list and leaves the review list empty.
    Dashboard dashboard(const QString &viewer, const QStringList &ids)
    {
        Dashboard out { viewer, {}, {} };
        for (const QString &prId : ids)
            out.mine.append(Samples::pullRequest(prId));
        return out;
    }
};

TEST_F(StoreLifecycleTest, OperationsRunOneAtATimeInCallOrder)
{
    const QString prId = QStringLiteral("PR_1");
    // Tasks start when called: all of them are queued before the first is awaited.
    auto first = store().saveDescription(prId, QStringLiteral("one"), QStringLiteral("1"));
    auto readFirst = store().detail(prId);
    auto second = store().saveDescription(prId, QStringLiteral("two"), QStringLiteral("2"));
    auto readSecond = store().detail(prId);
    // This dashboard lists no pull request, so saving it drops the details of PR_1, and the read
    // queued after it finds nothing.
    auto dashboardSave = store().saveDashboard(dashboard(QStringLiteral("me"), {}), Date { 1 });
    auto readThird = store().detail(prId);

    // The writes are awaited before the reads that were queued between them. readFirst must still
    // give "one", because its result was settled by its place in the queue, not by when it is
    // awaited.
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(dashboardSave));
    EXPECT_EQ(runTask(std::move(readFirst))->descriptionSource, QStringLiteral("one"));
    EXPECT_EQ(runTask(std::move(readSecond))->descriptionSource, QStringLiteral("two"));
    EXPECT_FALSE(runTask(std::move(readThird)));
}

TEST_F(StoreLifecycleTest, FinishingAndClosingWaitForQueuedWrites)
{
    // Finishing leaves the store open with every queued write done, as a process about to
    // end needs it.
    for (int n = 0; n < 20; ++n)
        store().saveDescription(QString::number(n), QStringLiteral("body"), QStringLiteral("html"));
    // The tasks above were dropped without being awaited. Their writes were queued by the call
    // itself, so finish() still has to carry them out.
    store().finish();
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT count(*) FROM pr_details"), QStringLiteral("20"));

    for (int n = 20; n < 40; ++n)
        store().saveDescription(QString::number(n), QStringLiteral("body"), QStringLiteral("html"));
    closeStore();
    // The last connection to close removes the write-ahead log; an unfinished statement
    // would keep the connection open and leave the log behind.
    EXPECT_FALSE(QFileInfo::exists(path() + u"-wal"));
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT count(*) FROM pr_details"), QStringLiteral("40"));
}

TEST_F(StoreLifecycleTest, ReopeningAnUpToDateFileClosesCleanlyAndKeepsItsRows)
{
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 5 }));
    closeStore();
    // The first round opens a file whose tables were just created, the second one that had only
    // been read since. Neither may leave a statement open or lose the row.
    for (int reopen = 0; reopen < 2; ++reopen) {
        const auto cached = runTask(store().dashboard());
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->dashboard.mine.size(), 1);
        closeStore();
        EXPECT_FALSE(QFileInfo::exists(path() + u"-wal"));
    }
}

TEST_F(StoreLifecycleTest, AFailedSaveInTheMiddleLeavesThePreviousCacheUnchanged)
{
    runTask(store().saveDashboard(
        dashboard(QStringLiteral("before"), { QStringLiteral("a"), QStringLiteral("b") }), Date { 10 }));
    runTask(store().saveDescription(QStringLiteral("a"), QStringLiteral("body"), QStringLiteral("html")));
    // The trigger is stored in the file, so it also applies to the store's own connection. The
    // temporary RawDatabase closes at the end of this statement.
    RawDatabase(path()).exec("CREATE TRIGGER refuse BEFORE INSERT ON pull_requests WHEN NEW.id = 'boom' "
                             "BEGIN SELECT RAISE(ABORT, 'boom refused'); END;");

    // "c" is written before "boom" fails; the details of "a" would go with the new dashboard.
    EXPECT_EQ(failureOf(store().saveDashboard(
                  dashboard(QStringLiteral("after"), { QStringLiteral("c"), QStringLiteral("boom") }), Date { 20 })),
        QStringLiteral("Local cache: boom refused"));

    const auto cached = runTask(store().dashboard());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.viewer, QStringLiteral("before"));
    EXPECT_EQ(cached->dashboard.mine, dashboard(QString(), { QStringLiteral("a"), QStringLiteral("b") }).mine);
    EXPECT_EQ(cached->syncedAt.toUnix(), Date { 10 }.toUnix());
    ASSERT_TRUE(runTask(store().detail(QStringLiteral("a"))));
    EXPECT_EQ(runTask(store().detail(QStringLiteral("a")))->descriptionSource, QStringLiteral("body"));
    // The connection is usable again: the transaction was rolled back.
    runTask(store().saveDashboard(dashboard(QStringLiteral("again"), { QStringLiteral("c") }), Date { 30 }));
    EXPECT_EQ(runTask(store().dashboard())->dashboard.viewer, QStringLiteral("again"));
}

TEST_F(StoreLifecycleTest, ALockedCacheFailsWritesAfterTheBusyTimeoutAndStillReads)
{
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 1 }));
    RawDatabase other(path());
    // Takes the write lock at once without changing anything, so the store's writes fail while its
    // reads do not.
    other.exec("BEGIN IMMEDIATE");

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(failureOf(store().saveDashboard(dashboard(QStringLiteral("me"), {}), Date { 2 })),
        QStringLiteral("Local cache: database is locked"));
    // The lock is waited for a tenth of a second, not for as long as the other program keeps it.
    EXPECT_GE(timer.elapsed(), 90);
    // The limits lie just under the wait and far above it, which leaves room for timer rounding
    // and a busy machine.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(failureOf(store().saveDescription(QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("h"))),
        QStringLiteral("Local cache: database is locked"));
    // The write-ahead log lets readers go on while another connection writes.
    const auto cached = runTask(store().dashboard());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->dashboard.mine.size(), 1);

    // The same store writes again once the lock is gone; the earlier failures leave no lasting
    // state.
    other.exec("ROLLBACK");
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), {}), Date { 3 }));
}

// The files set aside beside the cache file.
QStringList setAside(const QString &path)
{
    // The trailing wildcard also matches companions of a moved file, such as its write-ahead log,
    // so a count of 1 in the tests rules those out too.
    const QFileInfo file(path);
    return file.dir().entryList({ file.fileName() + u".damaged-*" }, QDir::Files);
}

QByteArray contents(const QString &path)
{
    // A file that cannot be opened gives an empty array, which fails the comparisons with the
    // non-empty expected contents.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(StoreLifecycleTest, AFileThatIsNotADatabaseIsSetAsideForAFreshCache)
{
    QByteArray junk(8192, 'x');
    junk.prepend("This is not a database, and it must not be lost.\n");
    {
        // The inner scope closes the file, so all of the junk is written out before the store
        // opens it.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    EXPECT_FALSE(runTask(store().dashboard()));
    const QStringList aside = setAside(path());
    ASSERT_EQ(aside.size(), 1);
    // The whole content is compared: the store must not have written into the file before moving
    // it.
    EXPECT_EQ(contents(QFileInfo(path()).dir().filePath(aside.first())), junk);
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 1 }));
    EXPECT_EQ(runTask(store().dashboard())->dashboard.mine.size(), 1);
}

TEST_F(StoreLifecycleTest, ACacheWithDamagedPagesIsSetAsideAtItsFirstRead)
{
    QStringList ids;
    // Enough rows to spread the tables over many pages, which the size check below makes sure of.
    for (int n = 0; n < 200; ++n)
        ids.append(QString::number(n));
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), ids), Date { 1 }));
    // Closing the last connection moves the write-ahead log into the main file, so the copy taken
    // next holds all the rows.
    closeStore();
    const QByteArray whole = contents(path());
    ASSERT_GT(whole.size(), 8 * 4096);
    {
        // Pages after the schema's are overwritten, as a failing disk would leave them.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Skips the first two pages of 4096 bytes and stops one page before the end, so the file
        // keeps its size. In a file of 40 pages, pages 3 to 39 are overwritten.
        file.seek(2 * 4096);
        file.write(QByteArray(whole.size() - 3 * 4096, '\xa5'));
    }
    const QByteArray damaged = contents(path());

    // The first page, with the file header, is intact, so the file still looks like a database and
    // the damage appears when the rows are read.
    EXPECT_FALSE(runTask(store().dashboard()));
    const QStringList aside = setAside(path());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contents(QFileInfo(path()).dir().filePath(aside.first())), damaged);
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 2 }));
    EXPECT_EQ(runTask(store().dashboard())->dashboard.mine.size(), 1);
}

TEST_F(StoreLifecycleTest, AMissingFolderFailsEveryWriteAndReadsNothing)
{
    // Opening still returns a store, not null. The missing folder shows only in the operations:
    // the read is empty and the write fails with SQLite's message.
    const std::unique_ptr<Store> missing = Store::open(path() + u"/missing/cache.sqlite");
    EXPECT_FALSE(runTask(missing->dashboard()));
    EXPECT_EQ(failureOf(missing->saveDescription(QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("h"))),
        QStringLiteral("Local cache: unable to open database file"));
}

TEST_F(StoreLifecycleTest, OpeningACacheThatAnotherConnectionLocksNeverWaitsOnTheCaller)
{
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 1 }));
    closeStore();
    RawDatabase other(path());
    // In write-ahead mode BEGIN EXCLUSIVE alone would still let readers in. The exclusive locking
    // mode keeps other connections out altogether.
    other.exec("PRAGMA locking_mode = EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<Store> locked = Store::open(path());
    // The clock covers opening the store and queuing the read, neither of which may wait for the
    // lock on the calling thread.
    auto read = locked->dashboard();
    EXPECT_LT(timer.elapsed(), 500);
    other.exec("ROLLBACK");
    // What the read returns is left unchecked, since it depends on whether it met the lock before
    // the rollback.
    runTask(std::move(read));
}

TEST(StoreLocation, IsNimbrelCacheUnderTheDataFolder)
{
    EXPECT_EQ(Store::defaultPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nimbrel/cache.sqlite");
}

TEST(StoreLocation, CreatesTheFolderForItsOwnerOnly)
{
    QTemporaryDir root;
    // Several levels are missing, so the parents have to be created as well.
    const QString folder = root.filePath(QStringLiteral("deep/er/Nimbrel"));
    ASSERT_TRUE(Store::createFolder(folder + u"/cache.sqlite"));
    struct stat status = {};
    ASSERT_EQ(stat(folder.toLocal8Bit().constData(), &status), 0);
    // The mask leaves only the permission bits, without those for the file type.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A folder that already exists counts as success.
    EXPECT_TRUE(Store::createFolder(folder + u"/cache.sqlite"));
    EXPECT_TRUE(Store::open(folder + u"/cache.sqlite"));
}

}

namespace {

// Saves of another process that move every pull request from one list to the other and
// change the viewer with them, each in one transaction.
int flipDashboards(const QString &path, int saves)
{
    // Returns 1 if the file cannot be opened, 2 if any save failed and 0 otherwise. The test gets
    // this number as the child's result.
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 5000);
    // Without waiting for the disk at each commit, thousands of saves go by quickly and many can
    // fall between the reads.
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    int failures = 0;
    for (int n = 0; n < saves; ++n) {
        // The comparison binds tighter than the assignment, so each failed save adds 1, whatever
        // its error code.
        failures += sqlite3_exec(db,
                        "BEGIN IMMEDIATE;"
                        "UPDATE sync SET viewer = CASE viewer WHEN 'a' THEN 'b' ELSE 'a' END;"
                        "UPDATE pull_requests SET list = CASE list WHEN 'mine' THEN 'toReview' ELSE 'mine' END;"
                        "COMMIT;",
                        nullptr, nullptr, nullptr)
            != SQLITE_OK;
    }
    sqlite3_close(db);
    return failures ? 2 : 0;
}

}

TEST_F(StoreLifecycleTest, ADashboardReadSeesOneSaveOfAnotherProcessWhole)
{
    QStringList ids;
    for (int n = 0; n < 20; ++n)
        ids.append(QString::number(n));
    // Sets up the state the writer flips: viewer "a" goes with all 20 on the first list, viewer
    // "b" with all 20 on the other.
    runTask(store().saveDashboard(dashboard(QStringLiteral("a"), ids), Date { 1 }));

    const QString file = path();
    const pid_t writer = TestSupport::startChild([file] { return flipDashboards(file, 3000); });
    int reads = 0;
    int mixed = 0;
    std::optional<int> ended;
    // The child is polled without waiting for it: the result stays empty while it runs, and the
    // loop reads on until it has ended.
    while (!(ended = TestSupport::childResult(writer, false))) {
        const auto cached = runTask(store().dashboard());
        ASSERT_TRUE(cached);
        const Dashboard &read = cached->dashboard;
        // Viewer and lists come from different tables. A read that saw one before a save and the
        // other after it would pair "a" with the lists of "b", or find the lists partly filled,
        // and count as mixed.
        const bool whole = read.viewer == u"a" ? read.mine.size() == 20 && read.toReview.isEmpty()
                                               : read.toReview.size() == 20 && read.mine.isEmpty();
        mixed += !whole;
        ++reads;
    }
    EXPECT_EQ(ended, 0);
    // Without a single read during the writer's run, a count of zero mixed reads would prove
    // nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

namespace {

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
QStringList storeWarnings;

void collectStoreWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category is compared by its text, not by pointer. Messages of any other kind are
    // swallowed while this handler is installed.
    if (type == QtWarningMsg && QByteArrayView(context.category) == "nimbrel.store")
        storeWarnings.append(message);
}

}

TEST_F(StoreLifecycleTest, ACacheAnotherProgramLocksIsGoneWithoutAtOnceAndTriedAgainLater)
{
    runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 1 }));
    closeStore();
    // Held in an optional so that the connection can be closed in the middle of the test.
    auto other = std::make_optional<RawDatabase>(path());
    other->exec("PRAGMA locking_mode = EXCLUSIVE");
    other->exec("BEGIN EXCLUSIVE");
    other->exec("DELETE FROM pr_details");

    storeWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&collectStoreWarnings);
    constexpr auto retry = std::chrono::milliseconds(1500);
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<Store> locked = Store::open(path(), retry);
    // The three calls show the two ways of doing without the cache: reads come back empty, and the
    // write fails with the lock's message.
    EXPECT_FALSE(runTask(locked->dashboard()));
    EXPECT_FALSE(runTask(locked->detail(QStringLiteral("a"))));
    EXPECT_EQ(failureOf(locked->saveDescription(QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("h"))),
        QStringLiteral("Local cache: database is locked"));
    // Within the retry time nothing waits on the lock again.
    EXPECT_LT(timer.elapsed(), 1000);
    // Put back before the assertion below, which leaves the test at once when it fails.
    qInstallMessageHandler(previous);
    // Three operations met the locked cache, but the warning is given only once.
    ASSERT_EQ(storeWarnings.size(), 1) << storeWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(storeWarnings.first().contains(u"locked by another program"));

    other->exec("ROLLBACK");
    // The rollback ends the transaction, but in exclusive locking mode the connection keeps its
    // file lock until it closes.
    other.reset();
    // Once the retry time has passed, the cache is tried again and is there as it was.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return runTask(locked->dashboard()).has_value(); }));
    EXPECT_GE(timer.elapsed(), retry.count());
    runTask(locked->saveDescription(QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("h")));
    // A locked file is not a damaged one: it must stay in place, not be moved aside.
    EXPECT_TRUE(setAside(path()).isEmpty());
}

TEST_F(StoreLifecycleTest, AFileOfAnotherProgramIsSetAsideWhateverItsVersion)
{
    struct Case
    {
        const char *name;
        const char *sql;
        // What the file set aside still holds.
        const char *check;
        QString expected;
    };
    // The first case has the right version number but other columns. The second has the right
    // column names too, yet json_extract raises an error as soon as the viewer is read. In the
    // third, "sync" is a view, which DROP TABLE refuses to remove.
    const QList<Case> cases {
        { "our version, tables of another layout",
            "CREATE TABLE sync (name TEXT); CREATE TABLE pull_requests (list TEXT, id TEXT);"
            "CREATE TABLE pr_details (pr_id TEXT); INSERT INTO sync VALUES ('theirs'); PRAGMA user_version = 1;",
            "SELECT name FROM sync", QStringLiteral("theirs") },
        { "our version, our columns, a first read that fails",
            "CREATE VIEW sync AS SELECT 1 AS id, json_extract('not json', '$') AS viewer, 0.0 AS synced_at;"
            "CREATE VIEW pull_requests AS SELECT 'mine' AS list, 0 AS position, 'a' AS id, x'7b7d' AS json;"
            "CREATE VIEW pr_details AS SELECT 'a' AS pr_id, NULL AS head_sha, NULL AS diff, NULL AS comments,"
            " NULL AS description_source, NULL AS description_html; PRAGMA user_version = 1;",
            "SELECT count(*) FROM sqlite_master WHERE type = 'view'", QStringLiteral("3") },
        { "another version, objects our script cannot drop",
            "CREATE TABLE theirs (x); INSERT INTO theirs VALUES (42);"
            "CREATE VIEW sync AS SELECT x FROM theirs; PRAGMA user_version = 7;",
            "SELECT x FROM sync", QStringLiteral("42") },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // The store has to let go of the file of the previous case before it is deleted and built
        // anew.
        closeStore();
        QFile::remove(path());
        {
            RawDatabase raw(path());
            // With a rollback journal all content is in the main file once the connection closes,
            // with no write-ahead log beside it.
            raw.exec("PRAGMA journal_mode = DELETE");
            raw.exec(item.sql);
        }
        EXPECT_FALSE(runTask(store().dashboard()));
        const QStringList aside = setAside(path());
        ASSERT_EQ(aside.size(), 1);
        // The other program's file is kept, with what it held, beside the fresh cache.
        const QString asidePath = QFileInfo(path()).dir().filePath(aside.first());
        // Runs the case's own query against the moved file, which shows that its objects survived
        // and not merely that some file exists.
        EXPECT_EQ(RawDatabase(asidePath).scalar(item.check), item.expected);
        runTask(store().saveDashboard(dashboard(QStringLiteral("me"), { QStringLiteral("a") }), Date { 1 }));
        EXPECT_EQ(runTask(store().dashboard())->dashboard.mine.size(), 1);
        // The wildcard takes the moved file together with companions that opening it may have
        // left. Otherwise the next case would count more than its own file.
        for (const QString &file : QDir(QFileInfo(path()).dir()).entryList({ aside.first() + u'*' }, QDir::Files))
            QFile::remove(QFileInfo(path()).dir().filePath(file));
    }
}
