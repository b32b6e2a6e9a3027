#include "checkspopover.h"
#include "mergepopover.h"
#include "mergetoolbarbutton.h"
#include "reviewerspopover.h"
#include "reviewtoolbarbutton.h"
#include "submitreviewpopover.h"
#include "uitest.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

class PopoverSizeTest;

namespace {

struct Case
{
    const char *name;
    // Opens the popover under an anchor of the test's, with a content as large as `rows` asks.
    std::function<Popover *(PopoverSizeTest &, int rows)> open;
};

void PrintTo(const Case &entry, std::ostream *out)
{
    *out << entry.name;
}

// The lowest bottom edge of what the popover shows, in its coordinates.
int contentBottom(const QWidget *popover)
{
    int bottom = 0;
    for (const QWidget *child : popover->findChildren<QWidget *>()) {
        if (child->isVisible() && child->findChildren<QWidget *>().isEmpty())
            bottom = std::max(bottom, child->mapTo(popover, QPoint(0, child->height())).y());
    }
    return bottom;
}

}

// The user's M with `rows` reviewers asked and R awaiting the user's review; an anchor to open
// popovers under, at the top of the screen.
class PopoverSizeTest : public UiTest, public ::testing::WithParamInterface<Case>
{
public:
    using UiTest::model;
    using UiTest::pr;

    void serve(int rows)
    {
        for (int i = 0; i < rows; ++i)
            m.reviewers.append(u"reviewer-"_qs + QString::number(i));
        github.setDashboard(u"me"_qs, { m }, { r });
        startedModel();
        anchor.setFixedSize(120, 24);
        anchor.move(screenArea().topLeft());
        anchor.show();
    }

    // Shows `owner` and keeps it for the test.
    template<class T>
    T *shown(std::unique_ptr<T> made)
    {
        T *owner = made.get();
        owner->move(anchor.pos());
        owner->show();
        m_owner = std::move(made);
        return owner;
    }

    template<class T>
    T *kept(std::unique_ptr<T> popover)
    {
        T *kept = popover.get();
        m_popover = std::move(popover);
        kept->popUp(&anchor);
        return kept;
    }

    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    FakePR m = minePR(u"M"_qs, 1);
    FakePR r = reviewPR(u"R"_qs, 2);
    QWidget anchor;

private:
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<QWidget> m_popover;
};

// With little to show, a popover is as tall as what it shows and its padding (16 with its
// inset), not taller: no space under the last row.
TEST_P(PopoverSizeTest, IsAsTallAsItsContent)
{
    Popover *popover = GetParam().open(*this, 2);
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isVisible());
    EXPECT_NEAR(popover->height(), contentBottom(popover) + 16, 2);
}

class HugePopoverTest : public PopoverSizeTest
{
};

// With more than fits, a popover ends inside the screen and its content scrolls.
TEST_P(HugePopoverTest, IsBoundedAndScrolls)
{
    Popover *popover = GetParam().open(*this, 300);
    ASSERT_TRUE(popover->isVisible());
    EXPECT_TRUE(screenArea().contains(popover->geometry()));
    const auto *scroll = popover->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    const QScrollBar *scrollBar = scroll->verticalScrollBar();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return scrollBar->isVisible(); }));
    EXPECT_GT(scrollBar->maximum(), 0);
}

namespace {

const Case checks { "Checks", [](PopoverSizeTest &test, int rows) -> Popover * {
                       test.serve(0);
                       // Five runs, one of each state, for a small list.
                       CheckSummary summary { CheckState::failure, {} };
                       for (int i = 0; i < (rows > 2 ? rows : 5); ++i)
                           summary.runs.append(CheckRun { u"check "_qs + QString::number(i), CheckState(i % 5), {} });
                       return test.kept(std::make_unique<ChecksPopover>(summary));
                   } };

const Case reviewers { "Reviewers", [](PopoverSizeTest &test, int rows) -> Popover * {
                          test.serve(rows);
                          return test.kept(std::make_unique<ReviewersPopover>(test.model.get(), test.pr(test.m.id)));
                      } };

const Case merge { "Merge", [](PopoverSizeTest &test, int) -> Popover * {
                      test.serve(0);
                      auto *button
                          = test.shown(std::make_unique<MergeToolbarButton>(test.model.get(), test.pr(test.m.id)));
                      button->openPopover();
                      return button->popover();
                  } };

const Case review { "Review", [](PopoverSizeTest &test, int) -> Popover * {
                       test.serve(0);
                       const PullRequest shown = test.pr(test.r.id);
                       auto *button = test.shown(
                           std::make_unique<ReviewToolbarButton>(test.model.get(), shown, test.model->detail(shown)));
                       button->openPopover(ReviewEvent::comment);
                       return button->popover();
                   } };

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

}

INSTANTIATE_TEST_SUITE_P(Popovers, PopoverSizeTest, ::testing::Values(checks, reviewers, merge, review), caseName);
INSTANTIATE_TEST_SUITE_P(Popovers, HugePopoverTest, ::testing::Values(checks, reviewers), caseName);
