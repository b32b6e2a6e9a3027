#include "reviewtoolbarbutton.h"
#include "submitreviewpopover.h"
#include "uitest.h"

#include <QPushButton>

void PrintTo(CommentDestination destination, std::ostream *out)
{
    *out << rawValue(destination).toStdString();
}

// R awaits the user's review and has one draft.
class ReviewButtonsTest : public UiTest, public ::testing::WithParamInterface<CommentDestination>
{
};

// The review popover's two buttons, one with the agent's symbol and one often without, are of
// one height at every screen scale, whichever route the destination picks.
TEST_P(ReviewButtonsTest, BothButtonsHaveOneHeight)
{
    const FakePR r = reviewPR(u"R"_qs, 2);
    github.setDashboard(u"me"_qs, {}, { r });
    startedModel();
    model->settings()->setCommentDestination(GetParam());
    const PullRequest shown = pr(r.id);
    model->detail(shown)->addDraft(DraftComment::make(u"a.txt"_qs, 1, std::nullopt, DiffSide::right, u"nit"_qs));
    ReviewToolbarButton button(model.get(), shown, model->detail(shown));
    button.show();
    button.openPopover(ReviewEvent::comment);
    SubmitReviewPopover *popover = button.popover();
    ASSERT_NE(popover, nullptr);
    const QPushButton *primary = popover->primaryButton();
    const QPushButton *secondary = popover->secondaryButton();
    EXPECT_EQ(primary->icon().isNull(), !secondary->icon().isNull()) << "one of the two carries the symbol";
    EXPECT_EQ(primary->height(), secondary->height())
        << primary->text().toStdString() << " and " << secondary->text().toStdString() << " at scale "
        << popover->devicePixelRatioF();
    EXPECT_EQ(primary->y(), secondary->y());
}

INSTANTIATE_TEST_SUITE_P(Destinations, ReviewButtonsTest,
    ::testing::Values(CommentDestination::github, CommentDestination::agent),
    [](const ::testing::TestParamInfo<CommentDestination> &info) { return rawValue(info.param).toStdString(); });
