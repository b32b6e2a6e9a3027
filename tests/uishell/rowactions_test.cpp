/*
 * Checks the row actions by building a real QMenu, triggering its entries and reading the result
 * back from the clipboard, the model or the fake GitHub server. The first test needs no model; the
 * fixture tests take pull requests from the sample model and hand copies of them, or their ids, to
 * the functions that fill a menu. Closing runs through a modal message box, so its answer has to
 * be queued before the entry is triggered. The agent items are checked last, from the offered
 * entries through copied prompts to a started run.
 */
#include "agentactionitems.h"
#include "prompts.h"
#include "rowactions.h"
#include "uitest.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// A separator that carries a text is listed with that text, so a section heading would not be
// hidden behind a plain dash.
QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (const QAction *action : menu.actions())
        out << (action->isSeparator() && action->text().isEmpty() ? u"-"_qs : action->text());
    return out;
}

// Titles have to match exactly, with the ellipsis character where there is one. The first match
// wins, and a title that is missing gives nullptr.
QAction *find(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// Answers the next modal message box with the button titled `answer`; keeps its texts.
struct AlertAnswer
{
    QString message;
    QString details;
};

// Polls through zero-length timers until a message box is the active modal widget. Queue it before
// the trigger, because the trigger returns only after the box is answered. `seen` is written from
// the timer, so it must outlive the answer.
void answerNextAlert(const QString &answer, AlertAnswer *seen)
{
    QTimer::singleShot(0, [answer, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return answerNextAlert(answer, seen);
        // The texts are copied before the click, since the click ends the box.
        seen->message = box->text();
        seen->details = box->informativeText();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                button->click();
        }
    });
}

TEST(RowActions, CheckoutCommandQuotesUnsafeBranchNames)
{
    // Names made of plain characters stay bare, while blanks, shell characters, line breaks and
    // the empty name get single quotes. A quote inside the name closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    const struct
    {
        const char *branch;
        const char *command;
    } cases[] = {
        { "feature/login-2", "git checkout feature/login-2" },
        { "v1.2+fix_3", "git checkout v1.2+fix_3" },
        { "a;rm -rf ~", "git checkout 'a;rm -rf ~'" },
        { "$(touch x)", "git checkout '$(touch x)'" },
        { "`id`", "git checkout '`id`'" },
        { "it's", "git checkout 'it'\\''s'" },
        { "", "git checkout ''" },
        { "main\n", "git checkout 'main\n'" },
        { "main\nrm -rf ~\n", "git checkout 'main\nrm -rf ~\n'" },
        { "\nmain", "git checkout '\nmain'" },
        { "-f", "git checkout -- -f" },
        { "--orphan=x y", "git checkout -- '--orphan=x y'" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowActions::checkoutCommand(QString::fromUtf8(c.branch)), QString::fromUtf8(c.command)) << c.branch;

    // The menu item copies the same quoted command, so pasting runs nothing by itself.
    PullRequest hostile;
    hostile.headRef = u"main\n"_qs;
    QMenu menu;
    RowActions::addCopyItems(&menu, { hostile });
    find(menu, u"Copy Checkout Command"_qs)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"git checkout 'main\n'"_qs);
}

class RowActionsTest : public UiTest
{
};

TEST_F(RowActionsTest, CopyTextsOneLinePerPullRequest)
{
    AppModel &m = sampleModel();
    PullRequest a = m.pr(u"PR_m1"_qs).value();
    // Brackets in the title show that the link text takes it over unescaped.
    a.title = u"Fix [brackets] here"_qs;
    const PullRequest b = m.pr(u"PR_m2"_qs).value();
    using RowActions::Copy;
    // The line break stands between the entries and not after the last one, so a single URL pastes
    // without a new line.
    EXPECT_EQ(RowActions::copyText(Copy::url, { a, b }), a.url.toString() + u"\n"_qs + b.url.toString());
    EXPECT_EQ(RowActions::copyText(Copy::nameAndURL, { a }), u"[Fix [brackets] here]("_qs + a.url.toString() + u")"_qs);
    EXPECT_EQ(RowActions::copyText(Copy::branch, { a, b }), u"branch-PR_m1\nbranch-PR_m2"_qs);
    EXPECT_EQ(RowActions::copyText(Copy::url, {}), QString());
}

// The checkout command is there for one pull request and missing for several, while the branch and
// close titles switch to the plural. The entries stand in the order in which the add functions
// were called.
TEST_F(RowActionsTest, MenuItemsForOneAndForSeveralPullRequests)
{
    AppModel &m = sampleModel();
    const PullRequest a = m.pr(u"PR_m1"_qs).value();
    const PullRequest b = m.pr(u"PR_m3"_qs).value();
    const PullRequest c = m.pr(u"PR_r1"_qs).value();

    QMenu one;
    RowActions::addCopyItems(&one, { a });
    RowActions::addPin(&one, &m, { a.id });
    RowActions::addClose(&one, &m, { a });
    EXPECT_EQ(titles(one),
        (QStringList { u"Copy URL"_qs, u"Copy Name and URL"_qs, u"Copy Branch Name"_qs, u"Copy Checkout Command"_qs,
            u"Pin"_qs, u"Close Pull Request…"_qs }));
    find(one, u"Copy Checkout Command"_qs)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"git checkout branch-PR_m1"_qs);

    QMenu three;
    RowActions::addCopyItems(&three, { a, b, c });
    RowActions::addClose(&three, &m, { a, b, c });
    EXPECT_EQ(titles(three),
        (QStringList {
            u"Copy URL"_qs, u"Copy Name and URL"_qs, u"Copy Branch Names"_qs, u"Close 3 Pull Requests…"_qs }));
    find(three, u"Copy Branch Names"_qs)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"branch-PR_m1\nbranch-PR_m3\nbranch-PR_r1"_qs);
}

TEST_F(RowActionsTest, PinPinsAllUntilAllArePinned)
{
    AppModel &m = sampleModel();
    // With PR_m1 pinned and PR_m3 not, the entry still pins. Once both are pinned, the next menu
    // built for them offers to unpin both.
    m.setPinned({ u"PR_m1"_qs }, true);
    QMenu mixed;
    RowActions::addPin(&mixed, &m, { u"PR_m1"_qs, u"PR_m3"_qs })->trigger();
    EXPECT_TRUE(m.pinned().contains(u"PR_m3"_qs));
    QMenu all;
    QAction *unpin = RowActions::addPin(&all, &m, { u"PR_m1"_qs, u"PR_m3"_qs });
    EXPECT_EQ(unpin->text(), u"Unpin"_qs);
    unpin->trigger();
    EXPECT_TRUE(m.pinned().isEmpty());
    QMenu none;
    // For an empty list the condition that each one is pinned holds trivially, hence the Unpin
    // title.
    EXPECT_EQ(RowActions::addPin(&none, &m, {})->text(), u"Unpin"_qs);
}

TEST_F(RowActionsTest, CloseAsksFirstAndCancelChangesNothing)
{
    AppModel &m = sampleModel();
    const PullRequest a = m.pr(u"PR_m1"_qs).value();
    const PullRequest b = m.pr(u"PR_m3"_qs).value();
    // The answer for the confirmed close further down; the cancelled one must not use it up.
    github.answer("PATCH", FakeGitHub::pullPath(SampleDashboard::mine().at(0)), TestSupport::FakeReply::json("{}"));

    QMenu menu;
    QAction *closeBoth = RowActions::addClose(&menu, &m, { a, b });
    AlertAnswer seen;
    answerNextAlert(u"Cancel"_qs, &seen);
    closeBoth->trigger();
    // Several pull requests are counted in the question and listed one per line below it. A single
    // one is named in the question, with its title below.
    EXPECT_EQ(seen.message, u"Close 2 pull requests?"_qs);
    EXPECT_EQ(seen.details, u"app#320 Speed up the sidebar refresh\napp#305 Remove the legacy updater"_qs);
    EXPECT_EQ(githubServer.requests("PATCH", FakeGitHub::pullPath(SampleDashboard::mine().at(0))).size(), 0);

    QAction *closeOne = RowActions::addClose(&menu, &m, { a });
    answerNextAlert(u"Close"_qs, &seen);
    closeOne->trigger();
    EXPECT_EQ(seen.message, u"Close app#320?"_qs);
    EXPECT_EQ(seen.details, a.title);
    // The request is answered after the trigger has returned, so the test waits for the row to
    // leave the model before it counts requests.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !m.pr(a.id).has_value(); }));
    EXPECT_EQ(githubServer.requests("PATCH", FakeGitHub::pullPath(SampleDashboard::mine().at(0))).size(), 1);
}

TEST_F(RowActionsTest, AgentItemsOfferTheFittingActionsAndCopyTheirPrompts)
{
    AppModel &m = sampleModel();
    QMenu clean;
    // The return value tells whether anything was added; with nothing to offer, the menu stays
    // empty.
    EXPECT_FALSE(AgentActionItems::add(&clean, &m, m.pr(u"PR_r1"_qs).value()));
    EXPECT_TRUE(clean.actions().isEmpty());

    const PullRequest failing = m.pr(u"PR_m4"_qs).value(); // failing checks and changes requested
    QMenu menu;
    ASSERT_TRUE(AgentActionItems::add(&menu, &m, failing));
    EXPECT_EQ(titles(menu),
        (QStringList { u"Start an Amp thread on acme/app"_qs, u"Fix failing CI"_qs, u"Address review comments"_qs,
            u"Copy prompt"_qs }));
    // The title is an entry inside the menu's margins, not a section drawn on its frame.
    QAction *title = menu.actions().first();
    // The list of titles above cannot tell this, as a separator with a text would appear there in
    // the same way.
    EXPECT_FALSE(title->isSeparator());
    EXPECT_FALSE(title->isEnabled());
    menu.show();
    const QRect first = menu.actionGeometry(title);
    const QRect second = menu.actionGeometry(menu.actions().at(1));
    EXPECT_EQ(first.left(), second.left());
    EXPECT_EQ(first.right(), second.right());
    // The text needs 8 pixels to spare: a title 200 pixels wide asks for a row of at least 208.
    EXPECT_LE(menu.fontMetrics().horizontalAdvance(title->text()) + 8, first.width()) << "the title is cut";
    menu.hide();
    QMenu *copy = menu.actions().last()->menu();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(titles(*copy), (QStringList { u"Fix failing CI"_qs, u"Address review comments"_qs }));
    copy->actions().first()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Agent::prompt(Agent::Action::fixCI, failing, {}));
    // Copying a prompt must not start a run.
    EXPECT_FALSE(m.agentRun().has_value());

    // A stack of several offers the restack action.
    EXPECT_TRUE(AgentActionItems::offered(m, m.pr(u"PR_r6"_qs).value()).contains(Agent::Action::restack));
    EXPECT_FALSE(AgentActionItems::offered(m, m.pr(u"PR_r2"_qs).value()).contains(Agent::Action::restack));

    PullRequest linked = failing;
    linked.body = u"Thread: https://ampcode.com/threads/T-0123abcd-0123-4567-89ab-0123456789ab"_qs;
    EXPECT_EQ(AgentActionItems::sectionTitle(m, linked), u"Send to this PR's Amp thread"_qs);
    // The harness decides before the link does: with another one chosen, the thread in the body no
    // longer changes the title.
    m.setHarness(Harness::codex);
    EXPECT_EQ(AgentActionItems::sectionTitle(m, linked), u"Start a Codex task on acme/app"_qs);

    // Index 0 is the disabled title, so the first action is at 1.
    menu.actions().at(1)->trigger();
    ASSERT_TRUE(m.agentRun().has_value());
    EXPECT_EQ(m.agentRun()->title, u"Fix failing CI: app#301"_qs);
    // Waits for the run to leave the running state, whatever its outcome, so that it does not
    // reach past the end of the test.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m.agentRun()->state.kind != AgentRun::State::Kind::running; }));
}

}
