/*
 * Drives the model's write actions against a scripted GitHub and checks the request that was sent,
 * the state shown afterwards and the way a failure comes back. A test scripts the answer for a
 * method and path, runs the action's task to its end, then reads the recorded requests and the
 * model. Failures are read through failureOf, except those of close, which are found in the
 * model's error. The count of searches tells whether the dashboard was refreshed. The last fixture
 * starts from a cached dashboard without a token, where no request may go out.
 */
#include "modeltest.h"

#include <QSignalSpy>

using TestSupport::FakeReply;
using TestSupport::runTask;
using TestSupport::waitUntil;

namespace {

const QString noToken = QStringLiteral("No GitHub token. Run `gh auth login`, or set GH_TOKEN, then refresh.");

FakeReply ok()
{
    return FakeReply::json(QByteArray("{}"));
}

}

// A started model whose dashboard holds the user's M, N and O and R awaiting review.
class ActionsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // Two spellings of one login, one of them twice, let the withdrawal test tell an exact
        // match from one that ignores case.
        m.reviewers = { u"dave"_qs, u"Dave"_qs, u"Dave"_qs };
        github.setDashboard(u"me"_qs, { m, n, o }, { r });
        startedModel();
    }

    FakePR m = minePR(u"M"_qs, 1);
    FakePR n = minePR(u"N"_qs, 2);
    FakePR o = minePR(u"O"_qs, 3);
    FakePR r = reviewPR(u"R"_qs, 4);
};

TEST_F(ActionsTest, RequestingReviewersSendsTheCleanedRequestAndShowsItAtOnce)
{
    const QString path = FakeGitHub::pullPath(n, u"/requested_reviewers");
    github.answer("POST", path, FakeReply::json(QByteArray("{}"), 201));
    QSignalSpy dashboards(model.get(), &AppModel::dashboardChanged);

    // Of these six, only two are sent. `@Alice` loses its @, `alice` repeats it in another case,
    // `me` is the author, `carol` is already requested and `other/team` belongs to another owner
    // than acme. The team goes out under its bare name, `core`, in a list of its own.
    runTask(model->requestReviewers(
        { u"@Alice"_qs, u"alice"_qs, u"me"_qs, u"carol"_qs, u"acme/core"_qs, u"other/team"_qs }, pr(n.id)));
    const QJsonObject sent = githubServer.requests("POST", path).first().json();
    EXPECT_EQ(sent.value(u"reviewers").toArray(), (QJsonArray { u"Alice"_qs }));
    EXPECT_EQ(sent.value(u"team_reviewers").toArray(), QJsonArray { u"core"_qs });
    // The shown list keeps the earlier entry first, then the added logins, then the team, which is
    // kept here with its owner although it was sent without.
    EXPECT_EQ(pr(n.id).requestedReviewers, (QStringList { u"carol"_qs, u"Alice"_qs, u"acme/core"_qs }));
    EXPECT_EQ(dashboards.count(), 1);

    // Nothing left to ask for: nothing is sent and nothing changes.
    runTask(model->requestReviewers({ u"me"_qs, u"CAROL"_qs }, pr(n.id)));
    // `CAROL` matches the requested `carol` whatever its case, so the cleaned request is empty and
    // the POST count stays at the one from above.
    EXPECT_EQ(githubServer.requests("POST", path).size(), 1);
    EXPECT_EQ(dashboards.count(), 1);

    github.fail("POST", path, 422, "Reviews may only be requested from collaborators.");
    EXPECT_EQ(failureOf(model->requestReviewers({ u"zed"_qs }, pr(n.id))),
        u"GitHub returned 422: Reviews may only be requested from collaborators."_qs);
    // `zed` must not stay in the list after GitHub refused it.
    EXPECT_EQ(pr(n.id).requestedReviewers, (QStringList { u"carol"_qs, u"Alice"_qs, u"acme/core"_qs }));
}

TEST_F(ActionsTest, WithdrawingARequestRemovesExactlyThatEntry)
{
    const QString path = FakeGitHub::pullPath(m, u"/requested_reviewers");
    github.answer("DELETE", path, ok());
    runTask(model->removeReviewer(u"Dave"_qs, pr(m.id)));
    // Of dave, Dave and Dave only the lower-case entry is left: the match is case-sensitive, and
    // no second `Dave` survives it.
    EXPECT_EQ(pr(m.id).requestedReviewers, QStringList { u"dave"_qs });
    EXPECT_EQ(
        githubServer.requests("DELETE", path).first().json().value(u"reviewers").toArray(), QJsonArray { u"Dave"_qs });

    github.fail("DELETE", path, 404, "Not Found");
    EXPECT_EQ(failureOf(model->removeReviewer(u"dave"_qs, pr(m.id))), u"GitHub returned 404: Not Found"_qs);
    // A refused withdrawal leaves the entry where it was, so the list goes on showing what GitHub
    // still holds.
    EXPECT_EQ(pr(m.id).requestedReviewers, QStringList { u"dave"_qs });
}

TEST_F(ActionsTest, ClosingGoesOnAfterAFailureAndNamesTheLastOne)
{
    github.answer("PATCH", FakeGitHub::pullPath(m), ok());
    github.fail("PATCH", FakeGitHub::pullPath(n), 403, "Forbidden");
    github.answer("PATCH", FakeGitHub::pullPath(o), ok());
    // The 403 for the second pull request must not stop the loop: M and O leave the list, N stays,
    // and the PATCH for O checked below proves that the third was still tried.
    runTask(model->close({ pr(m.id), pr(n.id), pr(o.id) }));
    EXPECT_EQ(model->dashboard()->mine.size(), 1);
    EXPECT_EQ(model->dashboard()->mine.first().id, n.id);
    EXPECT_EQ(model->error(), u"Couldn't close app#2: GitHub returned 403: Forbidden"_qs);
    EXPECT_EQ(githubServer.requests("PATCH", FakeGitHub::pullPath(o)).first().json().value(u"state"), u"closed"_qs);

    github.fail("PATCH", FakeGitHub::pullPath(r), 500, "Boom");
    runTask(model->close({ pr(n.id), pr(r.id) }));
    // close keeps one message only, so R's failure replaces the text about app#2 from the first
    // call.
    EXPECT_EQ(model->error(), u"Couldn't close app#4: GitHub returned 500: Boom"_qs);
}

TEST_F(ActionsTest, ASubmittedReviewClearsTheDraftsItSentAndReloads)
{
    const QString path = FakeGitHub::pullPath(r, u"/reviews");
    github.answer("POST", path, ok());
    github.serveDiff(r, FakeGitHub::diff(1, u"x"));
    github.serveComments(r, {});
    PRDetail *detail = model->detail(pr(r.id));
    const DraftComment draft = DraftComment::make(u"src/file0.txt"_qs, 2, std::nullopt, DiffSide::right, u"nit"_qs);
    detail->addDraft(draft);
    // Loading first makes this the first of the two GETs counted below; the second can then only
    // come from the review itself.
    runTask(model->loadDetail(pr(r.id), false));
    const qsizetype searches = github.searchCount();

    runTask(model->submitReview(pr(r.id), ReviewEvent::comment, u"Looks fine"_qs));
    const QJsonObject sent = githubServer.requests("POST", path).first().json();
    EXPECT_EQ(sent.value(u"event"), u"COMMENT"_qs);
    EXPECT_EQ(sent.value(u"comments").toArray().size(), 1);
    // Sent drafts have to go from both places, the open detail and the saved settings, or a
    // restart would bring them back and they could be sent twice.
    EXPECT_TRUE(detail->drafts().isEmpty());
    EXPECT_TRUE(AppSettings().drafts(r.id).isEmpty());
    EXPECT_EQ(githubServer.requests("GET", FakeGitHub::pullPath(r)).size(), 2); // forced reload
    // Exactly one more search: the review refreshes the dashboard once.
    EXPECT_EQ(github.searchCount(), searches + 1);
}

TEST_F(ActionsTest, AFailedReviewKeepsTheDraftsAndDropsTheApprovalMark)
{
    const QString path = FakeGitHub::pullPath(r, u"/reviews");
    github.answer("POST", path, ok());
    runTask(model->submitReview(pr(r.id), ReviewEvent::approve, QString()));
    // The scripted dashboard still lists R as awaiting review, so the empty stacks come from the
    // approval mark, not from the refreshed lists.
    EXPECT_TRUE(model->reviewStacks().isEmpty());

    PRDetail *detail = model->detail(pr(r.id));
    detail->addDraft(DraftComment::make(u"a.txt"_qs, 1, std::nullopt, DiffSide::left, u"why?"_qs));
    github.fail("POST", path, 422, "Unprocessable");
    EXPECT_EQ(failureOf(model->submitReview(pr(r.id), ReviewEvent::comment, QString())),
        u"GitHub returned 422: Unprocessable"_qs);
    EXPECT_EQ(detail->drafts().size(), 1);
    // The failed comment review also takes back the mark of the earlier approval, and with it gone
    // R's stack is shown again.
    EXPECT_TRUE(model->approved().isEmpty());
    EXPECT_EQ(model->reviewStacks().size(), 1);
}

TEST_F(ActionsTest, MergingRefreshesOnce)
{
    const QString path = FakeGitHub::pullPath(m, u"/merge");
    github.answer("PUT", path, FakeReply::json(QByteArray(R"({"merged":true})")));
    const qsizetype searches = github.searchCount();
    runTask(model->merge(pr(m.id), MergeMethod::squash));
    EXPECT_EQ(githubServer.requests("PUT", path).first().json().value(u"merge_method"), u"squash"_qs);
    EXPECT_EQ(github.searchCount(), searches + 1);

    github.fail("PUT", path, 405, "Pull Request is not mergeable");
    EXPECT_EQ(failureOf(model->merge(pr(m.id), MergeMethod::merge)),
        u"GitHub returned 405: Pull Request is not mergeable"_qs);
    // Still the one search of the successful merge: a merge that GitHub refused changed nothing,
    // so it does not refresh.
    EXPECT_EQ(github.searchCount(), searches + 1);
}

TEST_F(ActionsTest, AWriteWhoseConnectionBrokeOffRefreshesAndSaysItMayHaveReachedGitHub)
{
    github.serveDiff(r, FakeGitHub::diff(1, u"x"));
    github.serveComments(r, {});
    runTask(model->loadDetail(pr(r.id), false));
    const DraftComment draft = DraftComment::make(u"src/file0.txt"_qs, 2, std::nullopt, DiffSide::right, u"nit"_qs);
    struct WriteCase
    {
        QString change;
        QByteArray method;
        QString path;
        // A QCoro task starts running as soon as it is created, so the list holds functions. A
        // list of tasks would send all three writes before the loop had scripted their broken
        // connections.
        std::function<QCoro::Task<>()> send;
    };
    const QList<WriteCase> writes {
        { u"merge"_qs, "PUT", FakeGitHub::pullPath(r, u"/merge"),
            [&] { return model->merge(pr(r.id), MergeMethod::squash); } },
        { u"review"_qs, "POST", FakeGitHub::pullPath(r, u"/reviews"),
            [&] { return model->submitReview(pr(r.id), ReviewEvent::approve, u"Ship it"_qs); } },
        { u"comment"_qs, "POST", FakeGitHub::pullPath(r, u"/comments"),
            [&] { return model->postComment(draft, pr(r.id)); } },
    };
    for (const WriteCase &write : writes) {
        SCOPED_TRACE(write.change.toStdString());
        github.answer(write.method, write.path, FakeReply::disconnect());
        // Both baselines are taken anew in each pass, since the refresh after the previous write
        // has already added to the search count.
        const qsizetype searches = github.searchCount();
        const qsizetype commentReads = githubServer.requests("GET", FakeGitHub::pullPath(r, u"/comments")).size();

        EXPECT_EQ(failureOf(write.send()),
            u"The connection to GitHub broke off after the "_qs + write.change
                + u" was sent, so GitHub may have received it. The pull request has been refreshed: check it "
                  u"before you try again, so that nothing is sent twice."_qs);
        // A write that may have arrived must not be repeated by the client: one request, although
        // no answer came.
        EXPECT_EQ(githubServer.requests(write.method, write.path).size(), 1);
        // By the time the failure is shown, the dashboard and the pull request's comments are read again.
        EXPECT_EQ(github.searchCount(), searches + 1);
        EXPECT_EQ(githubServer.requests("GET", FakeGitHub::pullPath(r, u"/comments")).size(), commentReads + 1);
        // Forgets the recorded requests, so the counts of the next pass hold only its own.
        githubServer.clearRequests();
    }

    // A close that may have gone through says so in the model's error.
    github.answer("PATCH", FakeGitHub::pullPath(m), FakeReply::disconnect());
    const qsizetype searches = github.searchCount();
    runTask(model->close({ pr(m.id) }));
    // close does not throw, so the same warning is looked for in the model's error, behind the
    // name of the pull request it concerns.
    ASSERT_TRUE(model->error());
    EXPECT_TRUE(model->error()->startsWith(u"Couldn't close "_qs + pr(m.id).name()
        + u"#1: The connection to GitHub broke off after the close was sent"_qs));
    EXPECT_EQ(github.searchCount(), searches + 1);

    // A failure that GitHub answered is no such case: nothing is refreshed.
    github.fail("PUT", FakeGitHub::pullPath(r, u"/merge"), 405, "Pull Request is not mergeable");
    EXPECT_EQ(failureOf(model->merge(pr(r.id), MergeMethod::merge)),
        u"GitHub returned 405: Pull Request is not mergeable"_qs);
    // The baseline dates from before the close, so the one extra search is the close's own and the
    // refused merge added none.
    EXPECT_EQ(github.searchCount(), searches + 1);
}

TEST_F(ActionsTest, ASavedDescriptionIsShownAsGitHubRendersIt)
{
    github.answer("PATCH", FakeGitHub::pullPath(m), ok());
    github.serveBody(m.id, u"<p>new</p>"_qs);
    github.answer("POST", u"/markdown"_qs, FakeReply::text("<p>preview</p>", 200, "text/html"));
    // The cached rendering belongs to the present body, so it would count as current if saving did
    // not replace it.
    cacheDescription(m.id, pr(m.id).body, u"<p>old</p>"_qs);

    EXPECT_EQ(runTask(model->renderDescription(u"preview"_qs, pr(m.id))), u"<p>preview</p>"_qs);
    // A preview is only returned to the caller. Were it kept in the detail, text that was never
    // saved would pass for the pull request's description.
    EXPECT_EQ(model->detail(pr(m.id))->descriptionHTML(), std::nullopt);

    runTask(model->saveDescription(u"new"_qs, pr(m.id)));
    EXPECT_EQ(pr(m.id).body, u"new"_qs);
    EXPECT_EQ(model->detail(pr(m.id))->descriptionHTML(), u"<p>new</p>"_qs);
    // HTML and source have to change together: the source names the body the HTML was rendered
    // from, and here both belong to `new`.
    EXPECT_EQ(model->detail(pr(m.id))->descriptionSource(), u"new"_qs);

    github.fail("PATCH", FakeGitHub::pullPath(m), 422, "Invalid");
    EXPECT_EQ(failureOf(model->saveDescription(u"newer"_qs, pr(m.id))), u"GitHub returned 422: Invalid"_qs);
    // The body is that of the last save GitHub accepted, not the refused `newer`.
    EXPECT_EQ(pr(m.id).body, u"new"_qs);
}

TEST_F(ActionsTest, APostedReplyJoinsItsThreadAndTheCache)
{
    github.serveDiff(r, FakeGitHub::diff(1, u"x"));
    github.serveComments(r, { FakeGitHub::comment(10, u"question"_qs) });
    runTask(model->loadDetail(pr(r.id), false));
    // The reply's path carries the id of the comment it answers, 10, while a new thread is posted
    // to the plain comments path.
    github.answer("POST", FakeGitHub::pullPath(r, u"/comments/10/replies"),
        FakeReply::json(FakeGitHub::comment(11, u"answer"_qs, 10, u"2024-05-01T11:00:00Z"_qs), 201));
    github.answer("POST", FakeGitHub::pullPath(r, u"/comments"),
        FakeReply::json(FakeGitHub::comment(12, u"new thread"_qs, std::nullopt, u"2024-05-01T12:00:00Z"_qs), 201));
    PRDetail *detail = model->detail(pr(r.id));
    QSignalSpy comments(detail, &PRDetail::commentsChanged);

    runTask(model->postReply(u"answer"_qs, 10, pr(r.id)));
    runTask(model->postComment(
        DraftComment::make(u"src/file0.txt"_qs, 3, std::nullopt, DiffSide::right, u"new thread"_qs), pr(r.id)));
    // One signal for each post. Comments 10 and 11 form the first thread and 12 starts the second,
    // which gives two threads from three comments.
    EXPECT_EQ(comments.count(), 2);
    ASSERT_EQ(detail->threads().size(), 2);
    EXPECT_EQ(detail->threads().first().comments.size(), 2);
    // The posted comment was never added as a draft, and posting it must not leave one behind.
    EXPECT_EQ(detail->drafts().size(), 0);

    destroyModel();
    // Without a token the restarted model cannot ask GitHub, so both the pull request and its
    // comments have to come from the cache. The token must go before the model is made, as its
    // start would otherwise fetch them.
    world->token.reset();
    makeModel();
    ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    runTask(model->loadDetail(pr(r.id), false));
    // The loaded comment and both posted ones: 10, 11 and 12.
    EXPECT_EQ(model->detail(pr(r.id))->comments().size(), 3);
}

// A model showing a cached dashboard, with no token.
class NoTokenActionsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        world->token.reset();
        // Dashboard and missing token have to be in place before the model starts; the error
        // awaited below shows that the start has got as far as missing the token.
        cacheDashboard(u"me"_qs, { minePR(u"M"_qs, 1) }, {}, world->now);
        makeModel();
        ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    }
};

TEST_F(NoTokenActionsTest, RaiseTheNoTokenErrorAndSendNothing)
{
    const PullRequest m = pr(u"M"_qs);
    const DraftComment draft = DraftComment::make(u"a"_qs, 1, std::nullopt, DiffSide::right, u"b"_qs);
    // A braced list is evaluated from left to right, so the eight actions run one after another,
    // each to its failure.
    const QList<std::optional<QString>> failures {
        failureOf(model->requestReviewers({ u"x"_qs }, m)),
        failureOf(model->removeReviewer(u"x"_qs, m)),
        failureOf(model->submitReview(m, ReviewEvent::approve, {})),
        failureOf(model->merge(m, MergeMethod::merge)),
        failureOf(model->renderDescription(u"x"_qs, m)),
        failureOf(model->saveDescription(u"x"_qs, m)),
        failureOf(model->postComment(draft, m)),
        failureOf(model->postReply(u"x"_qs, 1, m)),
    };
    for (const std::optional<QString> &failure : failures)
        EXPECT_EQ(failure, noToken);
    // The approval tried above must not leave its mark when nothing was sent.
    EXPECT_TRUE(model->approved().isEmpty());

    runTask(model->close({ m }));
    // The bare text, without the `Couldn't close` that a failure of one pull request gets.
    EXPECT_EQ(model->error(), noToken);
    EXPECT_EQ(model->dashboard()->mine.size(), 1);
    // Counts from the start of the test, so it covers the model's start as well as the nine
    // actions.
    EXPECT_EQ(githubServer.requestCount(), 0);
}
