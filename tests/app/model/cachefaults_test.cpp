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
    RawDatabase other(cachePath());
    other.exec("PRAGMA locking_mode = EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    QElapsedTimer timer;
    timer.start();
    makeModel();
    EXPECT_LT(timer.elapsed(), 500);
    other.exec("ROLLBACK");
}

TEST_F(CacheFaultsTest, WithACacheLockedByAnotherProcessTheRefreshAndTheQuitGoOnWithoutIt)
{
    cacheDashboard(u"me"_qs, { minePR(u"A"_qs, 1) }, {}, world->now);
    RawDatabase other(cachePath());
    other.exec("PRAGMA locking_mode = EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    github.setDashboard(u"me"_qs, { minePR(u"A"_qs, 1), minePR(u"B"_qs, 2) }, {});

    QElapsedTimer timer;
    timer.start();
    startedModel();
    // Opening, the cached read and the save each give up at once instead of waiting out the lock.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(model->dashboard()->mine.size(), 2);
    // A refresh while the cache is still locked does not try it again.
    timer.restart();
    TestSupport::runTask(model->refresh());
    EXPECT_LT(timer.elapsed(), 500);

    timer.restart();
    destroyModel();
    EXPECT_LT(timer.elapsed(), 300);
    // The file is another program's for now: it is neither set aside nor changed.
    EXPECT_TRUE(setAside().isEmpty());
    other.exec("ROLLBACK");
    EXPECT_EQ(other.scalar("SELECT count(*) FROM pull_requests"), u"1"_qs);
}
