/*
 * Exercises the review button and its popover, from the draft count and the choice of destination
 * to the submission itself. A review goes either to the fake GitHub as a POST on the reviews path
 * or to a coding agent, depending on a setting the model shares between the button, the popover
 * and the settings tab. Drafts live in the model's detail of the pull request, so a test adds them
 * there and reads the outcome from the button's label, the popover's status and the drafts left.
 * Held replies let a test look at the state between sending and answer.
 */
#include "actionstatus.h"
#include "generalsettings.h"
#include "palette.h"
#include "reviewtoolbarbutton.h"
#include "submitreviewpopover.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::FakeReply;
using TestSupport::waitUntil;

// The user's M and R awaiting the user's review, with a review button for R (or M).
class ReviewTest : public UiTest
{
protected:
    // Points HOME at an empty temporary folder before `SetUp` starts the model, so that what is
    // looked up under the home folder does not depend on the machine. The old value is read in the
    // initialiser list, which runs before the body overwrites the variable.
    ReviewTest()
        : m_previousHome(qgetenv("HOME"))
    {
        qputenv("HOME", home.path().toUtf8());
    }
    // The environment belongs to the whole process, so the old HOME is put back for the tests that
    // follow. The body runs before the members are destroyed, so HOME no longer names the
    // temporary folder when that is removed.
    ~ReviewTest() override { qputenv("HOME", m_previousHome); }

    void SetUp() override
    {
        github.setDashboard(QStringLiteral("me"), { m }, { r });
        startedModel();
    }

    // Hands the button the model's own detail of the pull request, the one `addDraft` adds to,
    // which is how the label can follow the drafts. The caller owns the button.
    std::unique_ptr<ReviewToolbarButton> button(const QString &id)
    {
        const PullRequest shown = pr(id);
        auto made = std::make_unique<ReviewToolbarButton>(model.get(), shown, model->detail(shown));
        made->show();
        return made;
    }

    void addDraft(const QString &id)
    {
        model->detail(pr(id))->addDraft(
            DraftComment::make(QStringLiteral("a.txt"), 1, std::nullopt, DiffSide::right, QStringLiteral("nit")));
    }

    static QString primary(SubmitReviewPopover *popover) { return popover->primaryButton()->text(); }
    static QString secondary(SubmitReviewPopover *popover) { return popover->secondaryButton()->text(); }

    QTemporaryDir home;
    FakePR m = minePR(QStringLiteral("M"), 1);
    FakePR r = reviewPR(QStringLiteral("R"), 2);

private:
    QByteArray m_previousHome;
};

TEST_F(ReviewTest, TheButtonCountsDraftsAndSaysWhereCommentsGo)
{
    const auto review = button(QStringLiteral("R"));
    EXPECT_EQ(review->text(), QStringLiteral("Review"));
    EXPECT_EQ(review->property("symbol").toString(), QStringLiteral("checkmark.bubble"));
    addDraft(QStringLiteral("R"));
    addDraft(QStringLiteral("R"));
    // The button was made before the drafts, so the label must follow them without being rebuilt.
    EXPECT_EQ(review->text(), QStringLiteral("Review (2)"));

    model->settings()->setCommentDestination(CommentDestination::agent);
    EXPECT_EQ(review->property("symbol").toString(), QStringLiteral("sparkles"));
    EXPECT_TRUE(review->toolTip().contains(QStringLiteral("Review comments on this PR go to Amp")));
    // "For my PRs" sends somebody else's comments to GitHub.
    model->settings()->setCommentDestination(CommentDestination::agentForMine);
    EXPECT_EQ(review->property("symbol").toString(), QStringLiteral("checkmark.bubble"));
}

TEST_F(ReviewTest, TheDestinationChosenInOneViewReachesTheOthersLive)
{
    const auto review = button(QStringLiteral("R"));
    review->openPopover(ReviewEvent::comment);
    SubmitReviewPopover *popover = review->popover();
    ASSERT_NE(popover, nullptr);
    auto *picker = popover->findChild<QComboBox *>(QStringLiteral("destination"));
    // A second view on the same model, made while the popover is open. Neither view knows the
    // other, so a change can reach it only through the shared setting.
    GeneralSettings settings(model.get());

    // From the settings tab to the open button and popover.
    settings.destinations()->button(int(CommentDestination::agent))->click();
    EXPECT_EQ(review->property("symbol").toString(), QStringLiteral("sparkles"));
    EXPECT_EQ(picker->currentData().toInt(), int(CommentDestination::agent));
    EXPECT_TRUE(popover->sendsToAgent());
    EXPECT_EQ(primary(popover), QStringLiteral("Send to Amp"));

    // From the popover back to the settings tab and the button.
    const int github = picker->findData(int(CommentDestination::github));
    picker->setCurrentIndex(github);
    // Qt sends `activated` for a choice made by the user, not for `setCurrentIndex`, so the test
    // has to emit it for the popover to take the choice as the user's.
    Q_EMIT picker->activated(github);
    EXPECT_TRUE(settings.destinations()->button(int(CommentDestination::github))->isChecked());
    EXPECT_EQ(review->property("symbol").toString(), QStringLiteral("checkmark.bubble"));
    EXPECT_EQ(primary(popover), QStringLiteral("Submit review"));
}

TEST_F(ReviewTest, ThePopoverOffersTheEventsOnlyOnOthersPullRequestsAndFollowsTheDestination)
{
    const auto review = button(QStringLiteral("R"));
    QTest::mouseClick(review.get(), Qt::LeftButton);
    SubmitReviewPopover *popover = review->popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(
        popover->findChild<QLabel *>(QStringLiteral("draftCount"))->text(), QStringLiteral("No pending comments"));
    EXPECT_TRUE(popover->findChild<QWidget *>(QStringLiteral("events"))->isVisible());
    EXPECT_EQ(primary(popover), QStringLiteral("Submit review"));
    // Nothing to submit: only an approval can go.
    EXPECT_FALSE(popover->primaryButton()->isEnabled());
    // The other route is closed as well while there is neither a draft nor a summary to send.
    EXPECT_FALSE(popover->secondaryButton()->isEnabled());
    // An approval says something by itself, so it needs neither text nor drafts; going back to a
    // comment brings the requirement back.
    popover->setEvent(ReviewEvent::approve);
    EXPECT_TRUE(popover->primaryButton()->isEnabled());
    popover->setEvent(ReviewEvent::comment);
    // Spaces and line breaks alone count as an empty summary.
    popover->findChild<QPlainTextEdit *>(QStringLiteral("summary"))->setPlainText(QStringLiteral("  \n "));
    EXPECT_FALSE(popover->primaryButton()->isEnabled());
    popover->findChild<QPlainTextEdit *>(QStringLiteral("summary"))->setPlainText(QStringLiteral("Looks good"));
    EXPECT_TRUE(popover->primaryButton()->isEnabled());
    EXPECT_TRUE(popover->secondaryButton()->isEnabled());

    // Picking the agent changes the shared setting and the route at once.
    auto *destination = popover->findChild<QComboBox *>(QStringLiteral("destination"));
    EXPECT_EQ(destination->count(), 3);
    EXPECT_EQ(destination->itemText(1), QStringLiteral("Amp for my PRs, GitHub for others"));
    // The entries are GitHub, the agent for the user's own pull requests, and the agent for
    // everything; index 2 is the last, as the setting confirms below.
    destination->setCurrentIndex(2);
    Q_EMIT destination->activated(2);
    EXPECT_EQ(model->settings()->commentDestination(), CommentDestination::agent);
    EXPECT_TRUE(popover->sendsToAgent());
    EXPECT_EQ(primary(popover), QStringLiteral("Send to Amp"));
    EXPECT_EQ(secondary(popover), QStringLiteral("Post on GitHub instead"));
    EXPECT_EQ(popover->findChild<QLabel *>(QStringLiteral("agentCaption"))->text(),
        QStringLiteral("Starts an Amp thread on acme/app. Nothing is posted on GitHub."));
    // The agent's route has no approve or request changes, so the choice of event goes away with
    // it.
    EXPECT_FALSE(popover->findChild<QWidget *>(QStringLiteral("events"))->isVisible());

    // On the user's own pull request only "Comment" is offered.
    const auto own = button(QStringLiteral("M"));
    // Back to GitHub before the popover opens, since the events would be hidden for the agent
    // whoever wrote the pull request.
    model->settings()->setCommentDestination(CommentDestination::github);
    own->openPopover(ReviewEvent::comment);
    // `findChildren` also returns hidden widgets, so the buttons that are not offered have to be
    // filtered out by visibility.
    auto radios = own->popover()->findChildren<QRadioButton *>();
    QStringList offered;
    for (QRadioButton *radio : radios)
        if (radio->isVisible())
            offered.append(radio->text());
    EXPECT_EQ(offered, QStringList { QStringLiteral("Comment") });
}

// The summary field's border shows on a dark palette as on a light one.
TEST_F(ReviewTest, TheSummaryFieldHasAVisibleBorderInBothPalettes)
{
    for (const QPalette &palette : { Palette::dark(), Palette::light() }) {
        // Set before the button and popover are made, so they are built with the palette under
        // test. It applies to the whole application and outlasts the test; the light one comes
        // last and is what remains.
        QApplication::setPalette(palette);
        const auto review = button(QStringLiteral("R"));
        QTest::mouseClick(review.get(), Qt::LeftButton);
        ASSERT_NE(review->popover(), nullptr);
        auto *summary = review->popover()->findChild<QPlainTextEdit *>(QStringLiteral("summary"));
        ASSERT_NE(summary, nullptr);
        const QImage image = summary->grab().toImage();
        const int y = image.height() / 2;
        // Compares the pixel on the left edge with one six pixels further in, halfway down and so
        // away from the corners. Lightness runs from 0 to 255: a border of 90 on a field of 40
        // differs by 50 and passes the limit of 40, while 60 on 40 would not. The absolute value
        // allows the border to be the lighter or the darker of the two.
        const int contrast = std::abs(image.pixelColor(0, y).lightness() - image.pixelColor(6, y).lightness());
        EXPECT_GE(contrast, 40) << (Palette::isDark(palette) ? "dark" : "light");
        review->popover()->close();
    }
}

TEST_F(ReviewTest, SubmittingToGitHubStaysBusyUntilTheModelIsDoneThenCloses)
{
    const QString path = FakeGitHub::pullPath(r, u"/reviews");
    // The reply is held so that the busy state can be observed for as long as the test needs it.
    github.answer("POST", path, FakeReply::json(QByteArray("{}")).hold());
    addDraft(QStringLiteral("R"));
    const auto review = button(QStringLiteral("R"));
    review->openPopover(ReviewEvent::comment);
    SubmitReviewPopover *popover = review->popover();
    popover->findChild<QPlainTextEdit *>(QStringLiteral("summary"))->setPlainText(QStringLiteral(" as typed "));
    popover->setEvent(ReviewEvent::requestChanges);
    QTest::mouseClick(popover->primaryButton(), Qt::LeftButton);
    // Both checks come before any wait: the popover must block a second submission from the click
    // on, not from the moment the request leaves.
    EXPECT_TRUE(popover->status()->busy());
    EXPECT_FALSE(popover->primaryButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    githubServer.releaseHeld();
    // A closed popover may still be returned for a while, hidden, so either state counts as
    // closed.
    ASSERT_TRUE(waitUntil([&] { return review->popover() == nullptr || !review->popover()->isVisible(); }));
    const QJsonObject sent = githubServer.requests("POST", path).first().json();
    EXPECT_EQ(sent.value(u"event").toString(), QStringLiteral("REQUEST_CHANGES"));
    // The summary goes out with its outer spaces: trimming decides whether there is text, not what
    // is sent.
    EXPECT_EQ(sent.value(u"body").toString(), QStringLiteral(" as typed "));
    // The drafts went with the review, so the count has left the label.
    EXPECT_EQ(review->text(), QStringLiteral("Review"));
}

TEST_F(ReviewTest, AFailedSubmissionShowsGitHubsMessageAndKeepsEverything)
{
    github.fail("POST", FakeGitHub::pullPath(r, u"/reviews"), 422, "Unprocessable Entity");
    addDraft(QStringLiteral("R"));
    const auto review = button(QStringLiteral("R"));
    review->openPopover(ReviewEvent::approve);
    SubmitReviewPopover *popover = review->popover();
    popover->findChild<QPlainTextEdit *>(QStringLiteral("summary"))->setPlainText(QStringLiteral("LGTM"));
    // Return pressed on the popover itself submits just as the primary button does.
    QTest::keyClick(popover, Qt::Key_Return, Qt::NoModifier);
    ASSERT_TRUE(waitUntil([&] { return popover->status()->error().has_value(); }));
    EXPECT_EQ(*popover->status()->error(), QStringLiteral("GitHub returned 422: Unprocessable Entity"));
    // After a refusal nothing the user entered may be lost: the popover stays open, the summary
    // keeps its text, the draft stays in the model, and the pull request is not recorded as
    // approved.
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->findChild<QPlainTextEdit *>(QStringLiteral("summary"))->toPlainText(), QStringLiteral("LGTM"));
    EXPECT_EQ(model->detail(pr(QStringLiteral("R")))->drafts().size(), 1);
    EXPECT_TRUE(model->approved().isEmpty());
    EXPECT_EQ(review->text(), QStringLiteral("Review (1)"));
}

TEST_F(ReviewTest, HandingTheDraftsToTheAgentClosesOnSuccessAndShowsAFailure)
{
    addDraft(QStringLiteral("R"));
    model->settings()->setCommentDestination(CommentDestination::agent);
    const auto review = button(QStringLiteral("R"));

    // Amp is not installed in this home: the hand-off fails and the drafts stay.
    review->openPopover(ReviewEvent::comment);
    SubmitReviewPopover *popover = review->popover();
    QTest::mouseClick(popover->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return popover->status()->error().has_value(); }));
    // The popover passes on the message of the model's agent run instead of wording its own.
    EXPECT_EQ(*popover->status()->error(), model->agentRun()->state.message);
    EXPECT_EQ(model->detail(pr(QStringLiteral("R")))->drafts().size(), 1);

    // Claude Code without a linked session opens its web page: the drafts are handed over.
    model->setHarness(Harness::claudeCode);
    // Closed and opened again after the harness changed, and fetched anew through the button,
    // because the earlier pointer may no longer be the button's popover.
    popover->close();
    review->openPopover(ReviewEvent::comment);
    popover = review->popover();
    EXPECT_EQ(primary(popover), QStringLiteral("Send to Claude Code"));
    QTest::mouseClick(popover->primaryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return review->popover() == nullptr || !review->popover()->isVisible(); }));
    // Opening the page is the success this harness can report here, and it is enough for the
    // drafts to be cleared.
    EXPECT_EQ(model->agentRun()->state.kind, AgentRun::State::Kind::opened);
    EXPECT_TRUE(model->detail(pr(QStringLiteral("R")))->drafts().isEmpty());
    EXPECT_EQ(review->text(), QStringLiteral("Review"));
}

TEST_F(ReviewTest, TheApproveCommandOpensThePopoverReadyToApproveOnlyOnANewRequest)
{
    // Set before the button exists: a request left over from earlier must not open a popover on a
    // newly shown pull request.
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::approve));
    const auto review = button(QStringLiteral("R"));
    EXPECT_EQ(review->popover(), nullptr);

    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::merge));
    EXPECT_EQ(review->popover(), nullptr);
    model->setShortcutRequest(ShortcutRequest::make(PRShortcut::approve));
    ASSERT_NE(review->popover(), nullptr);
    EXPECT_EQ(review->popover()->event(), ReviewEvent::approve);
    // Ready at once although there is no draft or summary, because the event is an approval.
    EXPECT_TRUE(review->popover()->primaryButton()->isEnabled());

    review->popover()->close();
    QTest::mouseClick(review.get(), Qt::LeftButton);
    // The approval belonged to that one command; an ordinary click starts from a comment again, so
    // nobody approves by accident.
    EXPECT_EQ(review->popover()->event(), ReviewEvent::comment);
}

TEST_F(ReviewTest, ASubmissionStartedBeforeThePopoverClosedStillReachesTheModel)
{
    const QString path = FakeGitHub::pullPath(r, u"/reviews");
    github.answer("POST", path, FakeReply::json(QByteArray("{}")).hold());
    addDraft(QStringLiteral("R"));
    const auto review = button(QStringLiteral("R"));
    review->openPopover(ReviewEvent::comment);
    QTest::mouseClick(review->popover()->primaryButton(), Qt::LeftButton);
    // Escape may come only once the server has the request, otherwise the test would not cover a
    // submission already under way.
    ASSERT_TRUE(waitUntil([&] { return githubServer.heldCount() == 1; }));
    QTest::keyClick(review->popover(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return review->popover() == nullptr; }));
    githubServer.releaseHeld();
    // With the popover gone, only the model can finish the work: the drafts disappear when the
    // released reply arrives, and the label follows, each waited for separately.
    EXPECT_TRUE(waitUntil([&] { return model->detail(pr(QStringLiteral("R")))->drafts().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return review->text() == QStringLiteral("Review"); }));
}
