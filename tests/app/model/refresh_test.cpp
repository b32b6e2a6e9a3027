/*
 * Runs the application model against the fake GitHub and checks what a start, a refresh and the
 * refresh timer leave in the dashboard, the section stacks, the error and the cache. Pull requests
 * go in through the cache file or the fake's dashboard and are read back from the model once it
 * has taken them over. The cache, the fake's replies, the intervals and the token are set before
 * the model is made, because its start sequence uses them as soon as the test waits. Held searches
 * stop a refresh half way, so that a test can look at the model in between. The clock stands still
 * unless a test moves it, which makes exact comparisons of refresh times possible.
 */
#include "modeltest.h"

#include "githuberror.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::FakeReply;
using TestSupport::runTask;
using TestSupport::waitUntil;

namespace {

const QString noToken = QStringLiteral("No GitHub token. Run `gh auth login`, or set GH_TOKEN, then refresh.");

// Flattens the stacks into one list of ids, in the order shown. The borders between stacks are
// lost: two stacks of one and one stack of two give the same list.
QStringList ids(const QList<PRStack> &stacks)
{
    QStringList out;
    for (const PRStack &stack : stacks)
        out += stack.ids();
    return out;
}

}

TEST_F(ModelTest, StartsFromTheCacheThenRefreshesAndKeepsTheResult)
{
    // An hour behind the clock, so that the last refresh time tells whether the model shows the
    // cached dashboard or the fresh one.
    const Date synced = world->now.addingSeconds(-3600);
    cacheDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, { reviewPR(u"B"_qs, 2) }, synced);
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1), minePR(u"C"_qs, 3) }, { reviewPR(u"B"_qs, 2) });
    // Held before the model is made: otherwise the first refresh could replace the cached
    // dashboard before the checks below have seen it.
    github.holdSearches(true);

    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->dashboard().has_value(); }));
    EXPECT_EQ(model->dashboard()->mine.size(), 1);
    EXPECT_EQ(model->lastRefresh(), synced);
    // With nothing chosen yet, the selection falls on a pull request to review before one of the
    // user's own: B, not A.
    EXPECT_EQ(model->selection(), u"B"_qs);
    EXPECT_EQ(ids(model->reviewStacks()), QStringList { u"B"_qs });
    EXPECT_EQ(ids(model->myStacks()), QStringList { u"A"_qs });

    // One refresh leaves two requests held at the server, so two is the sign that it has sent what
    // it sends before the first answer.
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 2; }));
    EXPECT_TRUE(model->isRefreshing());
    githubServer.releaseHeld();
    // The cached time was an hour earlier, so equality with the clock can only come from the
    // finished refresh.
    ASSERT_TRUE(waitUntil([&] { return model->lastRefresh() == world->now; }));
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(ids(model->myStacks()), (QStringList { u"A"_qs, u"C"_qs }));
    EXPECT_EQ(model->error(), std::nullopt);

    // The next start shows what this refresh saved.
    destroyModel();
    // Without a token the second start cannot fetch anything, so the two pull requests it shows
    // must come from the cache file.
    world->token.reset();
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    EXPECT_EQ(model->dashboard()->mine.size(), 2);
    EXPECT_EQ(model->lastRefresh(), world->now);
}

TEST_F(ModelTest, WithoutATokenShowsTheCacheAndTheMessageAndNeverRefreshesByItself)
{
    // Set short before the start, so that a timer, if one ran, would fire about seven times within
    // the 150 milliseconds waited below.
    refreshInterval = std::chrono::milliseconds(20);
    world->token.reset();
    cacheDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, {}, world->now);
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error() == noToken; }));
    EXPECT_EQ(model->selection(), u"A"_qs);
    EXPECT_EQ(ids(model->myStacks()), QStringList { u"A"_qs });

    // A refresh without a token ends silently and leaves the message.
    runTask(model->refresh());
    EXPECT_EQ(model->error(), noToken);
    EXPECT_EQ(github.searchCount(), 0);

    // Once signed in, the next refresh finds the token and clears the message; no timer starts.
    world->token = QStringLiteral("ghp_later");
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, {});
    runTask(model->refresh());
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_EQ(github.searchCount(), 1);
    QTest::qWait(150);
    EXPECT_EQ(github.searchCount(), 1);
    // The first request the server ever got already carries the later token, so nothing was sent
    // while there was none.
    EXPECT_EQ(githubServer.requests().first().header("Authorization"), "Bearer ghp_later");
}

TEST_F(ModelTest, WithNeitherCacheNorTokenOnlyTheMessage)
{
    world->token.reset();
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error() == noToken; }));
    EXPECT_FALSE(model->dashboard().has_value());
    EXPECT_FALSE(model->lastRefresh().has_value());
    // Counts requests of every kind, not just searches: without a token the start leaves GitHub
    // alone altogether.
    EXPECT_EQ(githubServer.requestCount(), 0);
}

TEST_F(ModelTest, TheTimerRefreshesAfterTheFirstRefresh)
{
    refreshInterval = std::chrono::milliseconds(30);
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, {});
    startedModel();
    // The start's own refresh accounts for one search, so three need at least two more from the
    // timer.
    EXPECT_TRUE(waitUntil([&] { return github.searchCount() >= 3; }));
}

TEST_F(ModelTest, ARefreshAskedForWhileOneRunsIsDropped)
{
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, {});
    startedModel();
    // The spies are attached after the first refresh has ended, so its signals do not enter the
    // counts below.
    QSignalSpy refreshing(model.get(), &AppModel::isRefreshingChanged);
    QSignalSpy dashboards(model.get(), &AppModel::dashboardChanged);
    github.holdSearches(true);

    // The task is kept and not waited for: it has to be still running when the second refresh is
    // asked for.
    QCoro::Task<> first = model->refresh();
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 2; }));
    runTask(model->refresh()); // returns at once: were it to wait, the held searches would hold it
    githubServer.releaseHeld();
    runTask(std::move(first));

    // One search count for the start and one for the refresh that ran. The count grows by one per
    // refresh, although two requests are held each time.
    EXPECT_EQ(github.searchCount(), 2);
    // On and off again, for the one refresh that ran; the dropped one does not touch the flag.
    EXPECT_EQ(refreshing.count(), 2);
    EXPECT_EQ(dashboards.count(), 1);
}

// A refresh that GitHub accepts and never answers runs, visibly, until the time-out, then says
// that GitHub did not answer and keeps what was shown.
TEST_F(ModelTest, ARefreshGitHubNeverAnswersEndsWithTheTimeOut)
{
    // Has to be set before the model is made. The message below gives the same limit in seconds,
    // 300 milliseconds being 0.3.
    requestTimeout = std::chrono::milliseconds(300);
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, {});
    startedModel();
    const std::optional<Date> refreshed = model->lastRefresh();
    github.holdSearches(true);
    // Moves the clock away from the first refresh, so that an unchanged refresh time shows that
    // the failed one left no mark.
    world->now = world->now.addingSeconds(60);

    QCoro::Task<> refreshing = model->refresh();
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 2; }));
    EXPECT_TRUE(model->isRefreshing());
    runTask(std::move(refreshing));
    EXPECT_EQ(model->error(), u"GitHub did not answer within 0.3 seconds"_qs);
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(model->lastRefresh(), refreshed);
    EXPECT_EQ(ids(model->myStacks()), QStringList { u"A"_qs });
}

TEST_F(ModelTest, AFailedRefreshKeepsEverythingAndShowsWhy)
{
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, { reviewPR(u"B"_qs, 2) });
    startedModel();
    // Copied before the failure, to compare with what the model holds after it.
    const Date refreshed = *model->lastRefresh();
    const QList<PRStack> review = model->reviewStacks();
    QSignalSpy dashboards(model.get(), &AppModel::dashboardChanged);

    github.setSearchReply(FakeReply::json(QJsonObject { { u"message"_qs, u"Server Error"_qs } }, 502));
    // Without this step a failed refresh that wrongly stamped its time would go unnoticed, as both
    // times would be equal.
    world->now = world->now.addingSeconds(60);
    runTask(model->refresh());
    EXPECT_EQ(model->error(), u"GitHub returned 502: Server Error"_qs);
    EXPECT_EQ(model->lastRefresh(), refreshed);
    EXPECT_EQ(model->reviewStacks(), review);
    EXPECT_EQ(model->selection(), u"B"_qs);
    // A failure announces no new dashboard, so whoever listens to the signal does not rebuild for
    // nothing.
    EXPECT_EQ(dashboards.count(), 0);
    EXPECT_FALSE(model->isRefreshing());

    // Takes the fixed reply away, so that the fake serves its dashboard again; the next refresh
    // clears the message and stamps the moved clock.
    github.setSearchReply(std::nullopt);
    runTask(model->refresh());
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_EQ(model->lastRefresh(), world->now);
}

TEST_F(ModelTest, UnknownMergeabilityKeepsTheOldOneWhileTheHeadCommitStays)
{
    // What the second refresh reports, and what the model should then hold. The pull request
    // starts as conflicting and dirty at sha-1, and the second merge state is unknown in each
    // case. An unknown answer for sha-1 keeps both old values; for sha-2 the old ones no longer
    // apply; a known answer is taken with its own state, so the old "dirty" does not survive
    // beside "mergeable".
    struct Case
    {
        QString mergeable;
        QString headSha;
        Mergeable expected;
        MergeState expectedState;
    };
    const QList<Case> cases {
        { u"UNKNOWN"_qs, u"sha-1"_qs, Mergeable::conflicting, MergeState::dirty },
        { u"UNKNOWN"_qs, u"sha-2"_qs, Mergeable::unknown, MergeState::unknown },
        { u"MERGEABLE"_qs, u"sha-1"_qs, Mergeable::mergeable, MergeState::unknown },
    };
    for (const Case &c : cases) {
        FakePR before = minePR(u"A"_qs, 1);
        before.mergeable = u"CONFLICTING"_qs;
        before.mergeState = u"DIRTY"_qs;
        // The same pull request stands in both lists, because the old values have to be carried
        // over in each of them.
        github.setDashboard(QStringLiteral("me"), { before }, { before });
        startedModel();

        FakePR after = before;
        after.mergeable = c.mergeable;
        after.mergeState = u"UNKNOWN"_qs;
        after.headSha = c.headSha;
        github.setDashboard(QStringLiteral("me"), { after }, { after });
        runTask(model->refresh());
        for (const QList<PullRequest> *list : model->prLists()) {
            ASSERT_EQ(list->size(), 1);
            EXPECT_EQ(list->first().mergeable, c.expected)
                << c.mergeable.toStdString() << ' ' << c.headSha.toStdString();
            EXPECT_EQ(list->first().mergeState, c.expectedState)
                << c.mergeable.toStdString() << ' ' << c.headSha.toStdString();
        }
        // The next case needs a model of its own, whose first refresh sets the conflicting state
        // again.
        destroyModel();
    }
}

TEST_F(ModelTest, AnApprovalHidesThePullRequestFromReviewForFiveMinutesAtMost)
{
    github.setDashboard(QStringLiteral("me"), {}, { reviewPR(u"B"_qs, 2), reviewPR(u"C"_qs, 3) });
    github.answer("POST", FakeGitHub::pullPath(reviewPR(u"B"_qs, 2), u"/reviews"), FakeReply::json(QByteArray("{}")));
    startedModel();

    runTask(model->submitReview(pr(u"B"_qs), ReviewEvent::approve, QString()));
    // No refresh has run and the fake still lists B, so it is the model's own mark that hides it.
    EXPECT_EQ(ids(model->reviewStacks()), QStringList { u"C"_qs });
    EXPECT_TRUE(model->approved().contains(u"B"_qs));

    // One second short of the five minutes: B is listed by GitHub and still hidden.
    world->now = world->now.addingSeconds(299);
    runTask(model->refresh());
    EXPECT_EQ(ids(model->reviewStacks()), QStringList { u"C"_qs });

    // Makes 299 + 1 = 300 seconds. The mark is over at exactly five minutes, not just after them.
    world->now = world->now.addingSeconds(1);
    runTask(model->refresh());
    EXPECT_EQ(ids(model->reviewStacks()), (QStringList { u"B"_qs, u"C"_qs }));
    EXPECT_TRUE(model->approved().isEmpty());

    // Once GitHub no longer lists it for review, the mark goes at the next refresh.
    runTask(model->submitReview(pr(u"B"_qs), ReviewEvent::approve, QString()));
    // The clock has not moved since the second approval, so the mark goes because B is no longer
    // listed and not because of its age.
    github.setDashboard(QStringLiteral("me"), {}, { reviewPR(u"C"_qs, 3) });
    runTask(model->refresh());
    EXPECT_TRUE(model->approved().isEmpty());
}

TEST_F(ModelTest, AutomaticReviewerRequestsGoOutOnceAndShowAtOnce)
{
    // Two groups apply to a pull request in acme: Core, which names that owner, and Web, which
    // names none. Manual is not automatic, so zed is not asked. "@alice" and "alice" count as one
    // person, and "acme/core" is a team because of its slash.
    AppSettings().setReviewerGroups({
        ReviewerGroup::make(u"Core"_qs, { u"@alice"_qs, u"acme/core"_qs }, { u"acme"_qs }, true),
        ReviewerGroup::make(u"Web"_qs, { u"alice"_qs, u"bob"_qs }, {}, true),
        ReviewerGroup::make(u"Manual"_qs, { u"zed"_qs }, {}, false),
    });
    // Of the three, this one alone qualifies: it is no draft, and nobody has been asked or has
    // reviewed it. The other two each miss one of these conditions.
    FakePR open = minePR(u"A"_qs, 1);
    open.reviewers.clear();
    FakePR draft = minePR(u"D"_qs, 4);
    draft.reviewers.clear();
    draft.isDraft = true;
    FakePR reviewed = minePR(u"R"_qs, 5);
    reviewed.reviewers.clear();
    reviewed.reviewedBy = { u"erin"_qs };
    github.setDashboard(QStringLiteral("me"), { open, draft, reviewed }, {});
    const QString requestPath = FakeGitHub::pullPath(open, u"/requested_reviewers");
    // Prepared before the start, since the first refresh already sends the requests.
    github.answer("POST", requestPath, FakeReply::json(QByteArray("{}"), 201));

    startedModel();
    const QList<TestSupport::RecordedRequest> sent = githubServer.requests("POST", requestPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().json().value(u"reviewers").toArray(), (QJsonArray { u"alice"_qs, u"bob"_qs }));
    // The request carries the bare team name, while the model goes on showing "acme/core".
    EXPECT_EQ(sent.first().json().value(u"team_reviewers").toArray(), QJsonArray { u"core"_qs });
    // The fake's dashboard still has no reviewers for A, so these were put in by the model after
    // the request succeeded.
    EXPECT_EQ(pr(u"A"_qs).requestedReviewers, (QStringList { u"alice"_qs, u"bob"_qs, u"acme/core"_qs }));
    EXPECT_EQ(ids(model->waitingStacks()), QStringList { u"A"_qs });
    // The mark is saved with the settings; it is what holds back a second request while GitHub
    // still lists nobody.
    EXPECT_EQ(AppSettings().autoRequested(), QSet<QString> { u"A"_qs });

    runTask(model->refresh()); // GitHub still lists no reviewers: no second request
    EXPECT_EQ(githubServer.requests("POST", requestPath).size(), 1);
}

TEST_F(ModelTest, AFailedAutomaticRequestNamesThePullRequestAndIsNotRetried)
{
    AppSettings().setReviewerGroups({ ReviewerGroup::make(u"Core"_qs, { u"alice"_qs }, {}, true) });
    FakePR open = minePR(u"A"_qs, 7);
    open.reviewers.clear();
    github.setDashboard(QStringLiteral("me"), { open }, {});
    const QString requestPath = FakeGitHub::pullPath(open, u"/requested_reviewers");
    github.fail("POST", requestPath, 422, "Reviews may only be requested from collaborators.");

    startedModel();
    EXPECT_EQ(model->error(),
        u"Couldn't request reviewers on app#7: GitHub returned 422: Reviews may only be requested from collaborators."_qs);
    // The id is marked although the request failed, so a request that GitHub refuses is not
    // repeated at every refresh.
    EXPECT_EQ(AppSettings().autoRequested(), QSet<QString> { u"A"_qs });
    EXPECT_TRUE(pr(u"A"_qs).requestedReviewers.isEmpty());

    runTask(model->refresh());
    EXPECT_EQ(githubServer.requests("POST", requestPath).size(), 1);
    // The message belonged to the refresh that sent the request; the next one sends none and
    // clears it.
    EXPECT_EQ(model->error(), std::nullopt);
}

TEST_F(ModelTest, ARefreshPrunesGroupsAndAnEmptyDashboardClearsEverything)
{
    // One group keeps a live pull request beside a vanished one, the other holds a vanished one
    // alone. The first should shrink to A and the second disappear.
    const FocusGroup kept { QUuid::createUuid(), u"Kept"_qs, { u"A"_qs, u"gone"_qs }, false };
    const FocusGroup emptied { QUuid::createUuid(), u"Emptied"_qs, { u"gone"_qs }, true };
    AppSettings().setFocusGroups({ kept, emptied });
    github.setDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, { reviewPR(u"B"_qs, 2) });
    startedModel();
    ASSERT_EQ(model->groups().size(), 1);
    EXPECT_EQ(model->groups().first().prIDs, QSet<QString> { u"A"_qs });
    EXPECT_EQ(model->groups().first().name, u"Kept"_qs);
    EXPECT_EQ(AppSettings().focusGroups(), model->groups());

    // Nothing is selected before the dashboard empties, and the last check sees that the refresh
    // does not select anything.
    model->setSelection(std::nullopt);
    github.setDashboard(QStringLiteral("me"), {}, {});
    runTask(model->refresh());
    for (FocusSection section : EnumCases<FocusSection>::all)
        EXPECT_TRUE(model->stacks(section).isEmpty()) << rawValue(section).toStdString();
    EXPECT_TRUE(model->groups().isEmpty());
    EXPECT_EQ(model->selection(), std::nullopt);
}

// The window waits for the start's read of the cache: the model says once when it is over,
// with the cached dashboard shown by then, and also when there was nothing to show.
TEST_F(ModelTest, SaysOnceWhenTheStartsReadOfTheCacheIsOver)
{
    github.holdSearches(true);
    // The pass without a cache has to come first: the file written for the second pass stays in
    // the folder.
    for (const bool cached : { false, true }) {
        SCOPED_TRACE(cached);
        if (cached)
            cacheDashboard(QStringLiteral("me"), { minePR(u"A"_qs, 1) }, {}, world->now);
        makeModel();
        EXPECT_FALSE(model->hasReadCache());
        int reads = 0;
        bool shown = false;
        // Connecting after the model is made is early enough, because the read ends only while the
        // test waits. The model is also the context object, so the connection ends with it.
        QObject::connect(model.get(), &AppModel::cacheRead, model.get(), [&] {
            ++reads;
            // Looked up inside the signal, to show that the dashboard is there at that moment and
            // not just some time later.
            shown = model->dashboard().has_value();
        });
        ASSERT_TRUE(waitUntil([&] { return model->hasReadCache(); }));
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(shown, cached);
        destroyModel();
    }
}
