/*
 * Checks that the model starts in spite of a cache it cannot use, be it a file that is no database
 * or a database locked by another connection.
 */
#include "modeltest.h"

#include "rawdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using TestSupport::waitUntil;

namespace {

class CacheFaultsTest : public ModelTest
{
protected:
    // Finds the files beside the cache that carry its name followed by ".damaged-". The count
    // staying at 1 after a second start shows that the fresh cache was accepted.
    QStringList setAside() const
    {
        const QFileInfo file(cachePath());
        return file.dir().entryList({ file.fileName() + u".damaged-*"_qs }, QDir::Files);
    }
};

}

TEST_F(CacheFaultsTest, ACacheThatIsNotADatabaseIsSetAsideAndTheNextStartShowsTheFreshOne)
{
    QDir().mkpath(QFileInfo(cachePath()).absolutePath());
    {
        QFile file(cachePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    github.setDashboard(u"me"_qs, { minePR(u"A"_qs, 1) }, {});
    startedModel();
    EXPECT_EQ(setAside().size(), 1);
    destroyModel();

    // The refresh was saved to the fresh cache, which the next start shows before GitHub answers.
    github.holdSearches(true);
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->dashboard().has_value(); }));
    EXPECT_EQ(model->dashboard()->mine.size(), 1);
    EXPECT_EQ(setAside().size(), 1);
}

TEST_F(CacheFaultsTest, ACacheAnotherProcessLocksNeverHoldsUpTheStart)
{
    cacheDashboard(u"me"_qs, { minePR(u"A"_qs, 1) }, {}, world->now);
    // The dashboard is cached first, so that there is a database to lock. The lock is held until
    // the time is taken, so a start that waited for it would exceed the limit.
    RawDatabase other(cachePath());
    other.exec("PRAGMA locking_mode = EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    QElapsedTimer timer;
    timer.start();
    makeModel();
    EXPECT_LT(timer.elapsed(), 500);
    other.exec("ROLLBACK");
}
