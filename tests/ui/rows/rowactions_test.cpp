/*
 * Checks what the menu items of pull request rows do: copy texts, pin, close after a question, and
 * start or copy agent work. Most tests let the code under test fill a QMenu, trigger an item found
 * by its text, and read the effect from the clipboard, the model or the fake GitHub server. The
 * clipboard is shared by the whole program, so it is read right after the trigger that fills it.
 * One test also runs the copied command with real git and sh in a temporary directory.
 */
#include "agentactionitems.h"
#include "prompts.h"
#include "rowactions.h"
#include "uitest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

namespace {

// Lists a menu's entries in order, so that one comparison checks texts, order and count. A
// separator with a text of its own shows that text.
QStringList titles(const QMenu &menu)
{
    QStringList out;
    for (const QAction *action : menu.actions())
        out << (action->isSeparator() && action->text().isEmpty() ? u"-"_qs : action->text());
    return out;
}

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

// Has to be called before the trigger that opens the box: the trigger returns after the box is
// answered, and the box's own event loop is what runs the timer. When no box is up yet, a new
// timer tries again. `seen` must live until then.
void answerNextAlert(const QString &answer, AlertAnswer *seen)
{
    QTimer::singleShot(0, [answer, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return answerNextAlert(answer, seen);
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
    // Letters, digits and / - . + _ stay bare; other names go into single quotes. A quote inside
    // ends the quoting, adds an escaped quote and starts anew: it's becomes 'it'\''s'. The empty
    // name becomes '', which keeps it an argument. A leading dash needs -- in front, since the
    // shell strips quotes and git would still read an option. Names with a final newline are
    // listed because $ in Perl-style patterns also matches just before one.
    const struct
    {
        const char *branch;
        const char *command;
    } cases[] = {
        { "feature/login-2", "git switch feature/login-2" },
        { "v1.2+fix_3", "git switch v1.2+fix_3" },
        { "a;rm -rf ~", "git switch 'a;rm -rf ~'" },
        { "$(touch x)", "git switch '$(touch x)'" },
        { "`id`", "git switch '`id`'" },
        { "it's", "git switch 'it'\\''s'" },
        { "", "git switch ''" },
        { "main\n", "git switch 'main\n'" },
        { "main\nrm -rf ~\n", "git switch 'main\nrm -rf ~\n'" },
        { "\nmain", "git switch '\nmain'" },
        { "-f", "git switch -- -f" },
        { "--orphan=x y", "git switch -- '--orphan=x y'" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowActions::checkoutCommand(QString::fromUtf8(c.branch)), QString::fromUtf8(c.command)) << c.branch;

    // The menu item copies the same quoted command, so pasting runs nothing by itself.
    PullRequest hostile;
    hostile.headRef = u"main\n"_qs;
    QMenu menu;
    RowActions::addCopyItems(&menu, { hostile });
    find(menu, u"Copy Checkout Command"_qs)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"git switch 'main\n'"_qs);
}

// Runs a program in a directory, with no configuration of the machine's or the user's.
struct Finished
{
    // Stays -1 when the program does not start or does not finish in time, which sets it apart
    // from success.
    int exitCode = -1;
    QString output;
};

Finished run(const QString &dir, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A commit needs a name and an address; with the user's configuration shut out, these
    // variables supply them.
    for (const auto &[name, value] : { std::pair { "GIT_CONFIG_NOSYSTEM", "1" }, { "GIT_CONFIG_GLOBAL", "/dev/null" },
             { "GIT_AUTHOR_NAME", "Reviewer" }, { "GIT_AUTHOR_EMAIL", "r@example.com" },
             { "GIT_COMMITTER_NAME", "Reviewer" }, { "GIT_COMMITTER_EMAIL", "r@example.com" }, { "LC_ALL", "C" } })
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return { process.exitCode(), QString::fromUtf8(process.readAll()) };
}

// For steps that must succeed. ASSERT_ macros return from the function they stand in, so a failure
// leaves this helper and the test goes on with its next line.
void git(const QString &dir, const QStringList &arguments)
{
    const Finished result = run(dir, u"git"_qs, arguments);
    ASSERT_EQ(result.exitCode, 0) << arguments.join(u' ').toStdString() << ": " << result.output.toStdString();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// What must not happen is that a branch name is taken for a path: git checkout src, where no
// branch src is known, restores the files under src and loses uncommitted work. Each case
// therefore checks the edited files as well as the exit code and the current branch.
TEST(RowActions, TheCopiedCheckoutCommandOnlyEverSwitchesBranches)
{
    // A remote whose branches are named like paths of the work tree, and a clone with changes
    // not yet committed under those paths. The clone first knows none of the branches, as it
    // knows no fork's, then has them all fetched.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString remote = temp.filePath(u"remote.git"_qs);
    const QString seed = temp.filePath(u"seed"_qs);
    const QString work = temp.filePath(u"work"_qs);
    git(temp.path(), { u"init"_qs, u"-q"_qs, u"--bare"_qs, u"--initial-branch=main"_qs, remote });
    git(temp.path(), { u"init"_qs, u"-q"_qs, u"--initial-branch=main"_qs, seed });
    write(seed + u"/src/a.c"_qs, "int a;\n");
    write(seed + u"/README.md"_qs, "# Read me\n");
    git(seed, { u"add"_qs, u"-A"_qs });
    git(seed, { u"commit"_qs, u"-q"_qs, u"-m"_qs, u"start"_qs });
    git(seed, { u"push"_qs, u"-q"_qs, remote, u"main"_qs });
    // The clone has to come before the loop below, or it would know the pushed branches from the
    // start.
    git(temp.path(), { u"clone"_qs, u"-q"_qs, remote, work });
    const QStringList branches { u"src"_qs, u"README.md"_qs, u"feature"_qs, u"-notes"_qs };
    for (const QString &branch : branches) {
        // Each branch is one commit on top of "start" that touches notes.txt alone. git refuses a
        // switch that would overwrite an edited file; src/a.c and README.md are the same on all
        // branches, so their uncommitted edits can stay in place. The name in notes.txt later
        // proves which branch was checked out.
        write(seed + u"/notes.txt"_qs, branch.toUtf8());
        git(seed, { u"add"_qs, u"notes.txt"_qs });
        git(seed, { u"commit"_qs, u"-q"_qs, u"-m"_qs, branch });
        git(seed, { u"push"_qs, u"-q"_qs, remote, u"HEAD:refs/heads/"_qs + branch });
        git(seed, { u"reset"_qs, u"-q"_qs, u"--hard"_qs, u"HEAD~1"_qs });
    }
    const QByteArray mine = "work in progress, not committed\n";
    write(work + u"/src/a.c"_qs, mine);
    write(work + u"/README.md"_qs, mine);

    // The unfetched round has to run first, as the fetch adds the remote's branches to the clone
    // for good. After it, git switch src finds origin/src and makes a local branch that follows
    // it.
    for (const bool fetched : { false, true }) {
        if (fetched)
            git(work, { u"fetch"_qs, u"-q"_qs });
        for (const QString &branch : branches) {
            SCOPED_TRACE(branch.toStdString() + (fetched ? " fetched" : " not fetched"));
            PullRequest pr;
            pr.headRef = branch;
            QMenu menu;
            RowActions::addCopyItems(&menu, { pr });
            find(menu, u"Copy Checkout Command"_qs)->trigger();
            const QString command = QGuiApplication::clipboard()->text();
            const Finished pasted = run(work, u"sh"_qs, { u"-c"_qs, command });
            const std::string said = command.toStdString() + ": " + pasted.output.toStdString();
            EXPECT_EQ(contents(work + u"/src/a.c"_qs), mine) << said;
            EXPECT_EQ(contents(work + u"/README.md"_qs), mine) << said;
            const QString head
                = run(work, u"git"_qs, { u"symbolic-ref"_qs, u"--short"_qs, u"HEAD"_qs }).output.trimmed();
            // git makes no local branch of a name that begins with "-": that command fails too.
            if (fetched && !branch.startsWith(u'-')) {
                EXPECT_EQ(pasted.exitCode, 0) << said;
                EXPECT_EQ(head, branch);
                EXPECT_EQ(contents(work + u"/notes.txt"_qs), branch.toUtf8());
            } else {
                EXPECT_NE(pasted.exitCode, 0) << said;
                EXPECT_EQ(head, u"main"_qs);
            }
            git(work, { u"switch"_qs, u"-q"_qs, u"main"_qs });
        }
    }
}

// The characters of `text` from `from` on, as a left-to-right paragraph or one that takes the
// direction of its first strong letter lays them out: their left edges in logical order.
QList<qreal> edges(const QString &text, qsizetype from, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, QGuiApplication::font());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<qreal> result;
    // In a left-to-right run x grows with i, in a right-to-left run it falls. Comparing neighbours
    // therefore tells which way the characters are drawn.
    for (qsizetype i = from; i < text.size(); ++i)
        result.append(line.cursorToX(int(i)));
    return result;
}

// Direction controls in a title work on the text after them until they are closed, so an open one
// could draw the address backwards although its characters are in order. The test thus looks at
// drawn positions and not just at the string.
TEST(RowActions, ACopiedTitleCannotTurnTheAddressAround)
{
    PullRequest pr;
    pr.url = QUrl(u"https://github.com/acme/app/pull/42"_qs);
    const QString address = u"](https://github.com/acme/app/pull/42)"_qs;
    // An override and an isolate left open, closers that come too early, and plain Hebrew. In the
    // third and fourth title openers and closers are equal in number (one and one, two and two),
    // yet the last override is still open, so counting them would not be enough.
    for (const QString &title :
        { u"Fix the build \u202Egnp.exe"_qs, u"\u2067Unclosed isolate"_qs, u"\u2069\u202Estray close first"_qs,
            u"\u202Aa\u202C\u202C\u202Eextra close"_qs, u"\u05EA\u05D9\u05E7\u05D5\u05DF \u05D1\u05D0\u05D2"_qs }) {
        SCOPED_TRACE(title.toUtf8().toHex(' ').toStdString());
        pr.title = title;
        QMenu menu;
        RowActions::addCopyItems(&menu, { pr });
        find(menu, u"Copy Name and URL"_qs)->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        ASSERT_TRUE(copied.endsWith(address)) << copied.toStdString();
        EXPECT_TRUE(copied.startsWith(u'['));
        const qsizetype from = copied.size() - address.size();
        // The place where the text is pasted may fix the direction or take it from the first
        // strong letter; with the Hebrew title the second could turn the whole paragraph right to
        // left.
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::LayoutDirectionAuto }) {
            // The address reads left to right, after the title.
            const QList<qreal> x = edges(copied, from, direction);
            for (qsizetype i = 1; i < x.size(); ++i)
                ASSERT_LT(x[i - 1], x[i]) << "at " << i << " of the address, direction " << int(direction);
            // The opening bracket must have the smallest x, or part of the title would be drawn to
            // its left.
            const QList<qreal> all = edges(copied, 0, direction);
            EXPECT_EQ(*std::min_element(all.begin(), all.end()), all.first()) << "the [ is not first";
        }
    }
}

class RowActionsTest : public UiTest
{
};

TEST_F(RowActionsTest, CopyTextsOneLinePerPullRequest)
{
    AppModel &m = sampleModel();
    PullRequest a = m.pr(u"PR_m1"_qs).value();
    a.title = u"Fix [brackets] here"_qs;
    const PullRequest b = m.pr(u"PR_m2"_qs).value();
    using RowActions::Copy;
    // Lines are joined by a newline with none at the end, and no pull requests give an empty text.
    EXPECT_EQ(RowActions::copyText(Copy::url, { a, b }), a.url.toString() + u"\n"_qs + b.url.toString());
    EXPECT_EQ(RowActions::copyText(Copy::nameAndURL, { a }), u"[Fix [brackets] here]("_qs + a.url.toString() + u")"_qs);
    EXPECT_EQ(RowActions::copyText(Copy::branch, { a, b }), u"branch-PR_m1\nbranch-PR_m2"_qs);
    EXPECT_EQ(RowActions::copyText(Copy::url, {}), QString());
}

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
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"git switch branch-PR_m1"_qs);

    // With several pull requests the checkout command is gone, the branch item turns plural and
    // the close item gives the count.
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
    // PR_m1 is pinned and PR_m3 is not, so the item for both still pins. The second menu is built
    // once both are pinned, and its item unpins them together.
    m.setPinned({ u"PR_m1"_qs }, true);
    QMenu mixed;
    RowActions::addPin(&mixed, &m, { u"PR_m1"_qs, u"PR_m3"_qs })->trigger();
    EXPECT_TRUE(m.pinned().contains(u"PR_m3"_qs));
    QMenu all;
    QAction *unpin = RowActions::addPin(&all, &m, { u"PR_m1"_qs, u"PR_m3"_qs });
    EXPECT_EQ(unpin->text(), u"Unpin"_qs);
    unpin->trigger();
    EXPECT_TRUE(m.pinned().isEmpty());
    // With no ids there is none left to pin, which counts as all pinned.
    QMenu none;
    EXPECT_EQ(RowActions::addPin(&none, &m, {})->text(), u"Unpin"_qs);
}

TEST_F(RowActionsTest, CloseAsksFirstAndCancelChangesNothing)
{
    AppModel &m = sampleModel();
    const PullRequest a = m.pr(u"PR_m1"_qs).value();
    const PullRequest b = m.pr(u"PR_m3"_qs).value();
    github.answer("PATCH", FakeGitHub::pullPath(SampleDashboard::mine().at(0)), TestSupport::FakeReply::json("{}"));

    QMenu menu;
    QAction *closeBoth = RowActions::addClose(&menu, &m, { a, b });
    AlertAnswer seen;
    answerNextAlert(u"Cancel"_qs, &seen);
    closeBoth->trigger();
    EXPECT_EQ(seen.message, u"Close 2 pull requests?"_qs);
    EXPECT_EQ(seen.details, u"app#320 Speed up the sidebar refresh\napp#305 Remove the legacy updater"_qs);
    EXPECT_EQ(githubServer.requests("PATCH", FakeGitHub::pullPath(SampleDashboard::mine().at(0))).size(), 0);

    QAction *closeOne = RowActions::addClose(&menu, &m, { a });
    answerNextAlert(u"Close"_qs, &seen);
    closeOne->trigger();
    EXPECT_EQ(seen.message, u"Close app#320?"_qs);
    EXPECT_EQ(seen.details, a.title);
    // The model drops the pull request some time after the trigger returns, so the test waits for
    // that before it counts the requests.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !m.pr(a.id).has_value(); }));
    EXPECT_EQ(githubServer.requests("PATCH", FakeGitHub::pullPath(SampleDashboard::mine().at(0))).size(), 1);
}

TEST_F(RowActionsTest, AgentItemsOfferTheFittingActionsAndCopyTheirPrompts)
{
    AppModel &m = sampleModel();
    QMenu clean;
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
    EXPECT_FALSE(title->isSeparator());
    EXPECT_FALSE(title->isEnabled());
    // Shown so that the menu is laid out before actionGeometry() is asked for places.
    menu.show();
    const QRect first = menu.actionGeometry(title);
    const QRect second = menu.actionGeometry(menu.actions().at(1));
    EXPECT_EQ(first.left(), second.left());
    EXPECT_EQ(first.right(), second.right());
    EXPECT_LE(menu.fontMetrics().horizontalAdvance(title->text()) + 8, first.width()) << "the title is cut";
    menu.hide();
    QMenu *copy = menu.actions().last()->menu();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(titles(*copy), (QStringList { u"Fix failing CI"_qs, u"Address review comments"_qs }));
    copy->actions().first()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Agent::prompt(Agent::Action::fixCI, failing, {}));
    EXPECT_FALSE(m.agentRun().has_value());

    // A stack of several offers the restack action.
    EXPECT_TRUE(AgentActionItems::offered(m, m.pr(u"PR_r6"_qs).value()).contains(Agent::Action::restack));
    EXPECT_FALSE(AgentActionItems::offered(m, m.pr(u"PR_r2"_qs).value()).contains(Agent::Action::restack));

    // The heading depends on a thread link in the description and on the chosen agent. With Amp
    // the link turns a new thread into sending to the existing one; with Codex the same link
    // changes nothing.
    PullRequest linked = failing;
    linked.body = u"Thread: https://ampcode.com/threads/T-0123abcd-0123-4567-89ab-0123456789ab"_qs;
    EXPECT_EQ(AgentActionItems::sectionTitle(m, linked), u"Send to this PR's Amp thread"_qs);
    m.setHarness(Harness::codex);
    EXPECT_EQ(AgentActionItems::sectionTitle(m, linked), u"Start a Codex task on acme/app"_qs);

    menu.actions().at(1)->trigger();
    ASSERT_TRUE(m.agentRun().has_value());
    EXPECT_EQ(m.agentRun()->title, u"Fix failing CI: app#301"_qs);
    // Lets the run end before the test does, since it goes on after the trigger returns.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return m.agentRun()->state.kind != AgentRun::State::Kind::running; }));
}

}
