/*
 * Checks the menu bar panel from the outside: where its window is placed, what its summary tiles
 * count, and how its list behaves on a model fed by a fake GitHub. The placement and tile tests
 * call static functions with plain data, while the panel tests go through a fixture that builds
 * the panel on a model, shows it and records what its callbacks report. Clicks go in at the list's
 * viewport, and results are read back from the list's rows, the model, its settings and those
 * records. The list catches up with the model in the event loop, so tests poll with waitUntil
 * after a change. Replies, token and clock have to be set before the call that starts a refresh.
 */
#include "menubarpanel.h"
#include "panellist.h"
#include "panelplacement.h"
#include "panelsections.h"
#include "prrowpainter.h"
#include "sidebarmodel.h"
#include "spinner.h"
#include "stackpainter.h"
#include "summarytiles.h"
#include "uitest.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Placement.

struct PlacementCase
{
    const char *name;
    // The part of the screen the panel may cover. In "TopPanel" it starts at y 28, directly below
    // an icon that is 28 high.
    QRect available;
    // An empty rectangle stands for an icon whose position is unknown; the placement then goes by
    // the pointer.
    QRect icon;
    // Set just in the cases without an icon; the cases with one pass a null point.
    QPoint pointer;
};

// Empty because the test needs nothing but its parameter; the type ties the test to the case table
// below.
class Placement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(Placement, StaysOnScreenAndOffTheIcon)
{
    // Tall enough to make the cases tight: on the 640 high "SmallScreen" only 40 pixels of height
    // are left over.
    const QSize size(420, 600);
    const QRect frame = PanelPlacement::place(GetParam().icon, GetParam().pointer, size, GetParam().available);
    EXPECT_EQ(frame.size(), size);
    EXPECT_TRUE(GetParam().available.contains(frame)) << frame.x() << "," << frame.y();
    // Without an icon there is nothing to keep clear of, so just the size and the screen bounds
    // are checked.
    if (!GetParam().icon.isEmpty()) {
        EXPECT_FALSE(frame.intersects(GetParam().icon)) << frame.x() << "," << frame.y();
    }
}

// The icons at the ends force the frame to shift sideways. In "TopPanelAtTheRightEnd" the icon
// covers x 1896 to 1919, so a 420 wide frame must start at 1500 or further left to end by 1919. In
// "UnknownIconPointerBottomRight" the pointer at y 1079 lies below the available area, which ends
// at 1039. In "SmallScreen" the icon lies inside the available area, so staying within that area
// does not by itself keep the frame off the icon.
const PlacementCase placementCases[] = {
    { "TopPanel", QRect(0, 28, 1920, 1052), QRect(1700, 0, 24, 28), {} },
    { "TopPanelAtTheRightEnd", QRect(0, 28, 1920, 1052), QRect(1896, 0, 24, 28), {} },
    { "TopPanelAtTheLeftEnd", QRect(0, 28, 1920, 1052), QRect(0, 0, 24, 28), {} },
    { "BottomPanel", QRect(0, 0, 1920, 1040), QRect(1800, 1044, 24, 36), {} },
    { "LeftPanel", QRect(48, 0, 1872, 1080), QRect(0, 1040, 48, 24), {} },
    { "RightPanel", QRect(0, 0, 1872, 1080), QRect(1872, 10, 48, 24), {} },
    { "SecondScreen", QRect(1920, 28, 1280, 772), QRect(3100, 0, 24, 28), {} },
    { "UnknownIconPointerTopLeft", QRect(0, 28, 1920, 1052), QRect(), QPoint(3, 3) },
    { "UnknownIconPointerBottomRight", QRect(0, 0, 1920, 1040), QRect(), QPoint(1919, 1079) },
    { "SmallScreen", QRect(0, 0, 800, 640), QRect(790, 0, 10, 10), {} },
};

// The case name becomes the end of the test's name, so each entry needs its own name made of
// letters, digits or underscores; googletest rejects duplicates and other characters.
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(placementCases),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

// Pins the edge that touches the icon's side, where the cases above accept any free position.
// QRect's bottom() and right() are the last pixel inside, one less than position plus size: an
// available area 1044 high from y 0 gives bottom 1043, and one 1872 wide from x 0 gives right
// 1871.
TEST(PlacementSides, OpensUnderOverOrBesideTheIcon)
{
    const QSize size(420, 300);
    EXPECT_EQ(PanelPlacement::place(QRect(900, 0, 24, 28), {}, size, QRect(0, 28, 1920, 1052)).top(), 28);
    EXPECT_EQ(PanelPlacement::place(QRect(900, 1044, 24, 36), {}, size, QRect(0, 0, 1920, 1044)).bottom(), 1043);
    EXPECT_EQ(PanelPlacement::place(QRect(0, 500, 48, 24), {}, size, QRect(48, 0, 1872, 1080)).left(), 48);
    EXPECT_EQ(PanelPlacement::place(QRect(1872, 500, 48, 24), {}, size, QRect(0, 0, 1872, 1080)).right(), 1871);
    // At the pointer: under it in the upper half of the screen, over it in the lower half.
    EXPECT_EQ(PanelPlacement::place({}, QPoint(900, 100), size, QRect(0, 0, 1920, 1080)).top(), 101);
    // The frame ends one pixel above the pointer, at 899, just as it starts one below it, at 101,
    // in the case before; the pointer itself is never covered. The middle of this screen is at y
    // 540.
    EXPECT_EQ(PanelPlacement::place({}, QPoint(900, 900), size, QRect(0, 0, 1920, 1080)).bottom(), 899);
}

// Tiles.

PullRequest ownPR(const QString &id, Mergeable mergeable, CheckState checks)
{
    PullRequest pr;
    pr.id = id;
    pr.author = QStringLiteral("me");
    pr.mergeable = mergeable;
    pr.checks.state = checks;
    return pr;
}

TEST(SummaryTiles, CountOnlyTheUsersOwnPullRequests)
{
    Dashboard dashboard;
    dashboard.viewer = QStringLiteral("me");
    // Each entry feeds different tiles: a is conflicting and failing, b becomes the waiting one
    // through its reviewer below, and c is only failing. That gives 1 waiting, 1 conflict (a) and
    // 2 failing (a and c).
    dashboard.mine = { ownPR(QStringLiteral("a"), Mergeable::conflicting, CheckState::failure),
        ownPR(QStringLiteral("b"), Mergeable::mergeable, CheckState::pending),
        ownPR(QStringLiteral("c"), Mergeable::mergeable, CheckState::failure) };
    dashboard.mine[1].requestedReviewers = { QStringLiteral("carol") };
    // This one also conflicts, fails and has "me" as author, so it would raise the conflicts to 2
    // and the failures to 3 if the tiles looked beyond the list of own pull requests.
    dashboard.toReview = { ownPR(QStringLiteral("r"), Mergeable::conflicting, CheckState::failure) };
    // The review count is handed in by the caller. Passing 7 while the dashboard holds a single
    // review shows that the first tile takes this number and does not count toReview.
    const QList<SummaryTiles::Tile> tiles = SummaryTiles::tiles(dashboard, 7);
    ASSERT_EQ(tiles.size(), 4);
    const QStringList titles { tiles[0].title, tiles[1].title, tiles[2].title, tiles[3].title };
    EXPECT_EQ(titles,
        (QStringList { QStringLiteral("To review"), QStringLiteral("Waiting"), QStringLiteral("Conflicts"),
            QStringLiteral("CI failing") }));
    EXPECT_EQ(tiles[0].count, 7);
    EXPECT_EQ(tiles[1].count, 1);
    EXPECT_EQ(tiles[2].count, 1);
    EXPECT_EQ(tiles[3].count, 2);
}

// The panel on a model.

class PanelTest : public UiTest
{
protected:
    // Builds a new panel and destroys the one before, so a reference from an earlier call must not
    // be used after a second one. A callback without a pull request is recorded as an empty string
    // in opened, which keeps it apart from no call at all.
    MenuBarPanel &panel(AppModel &model)
    {
        m_panel = std::make_unique<MenuBarPanel>(
            &model, [this](std::optional<PullRequest> pr) { opened.append(pr ? pr->id : QString()); },
            [this] { ++settingsOpened; });
        m_panel->move(0, 0);
        return *m_panel;
    }

    // Shows the panel and lets its rebuild run.
    void present(MenuBarPanel &shown)
    {
        shown.present();
        // A wait of zero still processes the pending events, and the rebuild is among them.
        QTest::qWait(0);
    }

    // Returns a copy, which stays as it was when the list rebuilds; call it again to see a change.
    // An unknown title records a failure and yields a default view, so the test goes on but cannot
    // pass, even when the call sits inside a polling condition and the section turns up later.
    PanelList::SectionView section(MenuBarPanel &shown, const QString &title)
    {
        for (const PanelList::SectionView &view : shown.list()->sections()) {
            if (view.title == title)
                return view;
        }
        ADD_FAILURE() << "no section " << qPrintable(title);
        return {};
    }

    // Whether a row on screen shows the pull request.
    static bool lists(MenuBarPanel &shown, const QString &prID)
    {
        // A pull request that is scrolled out of view is not found here, so callers first assert
        // that theirs is listed before they wait for it to go.
        const auto rows = shown.list()->visibleRows();
        return std::any_of(rows.cbegin(), rows.cend(), [&](const auto &row) { return row.pr.id == prID; });
    }

    QStringList titles(MenuBarPanel &shown)
    {
        QStringList result;
        for (const PanelList::SectionView &view : shown.list()->sections())
            result.append(view.title);
        return result;
    }

    // The panel goes first, while the records its callbacks write to and the base class's members
    // still exist.
    ~PanelTest() override { m_panel.reset(); }

    QStringList opened;
    int settingsOpened = 0;

private:
    std::unique_ptr<MenuBarPanel> m_panel;
};

TEST_F(PanelTest, AnEmptyDashboardShowsEveryEmptyText)
{
    github.setDashboard(QStringLiteral("me"), {}, {});
    AppModel &model = startedModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    EXPECT_EQ(titles(shown),
        (QStringList { QStringLiteral("Review requested"), QStringLiteral("Approved"),
            QStringLiteral("Waiting for reviewers"), QStringLiteral("Open, unassigned"),
            QStringLiteral("All pull requests") }));
    EXPECT_EQ(section(shown, QStringLiteral("Review requested")).emptyText,
        QStringLiteral("Nothing waiting for your review"));
    EXPECT_EQ(
        section(shown, QStringLiteral("Approved")).emptyText, QStringLiteral("None of your PRs are approved yet"));
    EXPECT_EQ(section(shown, QStringLiteral("Waiting for reviewers")).emptyText,
        QStringLiteral("No PRs with reviewers assigned"));
    EXPECT_EQ(section(shown, QStringLiteral("Open, unassigned")).emptyText, QStringLiteral("Every PR has reviewers"));
    EXPECT_EQ(section(shown, QStringLiteral("All pull requests")).emptyText, QStringLiteral("No open PRs"));
    // The estimate needs only the model and the collapsed titles, no panel. Here it and the list's
    // real height must agree on 358; a change to the height of a line has to reach both.
    EXPECT_EQ(PanelSections::estimatedHeight(model, {}), 214 + 6 * 24);
    EXPECT_EQ(shown.list()->height(), 214 + 6 * 24);
    EXPECT_TRUE(shown.tiles()->isVisible());
    for (const SummaryTiles::Tile &tile : shown.tiles()->shown())
        EXPECT_EQ(tile.count, 0);
    EXPECT_EQ(shown.footerLabel()->text(), QStringLiteral("Updated 0 sec. ago"));
    EXPECT_EQ(shown.width(), 420);
}

TEST_F(PanelTest, OneReviewMakesTheWrittenEstimate)
{
    github.setDashboard(QStringLiteral("me"), {}, { reviewPR(QStringLiteral("r1"), 1) });
    AppModel &model = startedModel();
    EXPECT_EQ(PanelSections::estimatedHeight(model, {}), 372);
    // A collapsed section loses its content but keeps its header, so the estimate drops by 38,
    // from 372 to 334, and not by the whole section.
    EXPECT_EQ(PanelSections::estimatedHeight(model, { QStringLiteral("Review requested") }), 372 - 38);
}

TEST_F(PanelTest, TheSampleDashboardShowsItsSectionsAndStacks)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    for (const PanelList::SectionView &view : shown.list()->sections()) {
        // A view carries only its title, so the title leads back to the section whose stacks the
        // model can count. The count is of pull requests, not of stacks: a stack of two adds 2.
        const auto found = std::find_if(PanelSections::all().cbegin(), PanelSections::all().cend(),
            [&](const PanelSections::Section &s) { return s.title == view.title; });
        // Has to stop the test here, as the next line reads through the iterator.
        ASSERT_NE(found, PanelSections::all().cend());
        EXPECT_EQ(view.count, PRStack::pullRequestCount(model.stacks(found->section))) << qPrintable(view.title);
    }
    EXPECT_FALSE(shown.list()->visibleRows().isEmpty());
    // The list grows with its content up to this height and scrolls beyond it.
    EXPECT_LE(shown.list()->height(), 520);
    EXPECT_EQ(shown.tiles()->shown().first().count, model.reviewQueue().size());
}

TEST_F(PanelTest, HeaderClicksCollapseAndStoreTheTitles)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    // Taken before the click, as the later comparison needs the height with the section still
    // open.
    const int expanded = shown.list()->contentHeight();
    QTest::mouseClick(shown.list()->viewport(), Qt::LeftButton, {},
        shown.list()->headerRect(QStringLiteral("Review requested")).center());
    // The setting is written during the click, so it can be checked at once; the list's own view
    // of it follows later and is waited for.
    EXPECT_EQ(model.settings()->menuCollapsed(), QStringLiteral("Review requested"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section(shown, QStringLiteral("Review requested")).collapsed; }));
    EXPECT_LT(shown.list()->contentHeight(), expanded);

    shown.toggle(QStringLiteral("Approved"));
    // Titles are joined with "|". "Approved" comes first although it was collapsed second and
    // stands lower in the panel, so the stored order follows neither the clicks nor the sections.
    EXPECT_EQ(model.settings()->menuCollapsed(), QStringLiteral("Approved|Review requested"));
    shown.toggle(QStringLiteral("Review requested"));
    EXPECT_EQ(model.settings()->menuCollapsed(), QStringLiteral("Approved"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section(shown, QStringLiteral("Review requested")).collapsed; }));
    EXPECT_TRUE(section(shown, QStringLiteral("Approved")).collapsed);
    EXPECT_FALSE(section(shown, QStringLiteral("Approved")).emptyText);
}

TEST_F(PanelTest, ShowingRefreshesOnlyDataOlderThanTwentySeconds)
{
    AppModel &model = sampleModel();
    const Date refreshed = *model.lastRefresh();
    MenuBarPanel &shown = panel(model);
    // Counted after the sample model's own loading, so the numbers below concern only what showing
    // the panel starts.
    const qsizetype searched = github.searchCount();

    // An age of exactly 20 seconds still counts as fresh; the limit is passed only at 20.001
    // below.
    world->now = refreshed.addingSeconds(20);
    // Calls the panel directly and not the fixture's present(), which would run the event loop and
    // could let a refresh finish before isRefreshing() is read. Hiding it afterwards makes the
    // next present() a new showing.
    shown.present();
    shown.hide();
    EXPECT_FALSE(model.isRefreshing());
    EXPECT_EQ(github.searchCount(), searched);

    world->now = refreshed.addingSeconds(20.001);
    shown.present();
    EXPECT_TRUE(model.isRefreshing());
    EXPECT_TRUE(shown.footerSpinner()->isVisible());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !model.isRefreshing(); }));
    EXPECT_EQ(github.searchCount(), searched + 1);
    EXPECT_FALSE(shown.footerSpinner()->isVisible());
}

TEST_F(PanelTest, WithoutAnyRefreshShowingAlwaysRefreshes)
{
    // Without a token the first refresh fails, which leaves the model with an error and no time of
    // a last refresh. The age rule then has nothing to measure, and showing the panel must start a
    // refresh anyway.
    world->token.reset();
    AppModel &model = makeModel();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model.error().has_value(); }));
    EXPECT_FALSE(model.lastRefresh());
    MenuBarPanel &shown = panel(model);
    present(shown);
    // No dashboard and an error: the error alone, no spinner, no tiles.
    EXPECT_TRUE(shown.list()->errorText());
    EXPECT_FALSE(shown.list()->showsSpinner());
    EXPECT_FALSE(shown.tiles()->isVisible());
    EXPECT_EQ(shown.list()->height(), 80);
    shown.hide();

    // Token and replies are restored while the panel is hidden, so the refresh started by the next
    // showing finds both.
    world->token = QStringLiteral("ghp_test");
    SampleDashboard::serve(github);
    shown.present();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model.lastRefresh().has_value() && !model.isRefreshing(); }));
    // The model is done before the list has been rebuilt from it, hence a second wait for the
    // sections.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !shown.list()->sections().isEmpty(); }));
    EXPECT_FALSE(shown.list()->errorText());
}

TEST_F(PanelTest, AFailedRefreshShowsItsErrorOverTheLastDashboard)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    // Replaced only after the sample model has loaded, because its first refresh must succeed to
    // leave a dashboard behind. Moving the clock 60 seconds on makes the data old enough for
    // showing the panel to start the failing refresh.
    github.setSearchReply(TestSupport::FakeReply::json(QByteArray(R"({"message":"Server Error"})"), 500));
    world->now = model.lastRefresh()->addingSeconds(60);
    present(shown);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shown.list()->errorText().has_value(); }));
    EXPECT_FALSE(shown.list()->sections().isEmpty());
    EXPECT_TRUE(shown.tiles()->isVisible());
    // The footer says when the last refresh that worked ended, not how long ago the failure was.
    const QDateTime refreshed = model.lastRefresh()->toDateTime().toLocalTime();
    EXPECT_EQ(
        shown.footerLabel()->text(), QStringLiteral("Last updated at ") + refreshed.toString(QStringLiteral("HH:mm")));
}

TEST_F(PanelTest, ARowClickOpensTheReviewWindowOnItsPullRequest)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    const auto rows = shown.list()->visibleRows();
    ASSERT_GE(rows.size(), 2);
    // The second row is used so that a click always resolved to the first row would be noticed.
    // The click lands on the row's lowest line of pixels, 2 from its left edge, to check that the
    // row reacts right up to its border.
    const QRect row = rows[1].rect;
    QTest::mouseClick(shown.list()->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(2, row.height() - 1));
    EXPECT_EQ(opened, QStringList { rows[1].pr.id });
    EXPECT_FALSE(shown.isVisible());
}

TEST_F(PanelTest, ARowMenuActsOnThatPullRequest)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    const auto rows = shown.list()->visibleRows();
    ASSERT_FALSE(rows.isEmpty());
    // The caller owns the returned menu. It is never shown: triggering the action is enough to run
    // it.
    std::unique_ptr<QMenu> menu(shown.list()->contextMenuAt(rows.first().rect.center()));
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->text());
    const auto pin = std::find_if(
        menu->actions().cbegin(), menu->actions().cend(), [](QAction *action) { return action->text() == u"Pin"; });
    ASSERT_NE(pin, menu->actions().cend()) << qPrintable(texts.join(u", "));
    (*pin)->trigger();
    EXPECT_TRUE(model.pinned().contains(rows.first().pr.id));
    // Pinning changes the model at once, while the new section appears with the list's next
    // rebuild.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return titles(shown).contains(u"Pinned"); }));
    EXPECT_EQ(PanelSections::estimatedHeight(model, {}) <= 520, true);
}

}

namespace {

TEST_F(PanelTest, AReviewedPullRequestLeavesThePanelAsItLeavesTheSidebar)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    // A copy, so its id and data stay usable after the model has dropped the pull request from its
    // lists.
    const PullRequest reviewed = model.pr(u"PR_r1"_qs).value();
    const auto listed = [&] { return lists(shown, reviewed.id); };
    ASSERT_TRUE(listed());
    const qsizetype before = section(shown, u"Review requested"_qs).count;
    // The reply's path is built from the fake pull request, so the one with the same id has to be
    // found first. The served dashboard is left as it is and still contains PR_r1; the approval
    // itself must remove the row.
    for (const FakePR &fake : SampleDashboard::toReview()) {
        if (fake.id == reviewed.id)
            github.answer("POST", FakeGitHub::pullPath(fake, u"/reviews"), TestSupport::FakeReply::json("{}"));
    }
    // Reviewed while the panel is closed, as from the review window.
    shown.hide();
    TestSupport::runTask(model.submitReview(reviewed, ReviewEvent::approve, QString()));
    present(shown);
    EXPECT_FALSE(listed());
    EXPECT_EQ(section(shown, u"Review requested"_qs).count, before - 1);
}

// A review submitted while the panel shows: an approval takes the pull request out of "Review
// requested" at once, any other review with the refresh that follows it (GitHub then no longer
// lists the request); the open panel follows the model as the sidebar does, without reopening.
class ReviewWhileShown : public PanelTest, public ::testing::WithParamInterface<ReviewEvent>
{
};

TEST_P(ReviewWhileShown, TheReviewedPullRequestLeavesTheOpenPanelAsItLeavesTheSidebar)
{
    const ReviewEvent event = GetParam();
    {
        AppModel &model = sampleModel();
        // Both views hang on the same model, so the test can compare them after a single change.
        // The inner block ends the sidebar's life before the fixture takes down the rest.
        SidebarModel sidebar(&model);
        MenuBarPanel &shown = panel(model);
        present(shown);
        const PullRequest reviewed = model.pr(u"PR_r1"_qs).value();
        const auto inSidebar = [&] {
            // A pull request can have several rows in the sidebar; only one in the review section
            // counts, since it may stay listed elsewhere.
            for (const int row : sidebar.rowsOf(reviewed.id)) {
                if (sidebar.item(row).section == FocusSection::review)
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(inSidebar());
        const auto listed = [&] { return lists(shown, reviewed.id); };
        ASSERT_TRUE(listed());
        const qsizetype before = section(shown, u"Review requested"_qs).count;
        QList<FakePR> remaining;
        for (const FakePR &fake : SampleDashboard::toReview()) {
            if (fake.id == reviewed.id)
                github.answer("POST", FakeGitHub::pullPath(fake, u"/reviews"), TestSupport::FakeReply::json("{}"));
            else
                remaining.append(fake);
        }
        // Served before the review is submitted, so the refresh that follows already gets the list
        // without it. Comments and change requests depend on this.
        github.setDashboard(QStringLiteral("me"), SampleDashboard::mine(), remaining);
        ASSERT_TRUE(shown.isVisible());
        TestSupport::runTask(model.submitReview(reviewed, event, QStringLiteral("Looks good")));
        ASSERT_TRUE(shown.isVisible());
        // Guards the loop below, which would pass without checking anything on an empty list.
        ASSERT_FALSE(model.stacks(FocusSection::review).isEmpty());
        // The model is checked before the views, so a failure further down points to a view that
        // did not follow and not to the model.
        for (const PRStack &stack : model.stacks(FocusSection::review))
            ASSERT_FALSE(stack.ids().contains(reviewed.id)) << "the model no longer lists it for review";
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !inSidebar(); }));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !listed(); })) << "the sidebar no longer lists it";
        EXPECT_EQ(section(shown, u"Review requested"_qs).count, before - 1);
    }
}

// No name function is given, so the tests end in /0 for approve, /1 for comment and /2 for
// requestChanges.
INSTANTIATE_TEST_SUITE_P(Events, ReviewWhileShown,
    ::testing::Values(ReviewEvent::approve, ReviewEvent::comment, ReviewEvent::requestChanges));

TEST_F(PanelTest, AStacksRowsJoinIntoOneRail)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    QList<PanelList::Row> entries;
    for (const auto &row : shown.list()->visibleRows()) {
        if (row.pr.id == u"PR_r5"_qs || row.pr.id == u"PR_r6"_qs)
            entries.append(row);
    }
    ASSERT_EQ(entries.size(), 2);
    // Sorted by position, so the check does not rest on the order in which visibleRows() returns
    // them.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.rect.y() < b.rect.y(); });
    // bottom() is the last line inside the row: one at y 100 with height 50 has bottom 149, and
    // the next must start at 150. Any gap would break the rail.
    EXPECT_EQ(entries[0].rect.bottom() + 1, entries[1].rect.y()) << "the rows touch";
    for (const PanelList::Row &row : entries) {
        // The row's drawing (with its rail) covers the whole row, top to bottom.
        EXPECT_EQ(row.label.y(), row.rect.y());
        EXPECT_EQ(row.label.height(), row.rect.height());
    }
}

TEST_F(PanelTest, ARefreshWhileShownKeepsTheRowsOfUnchangedPullRequests)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    const auto before = shown.list()->visibleRows();
    ASSERT_FALSE(before.isEmpty());
    // A line the model keeps keeps its index; one removed and made again would lose it.
    const QPersistentModelIndex first(before.first().index);
    const qsizetype searched = github.searchCount();
    TestSupport::runTask(model.refresh());
    // Proves that the refresh really went out; otherwise unchanged rows would say nothing about
    // how its result is merged.
    ASSERT_EQ(github.searchCount(), searched + 1);
    // Collapsing a section later in the list rebuilds the list without touching the rows above.
    shown.toggle(QStringLiteral("All pull requests"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section(shown, QStringLiteral("All pull requests")).collapsed; }));
    const auto after = shown.list()->visibleRows();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(QModelIndex(first), after.first().index);
    EXPECT_EQ(after.first().pr.id, before.first().pr.id);
}

}

namespace {

// The colour of the list's viewport at a point, as drawn now.
QColor colourAt(PanelList *list, QPoint point)
{
    // The grabbed image is in device pixels while the point is in the widget's own units. At a
    // ratio of 2, the point (10, 1) is read at pixel (20, 2).
    return list->viewport()->grab().toImage().pixelColor(point * list->viewport()->devicePixelRatioF());
}

TEST_F(PanelTest, ARowHighlightsWhileThePointerIsOverItAndClicksAnywhereInItsPadding)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    PanelList *list = shown.list();
    const auto rows = list->visibleRows();
    // Rows in a stack have no space above and below their label, so a pull request outside any
    // stack is needed.
    const auto single = std::find_if(rows.cbegin(), rows.cend(),
        [&](const PanelList::Row &row) { return !model.stackContaining(row.pr).has_value(); });
    ASSERT_NE(single, rows.cend());
    const PanelList::Row row = *single;
    // A pull request that stands alone: its label padded 8 points at the sides, 3 above and below.
    EXPECT_EQ(row.label.top() - row.rect.top(), 3);
    EXPECT_EQ(row.rect.bottom() - row.label.bottom(), 3);
    EXPECT_EQ(row.label.left() - row.rect.left(), 8);

    // In the padding above the label, where the label draws nothing.
    const QPoint padding(row.rect.center().x(), row.rect.top() + 1);
    // Read before the pointer moves in, as the reference for both the highlight and its removal.
    const QColor plain = colourAt(list, padding);
    QTest::mouseMove(list->viewport(), padding);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->hoveredIndex() == row.index; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return colourAt(list, padding) != plain; })) << "highlighted";
    // The height of a section header, which is inside the viewport but over no pull request, so
    // the hover has to end.
    QTest::mouseMove(list->viewport(), QPoint(2, list->headerRect(u"Review requested"_qs).center().y()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->hoveredIndex() != row.index; }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return colourAt(list, padding) == plain; })) << "no longer highlighted";

    // A click beside the row and a right click open nothing; a click in the padding opens it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.rect.left() - 2, padding.y()));
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, padding);
    EXPECT_TRUE(opened.isEmpty());
    // A menu left open by the right click would take the next click for itself. The panel can
    // itself be the active popup, so it is excluded from closing.
    if (QWidget *menu = QApplication::activePopupWidget(); menu && menu != &shown)
        menu->close();
    ASSERT_TRUE(shown.isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.rect.topLeft() + QPoint(1, 1));
    EXPECT_EQ(opened, QStringList { row.pr.id });
}

}

namespace {

// The model's item behind a row on screen.
const PanelItem &itemOf(PanelList *list, const PanelList::Row &row)
{
    return list->panelModel()->item(row.index.row());
}

TEST_F(PanelTest, RowsTakeTheirLabelsHeightAlsoAfterTheListChangesWidth)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    PanelList *list = shown.list();
    // True when each visible row has the height its content needs at the label's present width,
    // plus its padding twice: a label of 40 with padding 3 needs a row of 46. Rows in a stack are
    // measured by StackEntryRow, the others by PRRowPainter.
    const auto natural = [&] {
        for (const PanelList::Row &row : list->visibleRows()) {
            const PanelItem &item = itemOf(list, row);
            const int label = item.entry ? StackEntryRow::height(*item.entry, *item.content, row.label.width())
                                         : PRRowPainter::height(*item.content, row.label.width());
            if (row.label.height() != label || row.rect.height() != label + 2 * item.padding)
                return false;
        }
        // With no rows the loop finds no mismatch, so an empty list is turned into a failure here.
        return !list->visibleRows().isEmpty();
    };
    // The width can only grow later if a scroll bar takes up room now.
    ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "the sample dashboard scrolls";
    EXPECT_TRUE(natural());
    const int scrollingWidth = list->viewport()->width();
    // Collapsing the long sections leaves the list without a scroll bar, and wider.
    model.settings()->setMenuCollapsed(u"All pull requests|Open, unassigned|Review requested"_qs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return list->viewport()->width() > scrollingWidth; }));
    EXPECT_TRUE(TestSupport::waitUntil(natural));
}

TEST_F(PanelTest, AnOwnConflictingRowsFixButtonFollowsTheAgentAndHandsItTheConflict)
{
    FakePR own = minePR(u"M"_qs, 1);
    own.mergeable = u"CONFLICTING"_qs;
    github.setDashboard(u"me"_qs, { own }, {});
    AppModel &model = startedModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    PanelList *list = shown.list();
    // Looks the row up anew on each call, because its position and item may change when the agent
    // does. It is empty while the row is not on screen.
    const auto ownRow = [&]() -> std::optional<PanelList::Row> {
        for (const PanelList::Row &row : list->visibleRows()) {
            if (row.pr.id == u"M"_qs)
                return row;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(ownRow());
    EXPECT_EQ(itemOf(list, *ownRow()).content->fixTitle, u"Fix with Amp"_qs);
    // The rows follow the chosen agent while the panel shows, at once rather than with the
    // next periodic refresh (a minute after the start).
    model.setHarness(Harness::codex);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return ownRow() && itemOf(list, *ownRow()).content->fixTitle == u"Fix with Codex"_qs; }, 20000));

    const PanelList::Row row = *ownRow();
    // The layout is computed from the item's content and the label's rectangle in the viewport, so
    // the button's centre can be clicked directly. It has no value when the row has no button.
    const auto button = PRRowPainter::layout(*itemOf(list, row).content, row.label).fixButton;
    ASSERT_TRUE(button.has_value());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button->center());
    ASSERT_TRUE(model.agentRun().has_value());
    EXPECT_EQ(model.agentRun()->prID, u"M"_qs);
    EXPECT_TRUE(opened.isEmpty()) << "the fix button does not open the pull request";
    EXPECT_TRUE(shown.isVisible());
    // Lets the started run end before the model is taken down.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return model.agentRun()->state.kind != AgentRun::State::Kind::running; }));
}

TEST_F(PanelTest, EscapeInTheListClosesThePanel)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    // Sent to the list and not to the panel, so the key has to work from the child widget as well.
    QTest::keyClick(shown.list(), Qt::Key_Escape);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PanelTest, AnIdThatLooksLikeAStacksKeyKeepsTheListRightAcrossRefreshes)
{
    // A stack of A and B, and a pull request whose id is what a stack's key could be made of.
    FakePR a = minePR(u"A"_qs, 1);
    FakePR b = minePR(u"B"_qs, 2);
    // Basing B on A's branch is what makes the two a stack.
    b.baseRef = a.headRef;
    FakePR lookalike = minePR(u"stack-A"_qs, 3);
    github.setDashboard(u"me"_qs, { a, b, lookalike }, {});
    AppModel &model = startedModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    // The lines of "All pull requests": the stack headers' count and the rows' ids, sorted.
    const auto mine = [&] {
        QStringList rows;
        int stackHeaders = 0;
        bool inMine = false;
        for (const PanelItem &item : shown.list()->panelModel()->items()) {
            if (item.kind == PanelItem::Kind::header)
                inMine = item.title == u"All pull requests"_qs;
            else if (inMine && item.kind == PanelItem::Kind::stackHeader)
                ++stackHeaders;
            else if (inMine && item.kind == PanelItem::Kind::row)
                rows.append(item.pr()->id);
        }
        rows.sort();
        return std::make_pair(stackHeaders, rows);
    };
    EXPECT_EQ(mine(), std::make_pair(1, QStringList { u"A"_qs, u"B"_qs, u"stack-A"_qs }));

    // Only the lookalike disappears. If its row shared a key with the stack, the update could
    // remove or keep the wrong line; one header with A and B must be left.
    github.setDashboard(u"me"_qs, { a, b }, {});
    TestSupport::runTask(model.refresh());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section(shown, u"All pull requests"_qs).count == 2; }));
    EXPECT_EQ(mine(), std::make_pair(1, QStringList { u"A"_qs, u"B"_qs }));
}

TEST_F(PanelTest, AStacksHeaderNeitherOpensNorHasAMenu)
{
    AppModel &model = sampleModel();
    MenuBarPanel &shown = panel(model);
    present(shown);
    PanelList *list = shown.list();
    QRect header;
    // Stops at the first stack header, as soon as its rectangle is no longer empty.
    for (int row = 0; row < list->panelModel()->rowCount() && header.isEmpty(); ++row) {
        if (list->panelModel()->item(row).kind == PanelItem::Kind::stackHeader)
            header = list->visualRect(list->panelModel()->index(row));
    }
    ASSERT_FALSE(header.isEmpty());
    // visualRect() can also lie outside the viewport, and a click there would hit nothing and let
    // the checks below pass without meaning.
    ASSERT_TRUE(list->viewport()->rect().contains(header.center())) << "the sample's stack shows at the start";
    EXPECT_EQ(list->contextMenuAt(header.center()), nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(shown.isVisible());
}

}
