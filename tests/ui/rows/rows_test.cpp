/*
 * Checks how a pull request becomes a row: its content, its measures and its picture. A fake
 * dashboard feeds the model, PRRowContent::make() turns a pull request and the row's options into
 * content, and PRRowPainter measures, lays out and paints that content. Results that are kept, in
 * PRRowContents and in the painter's TextCache, are compared with ones made afresh. Measuring and
 * laying out must agree on the height at each width tried. The tests of relative times need no
 * model, and the last test covers rows in a stack.
 */
#include "amplinks.h"
#include "descriptionprefetch.h"
#include "prrowcontent.h"
#include "prrowcontents.h"
#include "prrowpainter.h"
#include "relativetime.h"
#include "stackpainter.h"
#include "uitest.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

class RowsTest : public UiTest
{
protected:
    // The viewer's own conflicting pull request, someone else's conflicting one, and a clean one.
    AppModel &conflictModel()
    {
        // A conflict can show in either of two fields: `mergeable` on the viewer's own pull
        // request, `mergeState` on the other one. The further values give the first its three
        // pills: failing checks, approval and draft.
        FakePR own = minePR(u"M"_qs, 1);
        own.mergeable = u"CONFLICTING"_qs;
        own.checksState = u"FAILURE"_qs;
        own.reviewDecision = u"APPROVED"_qs;
        own.isDraft = true;
        FakePR theirs = reviewPR(u"R"_qs, 2);
        theirs.mergeState = u"DIRTY"_qs;
        // The dashboard has to be in place before startedModel(), which loads it.
        github.setDashboard(u"me"_qs, { own }, { theirs });
        return startedModel();
    }

    QStringList pillTexts(const QList<StatusInfo> &pills)
    {
        QStringList texts;
        for (const StatusInfo &pill : pills)
            texts << pill.text;
        return texts;
    }
};

TEST(RelativeTime, ShortNumericUnits)
{
    // The moment to count from is passed in, so the result does not depend on the clock. `ago` is
    // in seconds and units are rounded down: 3599 seconds are 59.98 minutes and read 59 min. A
    // negative value lies ahead of `now`: -300 adds 300 seconds and reads "in 5 min."
    const Date now = Date::fromUnix(1714557600);
    const struct
    {
        double ago;
        const char *text;
    } cases[] = {
        { 0, "0 sec. ago" },
        { 42, "42 sec. ago" },
        { 60, "1 min. ago" },
        { 3599, "59 min. ago" },
        { 3600, "1 hr. ago" },
        { 86400, "1 day ago" },
        { 3 * 86400, "3 days ago" },
        { 14 * 86400, "2 wk. ago" },
        { 65 * 86400, "2 mo. ago" },
        { 400 * 86400, "1 yr. ago" },
        { -300, "in 5 min." },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelativeTime::text(now.addingSeconds(-c.ago), now), QString::fromUtf8(c.text)) << c.text;
}

TEST(RelativeTime, NamedUnitsByCalendarDay)
{
    // Nine in the morning puts midnight between two of the cases: two hours back is 07:00 on the
    // same day, ten hours back is 23:00 on the day before.
    const QDateTime now(QDate(2024, 5, 10), QTime(9, 0), Qt::UTC);
    const struct
    {
        QDateTime when;
        const char *text;
    } cases[] = {
        { now.addSecs(-59), "just now" },
        { now.addSecs(-60), "1 minute ago" },
        { now.addSecs(-2 * 3600), "2 hours ago" },
        // Ten hours back is the day before: named by the day, not the hours.
        { now.addSecs(-10 * 3600), "yesterday" },
        { now.addDays(-3), "3 days ago" },
        { now.addDays(-14), "2 weeks ago" },
        { now.addDays(-400), "1 year ago" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelativeTime::named(c.when, now), QString::fromUtf8(c.text)) << c.text;
}

// A list's rows share the content kept for them while the pull request and the row's options
// stay; only the age is told again, and a change of either makes the content anew.
TEST_F(RowsTest, KeptContentsAreSharedUntilTheRowWouldShowSomethingElse)
{
    AppModel &m = conflictModel();
    PRRowContents contents(&m);
    const PullRequest own = pr(u"M"_qs);
    // 60 seconds after the update gives "1 min. ago"; the later call adds 3600, and 3660 seconds
    // give "1 hr. ago".
    const Date now = own.updatedAt.addingSeconds(60);
    const SharedPRRowContent first = contents.get(own, {}, u"mine/M"_qs, now);
    const SharedPRRowContent again = contents.get(own, {}, u"mine/M"_qs, now);
    // Compares addresses, not values: both calls must hand out the same object. The next check
    // compares values, to show that the kept content equals one made afresh.
    EXPECT_EQ(&*again, &*first);
    EXPECT_EQ(*first, PRRowContent::make(m, own, {}, now));

    const SharedPRRowContent later = contents.get(own, {}, u"mine/M"_qs, now.addingSeconds(3600));
    EXPECT_EQ(later->updated, u"1 hr. ago"_qs);
    EXPECT_EQ(first->updated, u"1 min. ago"_qs); // what a row holds never changes under it
    EXPECT_EQ(later->pills, first->pills);

    PullRequest retitled = own;
    retitled.title = u"Another title"_qs;
    EXPECT_EQ(contents.get(retitled, {}, u"mine/M"_qs, now)->pr.title, u"Another title"_qs);
    EXPECT_EQ(contents.get(own, { true, false, {} }, u"mine/M"_qs, now)->options.compact, true);
    // Another row of the same pull request has its own.
    EXPECT_NE(&*contents.get(own, {}, u"pinned/M"_qs, now), &*contents.get(own, {}, u"mine/M"_qs, now));
    EXPECT_EQ(*contents.get(own, {}, u"pinned/M"_qs, now), *contents.get(own, {}, u"mine/M"_qs, now));
}

TEST_F(RowsTest, OnlyTheViewersOwnConflictingPullRequestIsFixable)
{
    AppModel &m = conflictModel();
    const PRRowContent own = PRRowContent::make(m, pr(u"M"_qs), {});
    // Where the row offers the fix button, the conflict has no pill of its own; on someone else's
    // pull request, which has no button, it shows as the pill "Conflicts".
    EXPECT_TRUE(own.fixable);
    EXPECT_EQ(pillTexts(own.pills), (QStringList { u"CI failing"_qs, u"Approved"_qs, u"Draft"_qs }));
    EXPECT_EQ(own.fixTitle, u"Fix with Amp"_qs);
    EXPECT_EQ(own.fixToolTip, u"Merge conflicts: ask Amp to resolve them"_qs);

    const PRRowContent theirs = PRRowContent::make(m, pr(u"R"_qs), {});
    EXPECT_FALSE(theirs.fixable);
    EXPECT_EQ(pillTexts(theirs.pills), QStringList { u"Conflicts"_qs });

    m.setHarness(Harness::codex);
    EXPECT_EQ(PRRowContent::make(m, pr(u"M"_qs), {}).fixTitle, u"Fix with Codex"_qs);
}

TEST_F(RowsTest, CompactRowsShowAtMostTwoBadgesBesideTheTitle)
{
    AppModel &m = conflictModel();
    // The height is 0 because layout() works out the height from the width and the content.
    const QRect rect(0, 0, 420, 0);
    const PRRowContent fullOwn = PRRowContent::make(m, pr(u"M"_qs), {});
    const auto full = PRRowPainter::layout(fullOwn, rect);
    EXPECT_TRUE(full.fixButton.has_value());
    EXPECT_EQ(full.pills.size(), 3);

    // The fix button counts as one of the two badges, which leaves room for the first of the three
    // pills. With the button switched off below, the first two pills show.
    const PRRowContent compactOwn = PRRowContent::make(m, pr(u"M"_qs), { true, false, {} });
    const auto compact = PRRowPainter::layout(compactOwn, rect);
    EXPECT_TRUE(compact.fixButton.has_value());
    EXPECT_EQ(pillTexts(compact.pills), QStringList { u"CI failing"_qs });
    EXPECT_LT(compact.height, full.height);

    PRRowContent noFix = compactOwn;
    noFix.fixable = false;
    EXPECT_EQ(pillTexts(PRRowPainter::layout(noFix, rect).pills), (QStringList { u"CI failing"_qs, u"Approved"_qs }));
}

TEST_F(RowsTest, BadgesStayWithinTheRowsWidth)
{
    AppModel &m = conflictModel();
    for (const bool compact : { false, true }) {
        for (const bool fixable : { false, true }) {
            PRRowContent content = PRRowContent::make(m, pr(u"M"_qs), { compact, true, {} });
            content.fixable = fixable;
            for (const int width : { 160, 200, 240, 300, 420 }) {
                // Starts at x = 7, so that a layout that measured from 0 would be noticed.
                // QRect::right() is left + width - 1: for a width of 160 the last allowed pixel is
                // 166.
                const QRect rect(7, 0, width, 0);
                const auto place = PRRowPainter::layout(content, rect);
                QList<QRect> badges = place.pillRects;
                if (place.fixButton)
                    badges.append(*place.fixButton);
                // A compact row too narrow for a pill beside its title leaves the pills out.
                ASSERT_TRUE(!badges.isEmpty() || (compact && width < 300)) << fixable << width;
                for (const QRect &badge : badges) {
                    EXPECT_LE(badge.right(), rect.right()) << compact << fixable << width;
                    EXPECT_GE(badge.left(), rect.left()) << compact << fixable << width;
                    EXPECT_LE(badge.bottom(), place.height) << compact << fixable << width;
                }
                for (qsizetype i = 0; i < badges.size(); ++i) {
                    for (qsizetype j = i + 1; j < badges.size(); ++j)
                        EXPECT_FALSE(badges[i].intersects(badges[j])) << compact << fixable << width;
                }
                // A full row shows every pill, on as many lines as they need.
                if (!compact) {
                    EXPECT_EQ(place.pills.size(), content.pills.size());
                }
            }
        }
    }
}

TEST_F(RowsTest, ARowWithoutPillsHasNoPillLineAndLongTitlesAreCut)
{
    github.setDashboard(u"me"_qs, { minePR(u"M"_qs, 1) }, {});
    AppModel &m = startedModel();
    PRRowContent content = PRRowContent::make(m, pr(u"M"_qs), {});
    const int plain = PRRowPainter::height(content, 300);
    EXPECT_TRUE(PRRowPainter::layout(content, QRect(0, 0, 300, 0)).pills.isEmpty());

    // 400 characters do not fit on two lines of 300 pixels, so the second line ends in an ellipsis
    // (U+2026). The second title line makes the row higher than the plain one; a compact row has
    // one title line.
    content.pr.title = QString(u"word "_qs).repeated(80);
    const auto full = PRRowPainter::layout(content, QRect(0, 0, 300, 0));
    EXPECT_EQ(full.titleLines.size(), 2);
    EXPECT_TRUE(full.titleLines.last().endsWith(QChar(0x2026)));
    EXPECT_GT(full.height, plain);
    content.options.compact = true;
    EXPECT_EQ(PRRowPainter::layout(content, QRect(0, 0, 300, 0)).titleLines.size(), 1);
}

TEST_F(RowsTest, TheMeasuredHeightIsTheHeightOfTheLayout)
{
    AppModel &m = conflictModel();
    for (const QString &id : { u"M"_qs, u"R"_qs }) {
        for (const bool compact : { false, true }) {
            PRRowContent content = PRRowContent::make(m, pr(id), { compact, true, {} });
            // A title that fits on one line, one that wraps at spaces, and Japanese text without
            // spaces, where lines break between characters.
            for (const QString &title : { u"Short"_qs, QString(u"A rather long title of many words "_qs).repeated(3),
                     u"設定画面の改善と長いタイトルのテスト、設定画面の改善と長いタイトル"_qs }) {
                content.pr.title = title;
                for (const int width : { 160, 240, 300, 420, 900 })
                    EXPECT_EQ(PRRowPainter::height(content, width),
                        PRRowPainter::layout(content, QRect(0, 0, width, 0)).height)
                        << id.toStdString() << compact << width << title.toStdString();
            }
        }
    }
}

// A title as wide as its line (to a fraction of a pixel) is measured with the line breaking that
// draws it: at no width does a row come out a line shorter than it is drawn, which would hide
// its pills under the next row.
TEST_F(RowsTest, AtEveryWidthTheMeasuredHeightIsTheHeightOfTheLayout)
{
    AppModel &m = conflictModel();
    PRRowContent content = PRRowContent::make(m, pr(u"R"_qs), { false, true, {} });
    // The pills stand below the title, so without them a lost line would hide nothing.
    ASSERT_FALSE(content.pills.isEmpty());
    const QStringList titles { u"Fix a crash when the cache file is locked by another process"_qs,
        u"Add a streaming diff parser for very large patches"_qs, u"Speed up the sidebar refresh"_qs,
        u"Rework the merge popover "_qs, u"Überarbeite die Gruppen-Einstellungen — 設定画面の改善"_qs,
        u"תיקון כיוון הטקסט in mixed titles"_qs, u"Café naïve Zoë — e\u0301 combining marks"_qs };
    for (const QString &title : titles) {
        content.pr.title = title;
        // Goes up pixel by pixel because a disagreement may exist at a single width, where a title
        // just fits its line. ASSERT stops at the first such width instead of reporting hundreds.
        for (int width = 120; width <= 560; ++width) {
            const int measured = PRRowPainter::height(content, width);
            ASSERT_EQ(measured, PRRowPainter::layout(content, QRect(0, 0, width, 0)).height)
                << title.toStdString() << " at " << width;
            // The last argument asks for a layout that only measures; it must give the same height
            // as the full one.
            ASSERT_EQ(measured, PRRowPainter::layout(content, QRect(0, 0, width, 0), true).height)
                << title.toStdString() << " at " << width << " (measured only)";
        }
    }
}

// Lists keep a row's height while what it is measured from stays: a change elsewhere keeps it,
// a change of the title, the badges or the form measures again.
TEST_F(RowsTest, RowsOfTheSameMeasureHaveTheSameHeight)
{
    AppModel &m = conflictModel();
    const PRRowContent base = PRRowContent::make(m, pr(u"M"_qs), { false, true, {} });
    // Each case changes one thing in a copy of `base`. Age, author, counts and position may get
    // longer without adding a line; the others can change how the title or the badges wrap.
    const struct
    {
        const char *change;
        std::function<void(PRRowContent &)> apply;
        bool same;
    } cases[] = {
        { "age", [](PRRowContent &c) { c.updated = u"5 min. ago"_qs; }, true },
        { "author", [](PRRowContent &c) { c.pr.author = u"someone"_qs; }, true },
        { "counts", [](PRRowContent &c) { c.pr.additions += 100000; }, true },
        { "position", [](PRRowContent &c) { c.options.position = u"2/3"_qs; }, true },
        { "title", [](PRRowContent &c) { c.pr.title = QString(u"A much longer title "_qs).repeated(6); }, false },
        { "compact", [](PRRowContent &c) { c.options.compact = true; }, false },
        { "pill", [](PRRowContent &c) { c.pills.last().text = u"A much longer pill text than before"_qs; }, false },
        { "no pills", [](PRRowContent &c) { c.pills.clear(); }, false },
        { "fix button", [](PRRowContent &c) { c.fixable = false; }, false },
        { "fix title", [](PRRowContent &c) { c.fixTitle = u"Fix with another agent of a long name"_qs; }, false },
    };
    for (const auto &c : cases) {
        PRRowContent changed = base;
        c.apply(changed);
        EXPECT_EQ(PRRowPainter::sameHeight(base, changed), c.same) << c.change;
        // A "same" lets a list go on using the old height, so it is checked against real measures.
        // The opposite answer merely leads to measuring again, and the heights may then still turn
        // out equal, so they are not compared.
        if (c.same) {
            for (const int width : { 160, 300 })
                EXPECT_EQ(PRRowPainter::height(changed, width), PRRowPainter::height(base, width)) << c.change;
        }
    }
}

// A row drawn from the kept texts is the row drawn afresh, pixel for pixel, whatever the title's
// script or length, and a change of the title, the age, the counts or the width is drawn at once.
TEST_F(RowsTest, RowsDrawnFromKeptTextsFollowTheirContentAndWidth)
{
    AppModel &m = conflictModel();
    const auto draw = [](const PRRowContent &content, int width, PRRowPainter::TextCache *cache) {
        QImage image(width + 20, 90, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without the fill, two equal rows could compare as
        // different. The row leaves a margin on all sides, so anything drawn outside it is
        // compared too.
        image.fill(Qt::white);
        QPainter painter(&image);
        PRRowPainter::paint(&painter, QRect(10, 5, width, 80), content, false, cache);
        return image;
    };
    // One cache serves both pull requests, both widths and all titles, so texts kept for one must
    // not turn up in another.
    PRRowPainter::TextCache cache;
    const QStringList titles = {
        u"Short"_qs,
        QString(u"A rather long title of many words "_qs).repeated(4),
        u"設定画面の改善と長いタイトルのテスト、設定画面の改善と長いタイトル"_qs,
        u"תיקון כיוון הטקסט in mixed titles عربي 123"_qs,
        u"e\u0301\u0301 marks, a line\nbreak and a\ttab 😀"_qs,
    };
    for (const QString &id : { u"M"_qs, u"R"_qs }) {
        PRRowContent content = PRRowContent::make(m, pr(id), { false, true, u"2/3"_qs });
        for (const int width : { 170, 320 }) {
            for (const QString &title : titles) {
                content.pr.title = title;
                const QImage fresh = draw(content, width, nullptr);
                // Drawn twice: the first call may have to fill the cache, the second can use what
                // it kept. Both must match the picture drawn without a cache.
                EXPECT_EQ(draw(content, width, &cache), fresh) << width << title.toStdString();
                EXPECT_EQ(draw(content, width, &cache), fresh) << width << title.toStdString();
            }
            // Each of these changes what the row shows, and the kept row must not stand in.
            PRRowContent changed = content;
            // The changes add up, from age to counts to author, and each step is drawn with the
            // same cache as the one before.
            changed.updated = u"5 min. ago"_qs;
            EXPECT_EQ(draw(changed, width, &cache), draw(changed, width, nullptr));
            changed.pr.additions += 1000;
            EXPECT_EQ(draw(changed, width, &cache), draw(changed, width, nullptr));
            changed.pr.author = u"somebody-else"_qs;
            EXPECT_EQ(draw(changed, width, &cache), draw(changed, width, nullptr));
            // Shows that the changes are visible at all; otherwise the comparisons above would
            // prove little.
            EXPECT_NE(draw(changed, width, &cache), draw(content, width, &cache));
        }
    }
    // An empty cache here would mean that the drawings above never kept anything.
    EXPECT_GT(cache.size(), 0);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}

TEST_F(RowsTest, StackEntriesShowTheirPositionAndIndentByDepth)
{
    AppModel &m = sampleModel();
    const auto stack = m.stackContaining(pr(u"PR_r5"_qs));
    ASSERT_TRUE(stack.has_value());
    ASSERT_EQ(stack->entries.size(), 2);
    const PRStack::Entry second = stack->entries.at(1);
    EXPECT_EQ(StackEntryRow::options(*stack, second, false, true).position, u"2/2"_qs);

    PRStack::Entry deep = second;
    // The row of an entry at depth 2 starts 24 pixels to the right of the first entry's.
    deep.depth = 2;
    const QRect rect(0, 0, 400, 60);
    EXPECT_EQ(
        StackEntryRow::rowRect(deep, rect).left() - StackEntryRow::rowRect(stack->entries.first(), rect).left(), 24);
    EXPECT_FALSE(StackHeader::planRect(*stack, rect).has_value());

    // Works on a copy, so the model's stack stays as it is. An artifact link in the description of
    // one entry is enough to give the whole stack a plan, and the header then has a place for it.
    PRStack withPlan = *stack;
    withPlan.entries[1].pr.body = u"Plan: https://"_qs + QString::fromUtf16(Amp::webHost) + u"/artifacts/plan-1"_qs;
    ASSERT_TRUE(withPlan.ampArtifactURL().has_value());
    EXPECT_TRUE(StackHeader::planRect(withPlan, rect).has_value());
}

}
