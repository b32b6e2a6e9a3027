/*
 * These tests check how the model loads one pull request's detail: its diff, review comments,
 * check rollup and description, taken from the cache on disk or from the fake GitHub. A test
 * scripts the replies and fills the cache first, then starts the model and runs loadDetail() or
 * loadDescription(). To look at a load halfway, a test serves a held reply, starts the task, waits
 * until one reply is held, checks the detail, releases the reply and runs the task to its end.
 * Expected files come from the same parser the app uses, so the tests prove which diff is shown
 * and not that parsing is right.
 */
#include "modeltest.h"

#include "diffparser.h"
#include "store.h"

#include <QSignalSpy>

using TestSupport::FakeReply;
using TestSupport::runTask;
using TestSupport::waitUntil;

namespace {

QList<DiffFile> parsed(const QByteArray &diff)
{
    return DiffParser::parse(diff);
}

}

class DetailTest : public ModelTest
{
protected:
    // A model whose dashboard holds pull request A, with its detail served by the fake GitHub.
    void SetUp() override
    {
        // The dashboard has to be scripted before a model starts, because the first refresh reads
        // it and pr() throws for an id it does not hold.
        github.setDashboard(QStringLiteral("me"), { a }, {});
        github.serveDiff(a, freshDiff);
        // Comment 2 answers comment 1, so a full load gives two comments but a single thread.
        github.serveComments(a, { FakeGitHub::comment(1, u"first"_qs), FakeGitHub::comment(2, u"reply"_qs, 1) });
    }

    // The pull request is looked up again on each call, so after a refresh this passes the head
    // commit the dashboard then reports.
    PRDetail *detail() { return model->detail(pr(a.id)); }
    // Review comments have a path of their own, so their requests do not count here.
    qsizetype diffRequests() const { return githubServer.requests("GET", FakeGitHub::pullPath(a)).size(); }

    FakePR a = minePR(u"A"_qs, 1);
    // The two diffs differ in the number of files (2 and 3) and in their text, so a comparison
    // cannot take one for the other.
    QByteArray cachedDiff = FakeGitHub::diff(2, u"cached");
    QByteArray freshDiff = FakeGitHub::diff(3, u"fresh");
};

TEST_F(DetailTest, ShowsTheCachedDiffAtOnceThenTheFreshOne)
{
    cacheDashboard(u"me"_qs, { a }, {}, world->now);
    cacheDiff(a, cachedDiff, { cachedComment(1, u"first"_qs) });
    // Holding the reply keeps the load open, which makes the cached state visible before the
    // fetched one replaces it.
    github.serveDiff(a, freshDiff, true);
    startedModel();
    // The spy has to be there before the load starts, or it would miss the change the cached diff
    // makes.
    QSignalSpy versions(detail(), &PRDetail::diffVersionChanged);

    QCoro::Task<> load = model->loadDetail(pr(a.id), false);
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    EXPECT_EQ(detail()->files(), parsed(cachedDiff));
    EXPECT_EQ(detail()->comments().size(), 1);
    EXPECT_TRUE(detail()->loading());

    githubServer.releaseHeld();
    runTask(std::move(load));
    EXPECT_EQ(detail()->files(), parsed(freshDiff));
    // Version 1 was the cached diff and version 2 is the fetched one, with one signal for each.
    EXPECT_EQ(detail()->diffVersion(), 2);
    EXPECT_EQ(versions.count(), 2);
    ASSERT_EQ(detail()->threads().size(), 1);
    EXPECT_EQ(detail()->threads().first().comments.size(), 2);
    EXPECT_EQ(detail()->loadedSha(), a.headSha);
    EXPECT_EQ(detail()->checks()->state, CheckState::success);
    EXPECT_FALSE(detail()->loading());
    EXPECT_EQ(detail()->error(), std::nullopt);

    // A second visit of the same head commit costs nothing; the cache holds the fresh copy.
    runTask(model->loadDetail(pr(a.id), false));
    EXPECT_EQ(diffRequests(), 1);
    destroyModel();
    // The cache is read through a store of its own once the model is gone, so this sees what is on
    // disk and not what the model had in memory.
    const std::optional<Store::Detail> cached = runTask(Store::open(cachePath())->detail(a.id));
    EXPECT_EQ(cached->diff, freshDiff);
    EXPECT_EQ(cached->comments->size(), 2);
}

TEST_F(DetailTest, AFetchedDiffEqualToTheCachedOneIsNotParsedAgain)
{
    cacheDashboard(u"me"_qs, { a }, {}, world->now);
    cacheDiff(a, freshDiff, {});
    startedModel();
    runTask(model->loadDetail(pr(a.id), false));
    // The cached diff made version 1; the fetched one has the same bytes and adds no second
    // version.
    EXPECT_EQ(detail()->diffVersion(), 1);
    EXPECT_EQ(detail()->files(), parsed(freshDiff));
}

TEST_F(DetailTest, AReloadTellsOfNewFilesOnlyWhenTheyDiffer)
{
    github.serveDiff(a, freshDiff);
    startedModel();
    runTask(model->loadDetail(pr(a.id), false));
    QSignalSpy files(detail(), &PRDetail::filesChanged);
    QSignalSpy versions(detail(), &PRDetail::diffVersionChanged);

    // With true the load fetches even though this head commit is loaded already; with false it
    // would be skipped.
    runTask(model->loadDetail(pr(a.id), true));
    EXPECT_EQ(files.count(), 0);
    // The version moves on although the files are equal, so a change of version does not mean that
    // the files changed.
    EXPECT_EQ(versions.count(), 1);
    EXPECT_EQ(detail()->files(), parsed(freshDiff));

    github.serveDiff(a, cachedDiff);
    runTask(model->loadDetail(pr(a.id), true));
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(versions.count(), 2);
    EXPECT_EQ(detail()->files(), parsed(cachedDiff));
}

TEST_F(DetailTest, ACacheOfAnotherHeadCommitShowsNothing)
{
    FakePR older = a;
    // The id stays that of A, so the cache does hold a diff for this pull request, but under
    // "sha-0" while the dashboard says "sha-1".
    older.headSha = u"sha-0"_qs;
    cacheDashboard(u"me"_qs, { a }, {}, world->now);
    cacheDiff(older, cachedDiff, { cachedComment(1, u"old"_qs) });
    github.serveDiff(a, freshDiff, true);
    startedModel();
    QCoro::Task<> load = model->loadDetail(pr(a.id), false);
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    EXPECT_TRUE(detail()->files().isEmpty());
    EXPECT_TRUE(detail()->comments().isEmpty());
    githubServer.releaseHeld();
    runTask(std::move(load));
    EXPECT_EQ(detail()->files(), parsed(freshDiff));
}

TEST_F(DetailTest, ALoadSupersededByANewHeadCommitWritesNothing)
{
    cacheDashboard(u"me"_qs, { a }, {}, world->now);
    cacheDiff(a, cachedDiff, { cachedComment(1, u"first"_qs) });
    // This reply belongs to the load for "sha-1" and stays held until the load for the next head
    // commit is done.
    github.serveDiff(a, FakeGitHub::diff(1, u"stale"), true);
    startedModel();
    QCoro::Task<> stale = model->loadDetail(pr(a.id), false);
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    EXPECT_EQ(detail()->files(), parsed(cachedDiff));

    FakePR moved = a;
    moved.headSha = u"sha-2"_qs;
    github.setDashboard(u"me"_qs, { moved }, {});
    // The path has no head commit in it, so this replaces the route for later requests; the reply
    // already held still carries the stale diff.
    github.serveDiff(moved, freshDiff);
    // The refresh has to come first, because pr() takes the head commit from the dashboard and
    // would otherwise still give "sha-1".
    runTask(model->refresh());
    runTask(model->loadDetail(pr(a.id), false));
    EXPECT_EQ(detail()->loadedSha(), u"sha-2"_qs);
    EXPECT_FALSE(detail()->loading());

    // The spies start after the newer load has ended, so whatever they count can only come from
    // the stale one.
    QSignalSpy files(detail(), &PRDetail::filesChanged);
    QSignalSpy loading(detail(), &PRDetail::loadingChanged);
    QSignalSpy checks(detail(), &PRDetail::checksChanged);
    // If the stale load asked for comments from here on, it would get this failure; the null error
    // below shows that none reaches the detail.
    github.fail("GET", FakeGitHub::pullPath(a, u"/comments"), 500, "late");
    githubServer.releaseHeld();
    runTask(std::move(stale));
    EXPECT_EQ(detail()->files(), parsed(freshDiff));
    EXPECT_EQ(detail()->loadedSha(), u"sha-2"_qs);
    EXPECT_EQ(detail()->error(), std::nullopt);
    EXPECT_EQ(files.count() + loading.count() + checks.count(), 0);
}

TEST_F(DetailTest, ALoadWhoseViewWentAwayWritesNothing)
{
    github.serveDiff(a, freshDiff, true);
    startedModel();
    QCoro::Task<> load = model->loadDetail(pr(a.id), false);
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    // Loading ends at once, while the reply is still held, and the reply that arrives later leaves
    // files, commit and checks unset.
    detail()->abandonLoad();
    EXPECT_FALSE(detail()->loading());
    githubServer.releaseHeld();
    runTask(std::move(load));
    EXPECT_TRUE(detail()->files().isEmpty());
    EXPECT_EQ(detail()->loadedSha(), std::nullopt);
    EXPECT_EQ(detail()->checks(), std::nullopt);
}

TEST_F(DetailTest, AFailedDiffKeepsWhatWasShownAndTheNextVisitLoadsAgain)
{
    startedModel();
    runTask(model->loadDetail(pr(a.id), false));
    const QList<DiffFile> shown = detail()->files();

    // Only the diff's path fails. The comments still answer, and the changed check state shows
    // that the checks are updated in spite of the failed diff.
    github.fail("GET", FakeGitHub::pullPath(a), 500, "Server Error");
    github.serveChecks(a.id, u"FAILURE"_qs);
    runTask(model->loadDetail(pr(a.id), true));
    EXPECT_EQ(detail()->error(), u"GitHub returned 500: Server Error"_qs);
    EXPECT_EQ(detail()->files(), shown);
    EXPECT_EQ(detail()->comments().size(), 2);
    EXPECT_EQ(detail()->checks()->state, CheckState::failure);
    EXPECT_FALSE(detail()->loading());

    github.serveDiff(a, freshDiff);
    runTask(model->loadDetail(pr(a.id), false)); // not skipped: the last load failed
    EXPECT_EQ(detail()->error(), std::nullopt);
    // The three requests are the first load, the failed reload and this visit.
    EXPECT_EQ(diffRequests(), 3);
}

TEST_F(DetailTest, FailedCommentsAndFailedChecks)
{
    startedModel();
    github.fail("GET", FakeGitHub::pullPath(a, u"/comments"), 404, "Not Found");
    runTask(model->loadDetail(pr(a.id), false));
    EXPECT_EQ(detail()->error(), u"GitHub returned 404: Not Found"_qs);
    EXPECT_EQ(detail()->files(), parsed(freshDiff));
    // The diff is shown, but the commit does not count as loaded while the comments are missing,
    // so the next visit fetches again without being forced.
    EXPECT_EQ(detail()->loadedSha(), std::nullopt);

    github.serveComments(a, {});
    githubServer.routeGraphQL(u"Checks"_qs, FakeReply::json(QJsonObject { { u"message"_qs, u"down"_qs } }, 503));
    runTask(model->loadDetail(pr(a.id), false));
    // Failed checks are milder than failed comments: they leave no error, and the commit still
    // counts as loaded.
    EXPECT_EQ(detail()->error(), std::nullopt);
    EXPECT_EQ(detail()->checks(), std::nullopt);
    EXPECT_EQ(detail()->loadedSha(), a.headSha);
}

TEST_F(DetailTest, WithoutAClientOnlyTheCacheShows)
{
    world->token.reset();
    cacheDashboard(u"me"_qs, { a }, {}, world->now);
    cacheDiff(a, cachedDiff, { cachedComment(1, u"first"_qs) });
    // startedModel() would wait here for a search that is never sent without a token, so the test
    // waits for the model's error instead.
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    QSignalSpy loading(detail(), &PRDetail::loadingChanged);
    runTask(model->loadDetail(pr(a.id), false));
    EXPECT_EQ(detail()->files(), parsed(cachedDiff));
    EXPECT_EQ(detail()->comments().size(), 1);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(detail()->error(), std::nullopt);
    EXPECT_EQ(githubServer.requestCount(), 0);
}

TEST_F(DetailTest, DescriptionLoadsAtTheSameTimeShareOneFetch)
{
    a.body = u"Fixes **it**"_qs;
    // The dashboard set up earlier holds a copy of A without the body, so it has to be set again.
    github.setDashboard(u"me"_qs, { a }, {});
    startedModel();
    githubServer.routeGraphQL(u"Body"_qs, [&](const TestSupport::RecordedRequest &) {
        return FakeReply::json(
            QJsonObject {
                { u"data"_qs, QJsonObject { { u"node"_qs, QJsonObject { { u"bodyHTML"_qs, u"<p>x</p>"_qs } } } } } })
            .hold();
    });
    QSignalSpy html(detail(), &PRDetail::descriptionHTMLChanged);

    QCoro::Task<> first = model->loadDescription(pr(a.id));
    // The second load starts while the first one's reply is held, so it waits for that fetch
    // instead of sending its own.
    QCoro::Task<> second = model->loadDescription(pr(a.id));
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    githubServer.releaseHeld();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(githubServer.graphQLRequests(u"Body").size(), 1);
    EXPECT_EQ(detail()->descriptionHTML(), u"<p>x</p>"_qs);
    // The source is the body text the HTML belongs to; a later load compares against it.
    EXPECT_EQ(detail()->descriptionSource(), a.body);
    EXPECT_EQ(html.count(), 1);

    runTask(model->loadDescription(pr(a.id))); // rendered already
    EXPECT_EQ(githubServer.graphQLRequests(u"Body").size(), 1);
}

TEST_F(DetailTest, AWaiterOfAFailedDescriptionLoadTriesOnceMore)
{
    startedModel();
    githubServer.routeGraphQL(u"Body"_qs, FakeReply::json(QJsonObject { { u"message"_qs, u"down"_qs } }, 500).hold());
    QCoro::Task<> first = model->loadDescription(pr(a.id));
    QCoro::Task<> second = model->loadDescription(pr(a.id));
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    githubServer.releaseHeld();
    // A reply held again after the release is the waiter's own attempt. It fails too, and the
    // total stays at two requests.
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    githubServer.releaseHeld();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(githubServer.graphQLRequests(u"Body").size(), 2);
    EXPECT_EQ(detail()->descriptionHTML(), std::nullopt);
}

TEST_F(DetailTest, TheCachedDescriptionServesOnlyItsExactBody)
{
    a.body = u"Body"_qs;
    github.setDashboard(u"me"_qs, { a }, {});
    github.serveBody(a.id, u"<p>fetched</p>"_qs);
    cacheDashboard(u"me"_qs, { a }, {}, world->now);
    cacheDescription(a.id, u"Body"_qs, u"<p>cached</p>"_qs);
    startedModel();
    runTask(model->loadDescription(pr(a.id)));
    EXPECT_EQ(detail()->descriptionHTML(), u"<p>cached</p>"_qs);
    EXPECT_EQ(githubServer.graphQLRequests(u"Body").size(), 0);

    PullRequest edited = pr(a.id);
    // One trailing space is enough: "Body " is not "Body", so the cached HTML is passed over and
    // the description is fetched.
    edited.body = u"Body "_qs;
    runTask(model->loadDescription(edited));
    EXPECT_EQ(detail()->descriptionHTML(), u"<p>fetched</p>"_qs);
    EXPECT_EQ(detail()->descriptionSource(), u"Body "_qs);
}
