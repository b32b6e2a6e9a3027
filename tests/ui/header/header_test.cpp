/*
 * Drives the pull request header against a fake GitHub and checks what its widgets show and do.
 * Most tests fill the fake dashboard or the sample data, start the model, build a view with the
 * fixture's helper and then look widgets up by object name; the popover order and the Linear tile
 * are checked straight from values. Later check results are pushed through the model's detail
 * object, which the view was also built from, so the tests see its status row being rebuilt.
 * Widget positions are read only after the event loop has run, because layouts settle there.
 */
#include "checkspopover.h"
#include "clampedlabel.h"
#include "elidedlabel.h"
#include "plaintext.h"
#include "prheaderview.h"
#include "stackroute.h"
#include "statustile.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>

using TestSupport::waitUntil;

namespace {

// Without an address the popover shows the run as a plain label, with one as a button;
// ListsChecksWorstFirst depends on that difference.
CheckRun run(QString name, CheckState state, std::optional<QUrl> url = std::nullopt)
{
    return CheckRun { std::move(name), state, std::move(url) };
}

// Keeps the order of the list it is given, so it is the caller that sorts. A widget without a name
// still adds an empty string, which makes a comparison with the expected names fail.
QStringList names(const QList<QWidget *> &widgets)
{
    QStringList out;
    for (QWidget *widget : widgets)
        out.append(widget->objectName());
    return out;
}

}

class HeaderTest : public UiTest
{
protected:
    // The model must already be started with this id, since the pull request is looked up in it.
    // The view gets a plain pointer to the model, so the view has to be destroyed first, as a
    // local of the test body is.
    std::unique_ptr<PRHeaderView> header(const QString &id)
    {
        const PullRequest shown = pr(id);
        auto view = std::make_unique<PRHeaderView>(model.get(), shown, model->detail(shown));
        view->resize(900, 200);
        view->show();
        return view;
    }

    // The widgets of the status row, left to right.
    static QList<QWidget *> statusRow(PRHeaderView *view)
    {
        // Only direct children count, or the widgets inside a tile would appear as tiles of their
        // own. The order of children says nothing about their place on screen, so they are sorted
        // by x; that is meaningful only once the layout has run, hence the wait of zero
        // milliseconds before each call.
        QList<QWidget *> row;
        for (QWidget *child : view->findChild<QWidget *>(QStringLiteral("statusRow"))
                                  ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            row.append(child);
        std::sort(row.begin(), row.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        return row;
    }
};

TEST_F(HeaderTest, ShowsTitleBranchesSizeAndTheStatusTiles)
{
    sampleModel();
    const auto view = header(QStringLiteral("PR_r2"));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("title"))->text(),
        QStringLiteral("Fix a crash when the cache file is locked by another process"));
    EXPECT_EQ(view->findChild<ElidedLabel *>(QStringLiteral("branches"))->text(),
        QStringLiteral("main  \u2190  branch-PR_r2"));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("additions"))->text(), QStringLiteral("+120"));
    // The sign is U+2212, the minus sign, not the ASCII hyphen.
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("deletions"))->text(), QStringLiteral("\u221234"));
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("files"))->text(), QStringLiteral("\u00B7 6 files"));
    QTest::qWait(0);
    EXPECT_EQ(names(statusRow(view.get())),
        (QStringList { QStringLiteral("checksTile"), QStringLiteral("mergeTile"), QStringLiteral("reviewersTile") }));
    const auto *checks = view->findChild<StatusTile *>(QStringLiteral("checksTile"));
    EXPECT_EQ(checks->info().text, QStringLiteral("2 failing"));
    EXPECT_EQ(checks->info().symbol, QStringLiteral("xmark.circle.fill"));
    EXPECT_EQ(checks->toolTip(), PlainText::toolTip(QStringLiteral("Checks")));
    EXPECT_EQ(view->findChild<StatusTile *>(QStringLiteral("mergeTile"))->info().text,
        QStringLiteral("Mergeable, checks failing"));
    const auto *reviewers = view->findChild<StatusTile *>(QStringLiteral("reviewersTile"));
    EXPECT_EQ(reviewers->info().text, QStringLiteral("Waiting on me, acme/platform"));
    // Somebody else's pull request never offers a fix button.
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("fixCI")), nullptr);
    EXPECT_EQ(view->findChild<StackRoute *>(), nullptr);
}

// Both titles are far too long for two lines but break differently: the first can wrap at spaces,
// while the second opens with 400 letters in one word and has to be cut inside it. Its own newline
// must not produce an extra line.
TEST_F(HeaderTest, ALongTitleWrapsIntoTwoLinesEndingInAnEllipsisAboveTheBranches)
{
    FakePR words = minePR(QStringLiteral("W"), 7);
    words.title = QStringLiteral("Make the sidebar refresh keep the selection and the scroll position ").repeated(6);
    FakePR word = minePR(QStringLiteral("O"), 8);
    word.title = QStringLiteral("x").repeated(400) + QStringLiteral("\nsecond line");
    github.setDashboard(QStringLiteral("me"), { words, word }, {});
    startedModel();

    for (const QString &id : { QStringLiteral("W"), QStringLiteral("O") }) {
        const auto view = header(id);
        view->resize(520, 300);
        auto *title = view->findChild<ClampedLabel *>(QStringLiteral("title"));
        ASSERT_TRUE(title) << id.toStdString();
        const auto *branches = view->findChild<ElidedLabel *>(QStringLiteral("branches"));
        // The helper shows the view 900 wide, and the label takes its new width only when the
        // layout runs again. Measuring before the title is at most 480 wide (520 - 40) could check
        // the old wrapping.
        ASSERT_TRUE(waitUntil([&] {
            return title->width() <= 520 - 40 && title->shownLines().size() == 2 && title->height() > 0;
        })) << id.toStdString();
        EXPECT_EQ(title->fullText(), pr(id).title);
        EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
        // The one newline is the break between the two shown lines, so the newline in the second
        // title's source text has not come through as another.
        EXPECT_EQ(title->text().count(QLatin1Char('\n')), 1);
        for (const QString &line : title->shownLines())
            EXPECT_LE(title->fontMetrics().horizontalAdvance(line), title->contentsRect().width());
        EXPECT_GE(title->height(), 2 * title->fontMetrics().height());
        QTest::qWait(0);
        // Both rectangles are mapped into the view, as a widget's own position is relative to its
        // parent. QRect::bottom() is top + height - 1: a title 40 high at y 20 ends at 59, so a
        // branch line starting at 60 passes.
        const QRect titleRect(title->mapTo(view.get(), QPoint()), title->size());
        const QRect branchRect(branches->mapTo(view.get(), QPoint()), branches->size());
        EXPECT_LE(titleRect.bottom(), branchRect.top()) << "the title runs into the branch line";
        EXPECT_TRUE(title->rect().contains(title->contentsRect()));
    }
}

TEST_F(HeaderTest, OffersBothFixButtonsOnTheUsersOwnBrokenPullRequestConflictsFirst)
{
    FakePR broken = minePR(QStringLiteral("M"), 7);
    broken.mergeable = QStringLiteral("CONFLICTING");
    broken.checksState = QStringLiteral("FAILURE");
    broken.checkRuns = { { QStringLiteral("test"), QStringLiteral("FAILURE") } };
    // Broken in the same two ways as the user's own pull request, so only whose it is can explain
    // the missing buttons.
    FakePR theirs = reviewPR(QStringLiteral("R"), 8);
    theirs.mergeable = QStringLiteral("CONFLICTING");
    theirs.checksState = QStringLiteral("FAILURE");
    github.setDashboard(QStringLiteral("me"), { broken }, { theirs });
    startedModel();

    const auto mine = header(QStringLiteral("M"));
    QTest::qWait(0);
    const QStringList row = names(statusRow(mine.get()));
    // Three tiles come first, then the two buttons; mid(3) below skips the tiles.
    ASSERT_EQ(row.size(), 5);
    EXPECT_EQ(row.mid(3), (QStringList { QStringLiteral("fixConflicts"), QStringLiteral("fixCI") }));
    EXPECT_EQ(mine->findChild<QAbstractButton *>(QStringLiteral("fixCI"))->text(), QStringLiteral("Fix CI with Amp"));

    const auto other = header(QStringLiteral("R"));
    EXPECT_EQ(other->findChild<QWidget *>(QStringLiteral("fixCI")), nullptr);
    EXPECT_EQ(other->findChild<QWidget *>(QStringLiteral("fixConflicts")), nullptr);
}

TEST_F(HeaderTest, FollowsTheDetailsFresherChecksAndDisablesATileWithoutRuns)
{
    FakePR quiet = minePR(QStringLiteral("M"), 7);
    github.setDashboard(QStringLiteral("me"), { quiet }, {});
    startedModel();
    const auto view = header(QStringLiteral("M"));
    EXPECT_FALSE(view->checksTile()->isEnabled());
    EXPECT_EQ(view->checksTile()->info().text, QStringLiteral("No checks"));
    // Asking for the popover directly, past the disabled tile, must open nothing either.
    view->showChecks();
    EXPECT_EQ(view->checksPopover(), nullptr);

    // No event loop runs between this call and the checks below, so the header has to update
    // within the call. The tile is fetched again each time because a rebuild replaces the whole
    // row.
    model->detail(pr(QStringLiteral("M")))
        ->setChecks(CheckSummary { CheckState::failure, { run(QStringLiteral("lint"), CheckState::failure) } });
    EXPECT_TRUE(view->checksTile()->isEnabled());
    EXPECT_EQ(view->checksTile()->info().text, QStringLiteral("1 failing"));
    EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("fixCI")), nullptr);
}

TEST_F(HeaderTest, ARebuiltStatusRowReplacesTheOldOneAtOnce)
{
    github.setDashboard(QStringLiteral("me"), { minePR(QStringLiteral("M"), 7) }, {});
    startedModel();
    const auto view = header(QStringLiteral("M"));
    // Taken once before any rebuild, so a row left behind in the layout would raise the count in
    // one of the rounds.
    const int items = view->layout()->count();
    for (CheckState state : { CheckState::failure, CheckState::success, CheckState::pending }) {
        // QPointer turns null when the widget is deleted, which lets the test tell a row that is
        // merely hidden from one that is gone.
        const QPointer<QWidget> before = view->checksTile()->parentWidget();
        model->detail(pr(QStringLiteral("M")))
            ->setChecks(CheckSummary { state, { run(QStringLiteral("lint"), state) } });
        QWidget *after = view->checksTile()->parentWidget();
        // The old row is still alive here, as the next check confirms, so the new one cannot have
        // reused its address and the comparison is reliable.
        ASSERT_NE(after, before.data());
        // The old row leaves at once: neither the user nor a search of the header sees two.
        ASSERT_TRUE(before);
        EXPECT_TRUE(before->isHidden());
        EXPECT_EQ(view->layout()->count(), items);
        EXPECT_EQ(view->layout()->indexOf(after), 1);
        EXPECT_EQ(view->layout()->indexOf(before), -1);
        // Deletion is deferred to the event loop; this wait lets it happen.
        QTest::qWait(0);
        EXPECT_FALSE(before) << "the old row is deleted";
        EXPECT_TRUE(after->isVisible());
    }
}

// The expected order is failure, pending, success, skipped, none. B and D both failed and keep the
// order they were given in.
TEST_F(HeaderTest, ListsChecksWorstFirst)
{
    const CheckSummary summary { CheckState::failure,
        { run(QStringLiteral("A"), CheckState::success),
            run(QStringLiteral("B"), CheckState::failure, QUrl(QStringLiteral("https://ci/b"))),
            run(QStringLiteral("C"), CheckState::pending), run(QStringLiteral("D"), CheckState::failure),
            run(QStringLiteral("E"), CheckState::skipped), run(QStringLiteral("F"), CheckState::none) } };
    ChecksPopover popover(summary);
    popover.show();
    QStringList shown;
    QList<QWidget *> rows = popover.findChildren<QWidget *>(QStringLiteral("run"));
    std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    for (QWidget *row : rows) {
        // A run is either a label or a button, so whatever is not a QLabel can be cast to the
        // button type. The prefix records which kind it was.
        if (auto *label = qobject_cast<QLabel *>(row))
            shown.append(label->text());
        else
            shown.append(QStringLiteral("link:") + static_cast<QAbstractButton *>(row)->text());
    }
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("link:B"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("A"),
            QStringLiteral("E"), QStringLiteral("F") }));
}

TEST_F(HeaderTest, OpensTheChecksPopoverUnderItsTileAndEscapeClosesIt)
{
    sampleModel();
    const auto view = header(QStringLiteral("PR_r2"));
    QTest::mouseClick(view->checksTile(), Qt::LeftButton);
    ASSERT_NE(view->checksPopover(), nullptr);
    EXPECT_TRUE(view->checksPopover()->isVisible());
    // The popover's y is compared in screen coordinates, so the tile's bottom edge is mapped to
    // them first.
    EXPECT_GE(view->checksPopover()->y(), view->checksTile()->mapToGlobal(QPoint(0, view->checksTile()->height())).y());
    QTest::keyClick(view->checksPopover(), Qt::Key_Escape);
    // Closing may finish only in the event loop, so the view is asked repeatedly until it has no
    // popover.
    EXPECT_TRUE(waitUntil([&] { return view->checksPopover() == nullptr; }));
}

TEST_F(HeaderTest, TheStackStripMovesTheSelectionAlongTheStack)
{
    sampleModel();
    const auto view = header(QStringLiteral("PR_m6"));
    const auto *route = view->findChild<StackRoute *>();
    ASSERT_NE(route, nullptr);
    const QString place = route->findChild<QLabel *>(QStringLiteral("stackPlace"))->text();
    EXPECT_TRUE(place.startsWith(QStringLiteral("2 of 2 \u00B7 "))) << place.toStdString();
    EXPECT_EQ(route->findChild<QWidget *>(QStringLiteral("stackPlan")), nullptr);

    auto *current = route->findChild<QAbstractButton *>(QStringLiteral("currentStop"));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->toolTip(), PlainText::toolTip(QStringLiteral("2. Read the dashboard in one transaction")));
    // Selects the shown pull request first, so that a click on its own stop can be seen to leave
    // the selection alone.
    model->setSelection(QStringLiteral("PR_m6"));
    QTest::mouseClick(current, Qt::LeftButton);
    EXPECT_EQ(model->selection(), QStringLiteral("PR_m6"));

    // findChild matches the whole object name, so this finds the other stop and not "currentStop".
    auto *first = route->findChild<QAbstractButton *>(QStringLiteral("stop"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("#330"));
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(model->selection(), QStringLiteral("PR_m5"));

    PRStack stack = *model->stackContaining(pr(QStringLiteral("PR_m6")));
    // Zero stands for an id that is not in the stack.
    EXPECT_EQ(StackRoute::place(stack, QStringLiteral("elsewhere")), 0);
}

TEST_F(HeaderTest, ALinearTileNamesTheIssueItsPriorityAndState)
{
    LinearIssue issue;
    issue.identifier = QStringLiteral("ABC-12");
    issue.title = QStringLiteral("Fix login");
    issue.priority = 1;
    issue.priorityLabel = QStringLiteral("Urgent");
    issue.state.name = QStringLiteral("In Progress");
    StatusTile tile(HeaderStatus::linearTitle(issue), HeaderStatus::linear(issue));
    EXPECT_EQ(tile.info().text, QStringLiteral("ABC-12 \u00B7 Urgent \u00B7 In Progress"));
    EXPECT_EQ(tile.info().symbol, QStringLiteral("exclamationmark.square.fill"));
    EXPECT_EQ(tile.toolTip(), PlainText::toolTip(QStringLiteral("ABC-12: Fix login")));
    // Priority 0 changes the symbol and mutes the colour, yet the label stays in the text.
    issue.priority = 0;
    issue.priorityLabel = QStringLiteral("No priority");
    EXPECT_EQ(HeaderStatus::linear(issue).symbol, QStringLiteral("minus.square"));
    EXPECT_EQ(HeaderStatus::linear(issue).color, StatusColor::secondary);
    EXPECT_TRUE(HeaderStatus::linear(issue).text.contains(QStringLiteral("No priority")));
}
