/*
 * Checks how pull requests become sidebar rows and how the sidebar behaves when searched, resized,
 * refreshed, dragged in, clicked and driven by keys. The first tests call the row and collapse
 * functions with small made-up stacks; the others run a shown Sidebar over the sample AppModel.
 * Input goes in through widgets, or through a changed GitHub dashboard and a refresh, and results
 * are read from the row model, the selection, the groups and the settings. After a direct change
 * to the AppModel some tests call rows().rebuild() to have the rows follow at once, while others
 * wait for them.
 */
#include "appmodel.h"
#include "collapsedsections.h"
#include "descriptionprefetch.h"
#include "emptystate.h"
#include "lastupdate.h"
#include "prrowpainter.h"
#include "refresherrorbanner.h"
#include "sidebar.h"
#include "sidebarcontextmenu.h"
#include "sidebardelegate.h"
#include "sidebarlist.h"
#include "sidebarmodel.h"
#include "sidebarrows.h"
#include "spinner.h"
#include "stackpainter.h"
#include "uitest.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using TestSupport::FakeReply;

// Readable test failures for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Googletest finds PrintTo through the argument's namespace. QPoint is in the global one, so this
// overload has to stand outside the unnamed namespace.
inline void PrintTo(QPoint point, std::ostream *out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace {

// Builds a stack whose pull requests carry nothing but an id. Positions count from 1 in the order
// given, so B1, B2, B3 get 1, 2 and 3.
PRStack stackOf(QList<QString> ids)
{
    PRStack stack;
    qint64 position = 1;
    for (const QString &id : ids) {
        PullRequest pr;
        pr.id = id;
        stack.entries.append(PRStack::Entry { pr, 0, position++ });
    }
    return stack;
}

// Writes a row as "id:stack", with ">" added when it is indented: "B2:1>" is the row B2, indented,
// of the stack at index 1. One comparison thus covers order, stack index and indentation.
QStringList rowIDs(const QList<SidebarRow> &rows)
{
    QStringList ids;
    for (const SidebarRow &row : rows)
        ids << row.id + u":"_qs + QString::number(row.stack) + (row.indent ? u">"_qs : QString());
    return ids;
}

TEST(SidebarRows, GroupsComeAsHeadersAboveTheirStacks)
{
    // The id is spelled out so that the header's key can be written down below. The group lists B1
    // but neither B2 nor B3, and still the whole stack is expected under its header.
    FocusGroup g { QUuid::fromString(u"{11111111-2222-3333-4444-555555555555}"_qs), u"G"_qs, { u"A"_qs, u"B1"_qs },
        false };
    const QList<PRStack> stacks { stackOf({ u"A"_qs }), stackOf({ u"B1"_qs, u"B2"_qs, u"B3"_qs }),
        stackOf({ u"C"_qs }) };
    // Answers which group a stack belongs to: none for C, g for the others. It reads g by
    // reference, so collapsing g further down changes its answer without a new lambda.
    auto owner = [&](const PRStack &stack) -> std::optional<FocusGroup> {
        return stack.id() == u"C"_qs ? std::nullopt : std::optional<FocusGroup>(g);
    };
    const QString header = u"group-review-11111111-2222-3333-4444-555555555555:0"_qs;
    // The group's header takes the index of its first stack, 0, and is not indented. A stack of
    // several gets a header row of its own; A and C, single ones, do not.
    EXPECT_EQ(rowIDs(SidebarRows::rows(stacks, owner, FocusSection::review, false)),
        (QStringList { header, u"A:0>"_qs, u"stack-B1:1>"_qs, u"B1:1>"_qs, u"B2:1>"_qs, u"B3:1>"_qs, u"C:2"_qs }));
    g.collapsed = true;
    // Collapsed, the group keeps its header alone. C is still 2, since the number is the stack's
    // place in the input and not in the rows shown.
    EXPECT_EQ(
        rowIDs(SidebarRows::rows(stacks, owner, FocusSection::review, false)), (QStringList { header, u"C:2"_qs }));
    // With the last argument true, the collapsed group is opened all the same: its header, A, the
    // header of B's stack, its three entries, and C make 7.
    EXPECT_EQ(SidebarRows::rows(stacks, owner, FocusSection::review, true).size(), 7);
    EXPECT_TRUE(SidebarRows::rows({}, owner, FocusSection::review, false).isEmpty());
}

// The target is a place among the stacks as they were before the move, and the result is a flat
// list of pull request ids. For { 0, 2 } to 1, A and C are taken out and put before B, which gives
// A, C, C2, B: moved stacks keep their own order and a stack is never split.
TEST(SidebarRows, MovingStacksKeepsTheRestInOrder)
{
    const QList<PRStack> stacks { stackOf({ u"A"_qs }), stackOf({ u"B"_qs }), stackOf({ u"C"_qs, u"C2"_qs }) };
    EXPECT_EQ(SidebarRows::movedOrder(stacks, { 0 }, 3), (QStringList { u"B"_qs, u"C"_qs, u"C2"_qs, u"A"_qs }));
    EXPECT_EQ(SidebarRows::movedOrder(stacks, { 2 }, 0), (QStringList { u"C"_qs, u"C2"_qs, u"A"_qs, u"B"_qs }));
    EXPECT_EQ(SidebarRows::movedOrder(stacks, { 0, 2 }, 1), (QStringList { u"A"_qs, u"C"_qs, u"C2"_qs, u"B"_qs }));
}

TEST(SidebarRows, CollapsedTitlesAreStoredSorted)
{
    // A QSet has no order of its own, so sorting gives the same stored text for the same titles.
    // Reading drops the empty parts between bars but keeps a title it does not know.
    EXPECT_EQ(CollapsedSections::write({ u"Approved"_qs, u"All pull requests"_qs }), u"All pull requests|Approved"_qs);
    EXPECT_EQ(CollapsedSections::read(u"|Approved||Unknown"_qs), (QSet<QString> { u"Approved"_qs, u"Unknown"_qs }));
    // White space alone is not a search; otherwise a stray blank would open collapsed sections.
    EXPECT_FALSE(SidebarRows::searching(u" \t "_qs));
    EXPECT_TRUE(SidebarRows::searching(u" x "_qs));
}

// Gives each test a shown sidebar on the sample model, watched by Qt's model tester. The tester
// hangs on the row model that the sidebar provides, so a test that replaces the sidebar has to
// drop the tester first.
class SidebarTest : public UiTest
{
protected:
    void SetUp() override
    {
        sidebar = std::make_unique<Sidebar>(&sampleModel());
        // In fatal mode a row model that breaks Qt's rules, such as wrong row counts around an
        // insertion, aborts the run at that point instead of showing up later as an odd row.
        tester = std::make_unique<QAbstractItemModelTester>(
            sidebar->sidebarModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Tall, so that tests can aim at rows by position without scrolling first; tests about
        // scrolling choose a smaller height.
        sidebar->resize(360, 2000);
        sidebar->show();
    }
    void TearDown() override
    {
        // The tester goes before the sidebar whose row model it observes.
        tester.reset();
        sidebar.reset();
    }

    // Looks the model up through the sidebar at each call, so it stays right after a test has put
    // another sidebar in place.
    SidebarModel &rows() { return *sidebar->sidebarModel(); }

    // "Title · count" of every section header shown.
    QStringList sections()
    {
        QStringList out;
        for (const SidebarItem &item : rows().items()) {
            if (item.kind == SidebarItem::Kind::section)
                out << item.title + u" · "_qs + QString::number(item.count);
        }
        return out;
    }

    // Keys join section and id, as in "review/PR_r1", because one pull request can be listed in
    // several sections. The result is -1 when that row is not shown.
    int row(FocusSection section, const QString &id) { return rows().rowOfKey(rawValue(section) + u"/"_qs + id); }

    // In coordinates of the list's viewport, which is what drop() and the context menu take.
    QPoint centreOf(int row) { return sidebar->list()->visualRect(rows().index(row)).center(); }

    // Drops the data at the point of the list's viewport with real drag events.
    bool drop(QMimeData *data, QPoint point)
    {
        // An item view receives its mouse and drag events on the viewport, so they are sent there
        // and not to the list itself.
        QWidget *viewport = sidebar->list()->viewport();
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // A refused move ends the drag before any drop, as in a real one. False therefore covers
        // both a refusal on the way and one at the drop. The data stays the caller's.
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &dropped);
        return dropped.isAccepted();
    }

    std::unique_ptr<QMimeData> dragOf(FocusSection section, const QString &id)
    {
        // mimeData() returns a new object that the caller has to delete, hence the owning pointer.
        // The row must be shown, or the index would be invalid.
        return std::unique_ptr<QMimeData>(rows().mimeData({ rows().index(row(section, id)) }));
    }

    std::unique_ptr<Sidebar> sidebar;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SidebarTest, SectionsWithTheirCounts)
{
    // The counts add up to more than the number of pull requests: PR_m1, for one, is counted under
    // Approved and under All pull requests.
    EXPECT_EQ(sections(),
        (QStringList { u"Review requested · 6"_qs, u"Approved · 1"_qs, u"Waiting for reviewers · 3"_qs,
            u"Open, unassigned · 1"_qs, u"All pull requests · 6"_qs }));
    EXPECT_EQ(sidebar->searchField()->placeholderText(), u"Title, label, group, #number, branch"_qs);
    model->setPinned({ u"PR_m3"_qs }, true);
    // Pinning changes the AppModel; the rebuild brings the rows in line now, without waiting for
    // the sidebar to hear of it.
    rows().rebuild();
    EXPECT_EQ(sections().first(), u"Pinned · 1"_qs);
}

TEST_F(SidebarTest, SearchShowsMatchingStacksWholeAndSaysWhenNothingMatches)
{
    sidebar->searchField()->setText(u"highlighting"_qs);
    // The stack of two holds the match: both are shown, only its section is listed.
    EXPECT_EQ(sections(), QStringList { u"Review requested · 2"_qs });
    EXPECT_FALSE(rows().noResults());
    sidebar->searchField()->setText(u"performance sidebar"_qs); // a label and a title word
    // Both words have to match, but not in the same place: one is found in a label, the other in
    // the title.
    EXPECT_EQ(sections(), (QStringList { u"Approved · 1"_qs, u"All pull requests · 1"_qs }));
    sidebar->searchField()->setText(u"zzz-nothing"_qs);
    EXPECT_TRUE(sections().isEmpty());
    EXPECT_TRUE(rows().noResults());
    // A query of blanks counts as no search, so the five sections come back.
    sidebar->searchField()->setText(u"  "_qs);
    EXPECT_EQ(sections().size(), 5);
}

// The folded texts a search looks through are kept between keystrokes, never past a change.
TEST_F(SidebarTest, ASearchFollowsATitleThatARefreshChanged)
{
    // Searching before the change matters: it makes the sidebar look through the old titles, so
    // any kept text is out of date once the refresh brings the new one.
    sidebar->searchField()->setText(u"zebra"_qs);
    ASSERT_TRUE(rows().noResults());
    QList<FakePR> toReview = SampleDashboard::toReview();
    toReview.first().title = u"Zebra crossing"_qs;
    github.setDashboard(u"me"_qs, SampleDashboard::mine(), toReview);
    TestSupport::runTask(model->refresh());
    // The field is not touched in between: the standing search must find the new title because of
    // the refresh alone.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !rows().noResults(); }));
    EXPECT_FALSE(rows().rowsOf(toReview.first().id).isEmpty());
    // Another query after the refresh has to see the new title as well.
    sidebar->searchField()->setText(u"zebr"_qs);
    EXPECT_FALSE(rows().rowsOf(toReview.first().id).isEmpty());
}

// The no-results heading wraps within the sidebar: the query is shown whole where it fits a line
// of its own, and only a query wider than that is cut, inside the quotes.
TEST_F(SidebarTest, TheNoResultsHeadingCutsOnlyAQueryWiderThanItsLine)
{
    sidebar->resize(340, 800);
    EmptyState *view = sidebar->noResultsView();
    // Measured in the heading's own font, since the check below compares pixel widths.
    const QFontMetrics metrics(view->titleFont());
    // The heading as read: the query's spaces do not break.
    const auto heading = [&] { return view->title().replace(QChar::Nbsp, u' '); };
    for (const QString &query : { u"zzz-nothing"_qs, u"nothing like this"_qs, u"nothing like this at all"_qs }) {
        sidebar->searchField()->setText(query);
        ASSERT_TRUE(rows().noResults());
        EXPECT_EQ(heading(), QString(u"No Results for “"_qs + query + u"”"_qs));
    }
    // Too long for one line at a width of 340, so this one has to be cut.
    const QString query = u"a much longer query that matches nothing at all in any section"_qs;
    sidebar->searchField()->setText(query);
    const QString title = heading();
    EXPECT_TRUE(title.startsWith(u"No Results for “a much"_qs)) << title.toStdString();
    // The ellipsis stands before the closing quote, so the heading still reads as a quoted query.
    EXPECT_TRUE(title.endsWith(u"…”"_qs)) << title.toStdString();
    // Measures from the opening quote to the end, the part that has a line of its own; it must fit
    // the view's width less the margin on both sides.
    EXPECT_LE(metrics.horizontalAdvance(title.mid(title.indexOf(u'“'))), view->width() - 2 * EmptyState::margin);

    // The wrapped heading stays within the view, and the view asks the sidebar for no width.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QLabel *label : view->findChildren<QLabel *>())
        EXPECT_TRUE(view->rect().contains(label->geometry())) << label->text().toStdString();
    EXPECT_LE(sidebar->minimumSizeHint().width(), 280);

    // The heading follows the sidebar's width.
    sidebar->resize(700, 800);
    // At 700 more of the same query fits, so the heading must grow past the text kept from the
    // width of 340. The query was not typed again: the resize alone has to bring this about.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->title().size() > title.size(); }));
}

// Every pull request's row, as the list places it, is as tall as the row drawn in it: its last
// line (the pills) never lies under the next row, at any width the list is given, with the
// scroll bar or without it.
TEST_F(SidebarTest, EveryRowHoldsWhatItDrawsAtEveryWidth)
{
    SidebarList *list = sidebar->list();
    // Compares, for every pull request row, the height the list gave it with the height the
    // painter's layout needs at that width. The first mismatch ends the search and its key goes
    // out through the parameter for the failure message.
    const auto rowsHoldTheirDrawing = [&](QString &wrong) {
        for (int row = 0; row < rows().rowCount(); ++row) {
            const SidebarItem &item = rows().item(row);
            if (item.kind != SidebarItem::Kind::pullRequest)
                continue;
            // The row's rectangle is reduced the same way as for drawing: first to the delegate's
            // content, then, for an entry of a stack, to the part beside the stack's own drawing.
            // Text wraps by that final width, so comparing with the full row would measure the
            // wrong layout.
            QRect rect = SidebarDelegate::contentRect(item, list->visualRect(rows().index(row)));
            if (item.stack)
                rect = StackEntryRow::rowRect(*item.row.entry, rect);
            if (PRRowPainter::layout(*item.content, rect).height != rect.height()) {
                wrong = item.key;
                return false;
            }
        }
        return true;
    };
    // Goes pixel by pixel, because a line break can appear at any single width: 201 widths at two
    // heights make 402 layouts.
    for (int width = 280; width <= 480; ++width) {
        // The greater height leaves room for the rows; the smaller one makes the list scroll, and
        // a scroll bar can take width from the rows.
        for (const int height : { 2000, 400 }) {
            sidebar->resize(width, height);
            QString wrong;
            ASSERT_TRUE(rowsHoldTheirDrawing(wrong))
                << wrong.toStdString() << " at " << width << " x " << height
                << (list->verticalScrollBar()->isVisible() ? " with the scroll bar" : "");
        }
    }
}

// While a refresh runs a spinner beside the search field says so, in a place kept for it: the
// field keeps its width. A refresh GitHub never answers ends in a banner that names the time-out
// and when the list was last brought up to date.
TEST_F(SidebarTest, ARunningRefreshShowsAndOneGitHubNeverAnswersIsNamed)
{
    // A sidebar on a model whose requests wait a second for GitHub's answer.
    tester.reset();
    // The order counts: the sidebar points at the model, so it goes first, and the timeout has to
    // be set before sampleModel() makes the new model that uses it.
    sidebar.reset();
    destroyModel();
    requestTimeout = std::chrono::seconds(1);
    sidebar = std::make_unique<Sidebar>(&sampleModel());
    sidebar->resize(360, 600);
    sidebar->show();
    QLineEdit *search = sidebar->searchField();
    const int width = search->width();
    EXPECT_FALSE(sidebar->refreshIndicator()->isVisible());

    github.holdSearches(true);
    // A QCoro task runs at once up to its first suspension, so the refresh is already under way
    // when this call returns, and the next lines can look at the spinner without waiting.
    QCoro::Task<> refreshing = model->refresh();
    ASSERT_TRUE(model->isRefreshing());
    EXPECT_TRUE(sidebar->refreshIndicator()->isVisible());
    // Applies pending layout changes; without this, a field that shrinks for the spinner would
    // still report its old width.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(search->width(), width);
    EXPECT_FALSE(sidebar->refreshErrorBanner()->isVisible());

    // Drives events until the task ends. GitHub is still holding the searches back, so it ends
    // through the one-second timeout.
    TestSupport::runTask(std::move(refreshing));
    EXPECT_FALSE(sidebar->refreshIndicator()->isVisible());
    ASSERT_TRUE(sidebar->refreshErrorBanner()->isVisible());
    EXPECT_EQ(sidebar->refreshErrorBanner()->message(), u"GitHub did not answer within 1 second"_qs);
    // Compared with the text computed from the model's own last refresh. The failed one must not
    // count as an update, and the line after rules out that both are merely empty.
    EXPECT_EQ(sidebar->refreshErrorBanner()->lastUpdate(), LastUpdate::text(model->lastRefresh(), model->now()));
    EXPECT_FALSE(sidebar->refreshErrorBanner()->lastUpdate().isEmpty());
}

// The refresh banner coming or going moves no row under the pointer: it lies under the list,
// and its place closes only once the pointer has left the list.
TEST_F(SidebarTest, TheRefreshBannerMovesNoRowUnderThePointer)
{
    // Low enough that the list has to scroll, which the second half of the test relies on.
    sidebar->resize(360, 500);
    SidebarList *list = sidebar->list();
    RefreshErrorBanner *banner = sidebar->refreshErrorBanner();
    // Delivers queued layout requests and then the remaining events, so that positions read
    // afterwards are final.
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    // Where the row lies in the sidebar, as the pointer meets it.
    const auto placeOf = [&](const QString &key) {
        return list->viewport()->mapTo(sidebar.get(), list->visualRect(rows().index(rows().rowOfKey(key))).topLeft());
    };
    const auto pointAt = [&](const QString &key) {
        QTest::mouseMove(list->viewport(), list->visualRect(rows().index(rows().rowOfKey(key))).center());
        settle();
    };
    // Runs one refresh that fails with a 502 or, with the override taken away again, one that
    // succeeds. The banner has come or gone by the time it returns.
    const auto failing = [&](bool fails) {
        github.setSearchReply(
            fails ? std::optional(FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 502)) : std::nullopt);
        TestSupport::runTask(model->refresh());
        settle();
    };
    settle();

    // The banner comes under a pointer at the top of the list.
    pointAt(u"review/PR_r2"_qs);
    const QPoint top = placeOf(u"review/PR_r2"_qs);
    failing(true);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(placeOf(u"review/PR_r2"_qs), top);
    // Readable below the list, with every row within reach above it.
    EXPECT_GE(banner->mapTo(sidebar.get(), QPoint(0, 0)).y(), list->geometry().bottom());
    EXPECT_TRUE(sidebar->rect().contains(QRect(banner->mapTo(sidebar.get(), QPoint(0, 0)), banner->size())));

    // It goes under a pointer at the end of the list, scrolled down as far as it goes.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const QString last = rows().item(rows().rowCount() - 1).key;
    pointAt(last);
    const QPoint bottom = placeOf(last);
    failing(false);
    ASSERT_FALSE(banner->isVisible());
    EXPECT_EQ(placeOf(last), bottom);

    // Its place closes once the pointer has left the list.
    QTest::mouseMove(sidebar->searchField());
    settle();
    // With the pointer gone, the list takes the banner's place and reaches the sidebar's lower
    // edge again.
    EXPECT_EQ(list->geometry().bottom(), sidebar->rect().bottom());
}

TEST_F(SidebarTest, CollapsingIsSavedAndSearchingOpensEverything)
{
    rows().toggleSection(FocusSection::approved);
    EXPECT_EQ(model->settings()->sidebarCollapsed(), u"Approved"_qs);
    rows().toggleSection(FocusSection::mine);
    EXPECT_EQ(model->settings()->sidebarCollapsed(), u"All pull requests|Approved"_qs);
    // The rows of a collapsed section are absent from the model, not just hidden, so the lookup
    // gives -1.
    EXPECT_EQ(row(FocusSection::approved, u"PR_m1"_qs), -1);
    // This query matches PR_m1, whose section is collapsed. The search shows it without touching
    // the stored setting: after the field is cleared, one toggle is enough to open Approved, and
    // "All pull requests" remains stored.
    sidebar->searchField()->setText(u"sidebar"_qs);
    EXPECT_NE(row(FocusSection::approved, u"PR_m1"_qs), -1);
    sidebar->searchField()->clear();
    rows().toggleSection(FocusSection::approved);
    EXPECT_EQ(model->settings()->sidebarCollapsed(), u"All pull requests"_qs);
    EXPECT_NE(row(FocusSection::approved, u"PR_m1"_qs), -1);
}

TEST_F(SidebarTest, SelectionSurvivesARefreshThatMovesRowsWithoutAReset)
{
    sidebar->select({ u"PR_r2"_qs, u"PR_r4"_qs });
    // A model reset would make the view forget its selection and scroll position. The count must
    // stay 0, so the change has to come as single insertions, removals and moves.
    QSignalSpy resets(&rows(), &QAbstractItemModel::modelReset);
    QList<FakePR> review = SampleDashboard::toReview();
    review.removeAt(0); // PR_r1 goes
    FakePR fresh = reviewPR(u"PR_new"_qs, 9000);
    review.prepend(fresh);
    github.setDashboard(SampleDashboard::viewer(), SampleDashboard::mine(), review);
    TestSupport::runTask(model->refresh());
    // The rows may follow the refresh a little later, so the test waits for the new one before it
    // looks for the old.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return row(FocusSection::review, u"PR_new"_qs) >= 0; }));
    EXPECT_EQ(row(FocusSection::review, u"PR_r1"_qs), -1);
    EXPECT_EQ(resets.size(), 0);
    // Collected by pull request id and not by row number, since the numbers may have shifted; as a
    // set, because one id can have several rows.
    QSet<QString> selected;
    for (const QModelIndex &index : sidebar->list()->selectionModel()->selectedIndexes())
        selected.insert(index.data(SidebarModel::PRIDRole).toString());
    EXPECT_EQ(selected, (QSet<QString> { u"PR_r2"_qs, u"PR_r4"_qs }));
}

TEST_F(SidebarTest, ALongListKeepsItsScrollPositionThroughARefresh)
{
    QList<FakePR> review;
    for (int i = 0; i < 300; ++i)
        review.append(reviewPR(u"PR_long"_qs + QString::number(i), 1000 + i));
    github.setDashboard(SampleDashboard::viewer(), SampleDashboard::mine(), review);
    TestSupport::runTask(model->refresh());
    sidebar->resize(360, 400);
    SidebarList *list = sidebar->list();
    // A row can exist in the model before the list has given it a place. Scrolling to the maximum
    // before then would stop short of the real end.
    const auto lastRowPlaced = [&] { return list->visualRect(rows().index(rows().rowCount() - 1)).isValid(); };
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return row(FocusSection::review, u"PR_long299"_qs) >= 0 && lastRowPlaced(); }));
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);

    // A row comes at the top: the list is measured whole again, and the view stays where it was.
    review.prepend(reviewPR(u"PR_top"_qs, 9000));
    github.setDashboard(SampleDashboard::viewer(), SampleDashboard::mine(), review);
    TestSupport::runTask(model->refresh());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return row(FocusSection::review, u"PR_top"_qs) >= 0 && lastRowPlaced(); }));
    QCoreApplication::processEvents();
    // At least the old value: the row added at the top may push it higher, while a lower one would
    // mean that the list had jumped back towards the top.
    EXPECT_GE(bar->value(), scrolled);
}

TEST_F(SidebarTest, APinnedRowKeepsItsHighlight)
{
    sidebar->list()->selectionModel()->select(
        rows().index(row(FocusSection::review, u"PR_r3"_qs)), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(model->selection(), u"PR_r3"_qs);
    model->setPinned({ u"PR_r3"_qs }, true);
    rows().rebuild();
    ASSERT_GE(row(FocusSection::pinned, u"PR_r3"_qs), 0);
    // The selection is kept by pull request id, so it survives the change of section: the row
    // under Pinned has another key than the one that was selected.
    EXPECT_EQ(sidebar->selected(), QSet<QString> { u"PR_r3"_qs });
    EXPECT_TRUE(
        sidebar->list()->selectionModel()->isRowSelected(row(FocusSection::pinned, u"PR_r3"_qs), QModelIndex()));
    EXPECT_EQ(model->selection(), u"PR_r3"_qs);
}

TEST_F(SidebarTest, SelectingOneRowSelectsItInTheModelAndBack)
{
    sidebar->list()->selectionModel()->select(
        rows().index(row(FocusSection::review, u"PR_r3"_qs)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(model->selection(), u"PR_r3"_qs);
    model->setSelection(u"PR_m1"_qs); // listed under Approved and All pull requests
    EXPECT_EQ(sidebar->selected(), QSet<QString> { u"PR_m1"_qs });
    // Two rows are highlighted for one selected id, one in each section that lists it, so code
    // that counts selected rows does not count pull requests.
    EXPECT_EQ(sidebar->list()->selectionModel()->selectedIndexes().size(), 2);
}

TEST_F(SidebarTest, DroppingOnAGroupHeaderMovesTheWholeStackIntoIt)
{
    model->group({ u"PR_r1"_qs });
    rows().rebuild();
    const FocusGroup group = model->groups().first();
    // The header's key holds the group's id without braces and in capitals; written in any other
    // form, the lookup would give -1.
    const int header = rows().rowOfKey(u"review/group-review-"_qs + group.id.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_GE(header, 0);
    auto data = dragOf(FocusSection::review, u"PR_r6"_qs);
    ASSERT_TRUE(data->hasFormat(SidebarModel::mimeType()));
    EXPECT_TRUE(drop(data.get(), centreOf(header)));
    // Only PR_r6 was dragged, but it shares a stack with PR_r5 and a stack moves whole, so the
    // group gains both.
    EXPECT_EQ(model->groups().first().prIDs, (QSet<QString> { u"PR_r1"_qs, u"PR_r5"_qs, u"PR_r6"_qs }));
}

TEST_F(SidebarTest, DropsOfOtherDataOrStrangeIdsAreRefused)
{
    model->group({ u"PR_r1"_qs });
    rows().rebuild();
    const QList<FocusGroup> before = model->groups();
    const int header
        = rows().rowOfKey(u"review/group-review-"_qs + before.first().id.toString(QUuid::WithoutBraces).toUpper());

    QMimeData text;
    text.setText(u"PR_r2"_qs);
    // The id is right, but it comes as plain text and not in the sidebar's own format, so it is
    // refused.
    EXPECT_FALSE(drop(&text, centreOf(header)));

    // Each payload has the right format and breaks one rule about its content. One unknown id
    // spoils a list even when another is fine, and an empty list is no move either. The last holds
    // 200,001 ids, all naming the same listed pull request, so it is its length that must lead to
    // refusal.
    const QList<QByteArray> payloads { R"({"section":"review","ids":["PR_elsewhere"]})",
        R"({"section":"review","ids":["PR_r2","PR_gone"]})", R"({"section":"review","ids":[]})",
        R"({"section":"nowhere","ids":["PR_r2"]})", "not json", R"([1,2])",
        // Ids of several sections, or of another section than the one named.
        R"({"section":"review","ids":["PR_r2","PR_m3"]})", R"({"section":"review","ids":["PR_m3"]})",
        // Of another section than the group's header.
        R"({"section":"mine","ids":["PR_m3"]})",
        // More ids than the dashboard holds, even when each names a pull request of the section.
        R"({"section":"review","ids":[)" + QByteArray(R"("PR_r2",)").repeated(200000) + R"("PR_r2"]})" };
    for (const QByteArray &payload : payloads) {
        QMimeData data;
        data.setData(SidebarModel::mimeType(), payload);
        EXPECT_FALSE(drop(&data, centreOf(header))) << payload.constData();
    }
    // A refused drop leaves nothing behind: neither a changed group nor a saved order.
    EXPECT_EQ(model->groups(), before);
    EXPECT_TRUE(model->settings()->focusOrder(FocusSection::review).isEmpty());

    // A row of "All pull requests" dragged onto the group's header in "Review requested".
    auto mine = dragOf(FocusSection::mine, u"PR_m3"_qs);
    EXPECT_FALSE(drop(mine.get(), centreOf(header)));
    EXPECT_EQ(model->groups(), before);
}

TEST_F(SidebarTest, ReorderingSavesTheSectionsOrder)
{
    // Move PR_r1 (first in Review requested) to the end of the section.
    const int approvedHeader = rows().rowOfKey(u"section/approved"_qs);
    const QRect above = sidebar->list()->visualRect(rows().index(approvedHeader));
    auto data = dragOf(FocusSection::review, u"PR_r1"_qs);
    // One pixel below the top edge of the Approved header means "above this row", which is the end
    // of the section before it.
    EXPECT_TRUE(drop(data.get(), QPoint(above.center().x(), above.top() + 1)));
    const QStringList order = model->settings()->focusOrder(FocusSection::review);
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.last(), u"PR_r1"_qs);
    // Reordering within a section leaves its number of rows alone, so the header keeps its index
    // and the row just above it is the moved one.
    EXPECT_EQ(
        rows().item(approvedHeader - 1).prID() ? *rows().item(approvedHeader - 1).prID() : QString(), u"PR_r1"_qs);

    // Across sections nothing moves.
    auto mine = dragOf(FocusSection::mine, u"PR_m3"_qs);
    const QRect first = sidebar->list()->visualRect(rows().index(row(FocusSection::review, u"PR_r2"_qs)));
    // The upper edge of PR_r2 would be a good place for a row of the same section; the row from
    // All pull requests is what makes it fail.
    EXPECT_FALSE(drop(mine.get(), QPoint(first.center().x(), first.top() + 1)));
}

TEST_F(SidebarTest, ContextMenusForOneAndForThreePullRequests)
{
    // A separator that carries a text is listed by that text; one without becomes "-".
    auto titles = [](const QMenu &menu) {
        QStringList out;
        for (const QAction *action : menu.actions())
            out << (action->isSeparator() && action->text().isEmpty() ? u"-"_qs : action->text());
        return out;
    };
    QMenu one;
    ASSERT_TRUE(SidebarContextMenu::build(&one, model.get(), { u"PR_r2"_qs }));
    EXPECT_EQ(titles(one),
        (QStringList { u"Start an Amp thread on acme/engine"_qs, u"Fix failing CI"_qs, u"Copy prompt"_qs, u"-"_qs,
            u"Copy URL"_qs, u"Copy Name and URL"_qs, u"Copy Branch Name"_qs, u"Copy Checkout Command"_qs, u"-"_qs,
            u"Pin"_qs, u"Group"_qs, u"Reset Order"_qs, u"-"_qs, u"Close Pull Request…"_qs }));
    // Reset Order sits at 11, counting separators. It is disabled because no order has been saved
    // for the section yet.
    EXPECT_FALSE(one.actions().at(11)->isEnabled());

    model->group({ u"PR_r1"_qs });
    QMenu three;
    // Five ids go in, but the headers of a group and of a stack are not pull requests and are left
    // out, which makes the "3" in the entries. PR_r1 is in a group, so removal is offered too.
    ASSERT_TRUE(SidebarContextMenu::build(
        &three, model.get(), { u"PR_r1"_qs, u"PR_r3"_qs, u"PR_m3"_qs, u"group-review-x"_qs, u"stack-PR_r5"_qs }));
    EXPECT_EQ(titles(three),
        (QStringList { u"Copy URL"_qs, u"Copy Name and URL"_qs, u"Copy Branch Names"_qs, u"-"_qs, u"Pin"_qs,
            u"Group 3 Pull Requests"_qs, u"Add to Group"_qs, u"Remove from Group"_qs, u"-"_qs,
            u"Close 3 Pull Requests…"_qs }));

    QMenu none;
    // With nothing but a header's id there is no pull request to act on: the builder says so
    // through its result and leaves the menu empty.
    EXPECT_FALSE(SidebarContextMenu::build(&none, model.get(), { u"stack-PR_r5"_qs }));
    EXPECT_TRUE(none.actions().isEmpty());

    // A saved order for the section is what enables the entry; triggering it must clear that order
    // again.
    model->settings()->setFocusOrder(FocusSection::review, { u"PR_r2"_qs });
    QMenu ordered;
    SidebarContextMenu::build(&ordered, model.get(), { u"PR_r2"_qs });
    const auto actions = ordered.actions();
    const auto found = std::find_if(
        actions.cbegin(), actions.cend(), [](const QAction *action) { return action->text() == u"Reset Order"_qs; });
    ASSERT_NE(found, actions.cend());
    QAction *reset = *found;
    EXPECT_TRUE(reset->isEnabled());
    reset->trigger();
    EXPECT_TRUE(model->settings()->focusOrder(FocusSection::review).isEmpty());
}

TEST_F(SidebarTest, GroupsCanBeRenamedCollapsedAndDissolved)
{
    model->group({ u"PR_r1"_qs, u"PR_r2"_qs });
    const QUuid id = model->groups().first().id;
    // A name of blanks is refused and the old one stays; otherwise the blanks around a name are
    // cut off before it is stored.
    EXPECT_FALSE(rows().renameGroup(id, u"  \t "_qs));
    EXPECT_TRUE(rows().renameGroup(id, u"  Parser work "_qs));
    EXPECT_EQ(model->groups().first().name, u"Parser work"_qs);
    rows().toggleGroup(id);
    EXPECT_TRUE(model->groups().first().collapsed);
    // The group's rows leave the model, while its header stays and can still be found and clicked
    // below.
    EXPECT_EQ(row(FocusSection::review, u"PR_r1"_qs), -1);

    const int header = rows().rowOfKey(u"review/group-review-"_qs + id.toString(QUuid::WithoutBraces).toUpper());
    QMenu *menu = sidebar->list()->contextMenuAt(centreOf(header));
    ASSERT_NE(menu, nullptr);
    // The entries are used by position, so the count is asserted first. The second one dissolves
    // the group.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Rename…"_qs);
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(model->groups().isEmpty());
    // This menu was not opened, and it is deleted here, after the last use of its actions.
    delete menu;
}

// From the search field Tab and Down lead into the list; in the list the arrow keys, Home and End
// move from pull request to pull request, over the headers between them.
TEST_F(SidebarTest, TheKeysLeadFromTheSearchIntoTheListAndAlongItsPullRequests)
{
    // Focus belongs to the active window, so without this the focus checks below would find no
    // widget.
    QApplication::setActiveWindow(sidebar.get());
    SidebarList *list = sidebar->list();
    QLineEdit *search = sidebar->searchField();
    const auto currentKey = [&] { return rows().item(list->currentIndex().row()).key; };
    // Sends one key and returns the widget that has the focus afterwards, so a test line states
    // both the key and where it led.
    const auto press = [&](QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(widget, key, modifiers);
        return QApplication::focusWidget();
    };

    // Down with no row current: the first pull request; again: the next one.
    search->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), search);
    EXPECT_EQ(press(search, Qt::Key_Down), list);
    EXPECT_EQ(currentKey(), u"review/PR_r1"_qs);
    EXPECT_EQ(press(list, Qt::Key_Backtab, Qt::ShiftModifier), search);
    // The list kept PR_r1 as its current row while the focus was away, so Down from the field now
    // moves on to the next one instead of starting over.
    press(search, Qt::Key_Down);
    EXPECT_EQ(currentKey(), u"review/PR_r2"_qs);
    EXPECT_EQ(model->selection(), u"PR_r2"_qs);
    search->setFocus();
    // Tab only moves the focus; the current row stays where it was, unlike with Down.
    EXPECT_EQ(press(search, Qt::Key_Tab), list);
    EXPECT_EQ(currentKey(), u"review/PR_r2"_qs);

    const struct
    {
        const char *from;
        Qt::Key key;
        const char *to;
    } moves[] = {
        { "review/PR_r4", Qt::Key_Down, "review/PR_r5" }, // over a stack's header
        { "review/PR_r6", Qt::Key_Down, "approved/PR_m1" }, // over a section's header
        { "approved/PR_m1", Qt::Key_Up, "review/PR_r6" },
        { "review/PR_r1", Qt::Key_Up, "review/PR_r1" }, // the first stays
        { "review/PR_r3", Qt::Key_Home, "review/PR_r1" },
        { "review/PR_r3", Qt::Key_End, "mine/PR_m6" },
    };
    for (const auto &move : moves) {
        // Each case sets its own starting row, so the cases do not depend on one another or on
        // their order.
        list->setCurrentIndex(rows().index(rows().rowOfKey(QString::fromUtf8(move.from))));
        press(list, move.key);
        EXPECT_EQ(currentKey(), QString::fromUtf8(move.to)) << move.from << " " << move.key;
        // The selection follows the current row. The part of the key after the slash is the id:
        // "review/PR_r5" gives PR_r5.
        EXPECT_EQ(sidebar->selected(), QSet<QString> { currentKey().section(u'/', 1) }) << move.from;
    }

    // While searching, Down from the field goes to the first match.
    search->setFocus();
    QTest::keyClicks(search, u"highlighting"_qs);
    EXPECT_EQ(press(search, Qt::Key_Down), list);
    EXPECT_EQ(currentKey(), u"review/PR_r5"_qs);
}

TEST_F(SidebarTest, RestingOnARowPrefetchesItsDescriptionAndPassingOverDoesNot)
{
    github.serveBody(u"PR_r1"_qs, u"<p>Parses</p>"_qs);
    // Counts the GraphQL requests that mention "Body", which is how a description being fetched is
    // told from other traffic.
    const auto bodies = [&] { return githubServer.graphQLRequests(u"Body").size(); };
    SidebarList *list = sidebar->list();
    const QPoint on = centreOf(row(FocusSection::review, u"PR_r1"_qs));
    // Sends the move straight to the viewport with no button held, so that it reads as hovering
    // and not as a drag.
    const auto moveOnto = [&] {
        QMouseEvent move(
            QEvent::MouseMove, on, list->viewport()->mapToGlobal(on), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    };

    moveOnto();
    // The move only sets the fetch up; it is sent later, which leaves time for the pointer to move
    // on.
    EXPECT_TRUE(list->prefetch()->pending());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list, &leave);
    // Leaving the list cancels the waiting fetch, so a pointer passing over rows costs no request.
    EXPECT_FALSE(list->prefetch()->pending());
    EXPECT_EQ(bodies(), 0);

    moveOnto();
    // This time the pointer stays, and exactly one request has to follow.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bodies() == 1; }));
}

}
