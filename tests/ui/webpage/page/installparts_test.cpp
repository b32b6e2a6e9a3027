/*
 * Builds a real detail pane from the parts that ViewFactories supplies and checks that the header,
 * the description and both toolbar buttons are in it.
 */
#include "detailparts.h"
#include "mergetoolbarbutton.h"
#include "prdescriptionview.h"
#include "prdetailview.h"
#include "prheaderview.h"
#include "reviewtoolbarbutton.h"
#include "uitest.h"
#include "viewfactories.h"

using TestSupport::waitUntil;

class InstallPartsTest : public UiTest
{
};

TEST_F(InstallPartsTest, TheDetailPaneShowsThisAreasParts)
{
    qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
    // Starts the model on the sample dashboard first, because pr() looks up PR_m1 in it.
    sampleModel();
    PRDetailView mine(model.get(), pr(QStringLiteral("PR_m1")), ViewFactories::detailParts());
    mine.resize(1000, 700);
    mine.show();
    EXPECT_NE(mine.findChild<PRHeaderView *>(), nullptr);
    EXPECT_NE(mine.findChild<PRDescriptionView *>(), nullptr);
    EXPECT_NE(mine.findChild<ReviewToolbarButton *>(), nullptr);
    EXPECT_NE(mine.findChild<MergeToolbarButton *>(), nullptr);
    // A widget found under a slot's name would mean that this slot was not filled with its real
    // part.
    for (const char *slot : { "headerSlot", "descriptionSlot", "reviewButtonSlot", "mergeButtonSlot" })
        EXPECT_EQ(mine.findChild<QWidget *>(QString::fromLatin1(slot)), nullptr) << slot;
    qputenv("NIMBREL_CDN_URL", "http://127.0.0.1:9");
}
