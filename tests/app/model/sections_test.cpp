/*
 * Checks how the model sorts the pull requests it holds into sections, and how pins, saved orders,
 * groups, the selection and the keyboard commands act on them. Each test puts a dashboard into the
 * cache, starts a model without a token and then calls the model directly, so no refresh changes
 * the data in between. Pins and groups work on whole stacks, which the model builds from the
 * branch names of the fake pull requests. What a call changes is read from the model at once, but
 * from the settings file only after the pending writes have finished.
 */
#include "modeltest.h"

#include "settingswriter.h"

#include <QSettings>
#include <QSignalSpy>

using TestSupport::waitUntil;

namespace {

// The head branch is the id in lower case, so a pull request is put on top of another by naming
// that one as base: base "x" places it on X.
FakePR stacked(const QString &id, qint64 number, const QString &base)
{
    FakePR pr = minePR(id, number);
    pr.headRef = id.toLower();
    pr.baseRef = base;
    return pr;
}

// Unlike a flat list of ids, this keeps the borders between stacks, which the tests on pins and
// groups depend on.
QList<QStringList> idsOf(const QList<PRStack> &stacks)
{
    QList<QStringList> out;
    for (const PRStack &stack : stacks)
        out.append(stack.ids());
    return out;
}

}

// A model showing a cached dashboard, with no token: everything here works on what it holds.
class SectionsTest : public ModelTest
{
protected:
    // The missing token gives the model an error once its start is over, and by then the cached
    // dashboard is shown. Waiting for that error is therefore enough before a test works on the
    // sections.
    void show(const QList<FakePR> &mine, const QList<FakePR> &toReview)
    {
        world->token.reset();
        cacheDashboard(u"me"_qs, mine, toReview, world->now);
        makeModel();
        ASSERT_TRUE(waitUntil([&] { return model->error().has_value(); }));
    }

    // X <- Y <- Z, one stack of three: X waits for carol, Y is approved, Z has nobody yet.
    QList<FakePR> stackOfThree()
    {
        // The base names chain the three: Y starts from the branch of X, and Z from that of Y.
        // Their review states differ, so that the one stack spreads over three sections.
        FakePR x = stacked(u"X"_qs, 1, u"main"_qs);
        FakePR y = stacked(u"Y"_qs, 2, u"x"_qs);
        y.reviewDecision = u"APPROVED"_qs;
        y.reviewers.clear();
        y.reviewedBy = { u"carol"_qs };
        FakePR z = stacked(u"Z"_qs, 3, u"y"_qs);
        z.reviewers.clear();
        return { x, y, z };
    }
};

TEST_F(SectionsTest, APinTakesTheWholeStackToPinnedOnly)
{
    show(stackOfThree(), { reviewPR(u"R"_qs, 9) });
    // The user's own list shows the stack whole, while the sections by review state take out just
    // the members that fit.
    EXPECT_EQ(idsOf(model->myStacks()), (QList<QStringList> { { u"X"_qs, u"Y"_qs, u"Z"_qs } }));
    EXPECT_EQ(idsOf(model->approvedStacks()), (QList<QStringList> { { u"Y"_qs } }));
    EXPECT_EQ(idsOf(model->waitingStacks()), (QList<QStringList> { { u"X"_qs } }));
    EXPECT_EQ(idsOf(model->unassignedStacks()), (QList<QStringList> { { u"Z"_qs } }));
    // A pull request can stand in two sections at once; the one by review state comes first.
    EXPECT_EQ(model->focusSections(u"Y"_qs), (QList<FocusSection> { FocusSection::approved, FocusSection::mine }));

    QSignalSpy pinned(model.get(), &AppModel::pinnedChanged);
    // Only Z is named, yet X and Y are pinned with it, and the change is announced once and not
    // three times.
    model->setPinned({ u"Z"_qs }, true);
    EXPECT_EQ(pinned.count(), 1);
    EXPECT_EQ(model->pinned(), (QSet<QString> { u"X"_qs, u"Y"_qs, u"Z"_qs }));
    EXPECT_EQ(idsOf(model->pinnedStacks()), (QList<QStringList> { { u"X"_qs, u"Y"_qs, u"Z"_qs } }));
    for (FocusSection section :
        { FocusSection::approved, FocusSection::waiting, FocusSection::unassigned, FocusSection::mine })
        EXPECT_TRUE(model->stacks(section).isEmpty()) << rawValue(section).toStdString();
    EXPECT_EQ(model->focusSections(u"Y"_qs), QList<FocusSection> { FocusSection::pinned });
    EXPECT_EQ(model->stackContaining(pr(u"Y"_qs))->ids(), (QStringList { u"X"_qs, u"Y"_qs, u"Z"_qs }));
    EXPECT_EQ(model->stackContaining(pr(u"R"_qs)), std::nullopt);

    // Pinning what is pinned tells nobody, yet saves and rebuilds again.
    EXPECT_TRUE(savesSettings([&] { model->setPinned({ u"X"_qs }, true); }));
    EXPECT_EQ(pinned.count(), 1);
    SettingsWriter::waitForWrites();
    // Read with a separate settings object, hence the wait above. A set has no order of its own;
    // the file holds the ids sorted.
    EXPECT_EQ(QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).value(u"pinned"_qs).toStringList(),
        (QStringList { u"X"_qs, u"Y"_qs, u"Z"_qs }));

    // Unpinning works on the whole stack too: naming the middle one frees all three.
    model->setPinned({ u"Y"_qs }, false);
    EXPECT_TRUE(model->pinned().isEmpty());
    EXPECT_EQ(idsOf(model->myStacks()), (QList<QStringList> { { u"X"_qs, u"Y"_qs, u"Z"_qs } }));
}

TEST_F(SectionsTest, SavedOrdersSortTheSectionsUntilReset)
{
    // Updated an hour apart, A last, so that the order without a saved one is the newest first: A,
    // B, C.
    FakePR a = reviewPR(u"A"_qs, 1), b = reviewPR(u"B"_qs, 2), c = reviewPR(u"C"_qs, 3);
    a.updatedAt = u"2024-05-01T12:00:00Z"_qs;
    b.updatedAt = u"2024-05-01T11:00:00Z"_qs;
    c.updatedAt = u"2024-05-01T10:00:00Z"_qs;
    show({}, { a, b, c });
    EXPECT_EQ(idsOf(model->reviewStacks()), (QList<QStringList> { { u"A"_qs }, { u"B"_qs }, { u"C"_qs } }));

    // C is missing from the saved order and comes before the ones it names, giving C, B, A.
    model->setFocusOrder(FocusSection::review, { u"B"_qs, u"A"_qs });
    EXPECT_EQ(idsOf(model->reviewStacks()), (QList<QStringList> { { u"C"_qs }, { u"B"_qs }, { u"A"_qs } }));

    // Takes several sections at once, also one without a saved order. The key then leaves the
    // file, rather than staying with an empty list.
    model->resetOrder({ FocusSection::review, FocusSection::mine });
    EXPECT_EQ(idsOf(model->reviewStacks()), (QList<QStringList> { { u"A"_qs }, { u"B"_qs }, { u"C"_qs } }));
    SettingsWriter::waitForWrites();
    EXPECT_FALSE(QSettings(u"Nimbrel"_qs, u"Nimbrel"_qs).contains(u"focusOrder.review"_qs));
}

TEST_F(SectionsTest, GroupsTakeWholeStacksAndAreNamedByTheFirstFreeNumber)
{
    show(stackOfThree(), { reviewPR(u"R"_qs, 9), reviewPR(u"S"_qs, 10) });
    // Numbers 1 and 3 are taken, which leaves 2 as the first free one. X is in a group alone,
    // without the rest of its stack.
    model->setGroups({
        FocusGroup { QUuid::createUuid(), u"Group 1"_qs, { u"R"_qs }, false },
        FocusGroup { QUuid::createUuid(), u"Group 3"_qs, { u"X"_qs, u"S"_qs }, false },
    });

    // Z brings X and Y along. X leaves Group 3 for the new group, so that group keeps only S: a
    // pull request is in one group at a time.
    model->group({ u"Z"_qs });
    ASSERT_EQ(model->groups().size(), 3);
    EXPECT_EQ(model->groups().last().name, u"Group 2"_qs);
    EXPECT_EQ(model->groups().last().prIDs, (QSet<QString> { u"X"_qs, u"Y"_qs, u"Z"_qs }));
    EXPECT_EQ(model->groups()[1].prIDs, QSet<QString> { u"S"_qs });
    EXPECT_EQ(model->groupOf(model->myStacks().first())->name, u"Group 2"_qs);

    // Moving into a group that no longer exists takes them out of every group.
    model->add({ u"R"_qs }, QUuid::createUuid());
    // R was all that Group 1 held, so the group goes with it: three groups become two.
    EXPECT_EQ(model->groups().size(), 2);
    // S was the last one in Group 3, which vanishes in turn and leaves Group 2 with four ids.
    model->add({ u"S"_qs }, model->groups().last().id);
    ASSERT_EQ(model->groups().size(), 1);
    EXPECT_EQ(model->groups().first().prIDs, (QSet<QString> { u"X"_qs, u"Y"_qs, u"Z"_qs, u"S"_qs }));
    EXPECT_EQ(AppSettings().focusGroups(), model->groups());

    // The name ends in a space and so is not the same as "Group 1"; names are compared exactly,
    // and the number 1 counts as free.
    model->setGroups({ FocusGroup { QUuid::createUuid(), u"Group 1 "_qs, { u"R"_qs }, false } });
    model->group({ u"S"_qs });
    EXPECT_EQ(model->groups().last().name, u"Group 1"_qs);
}

TEST_F(SectionsTest, UngroupingDropsEmptyGroupsAndAnEqualWriteStillSaves)
{
    show({}, { reviewPR(u"R"_qs, 9) });
    // An empty group set directly stays in the list; it is dropped by the next change that takes
    // ids out of groups.
    const FocusGroup empty { QUuid::createUuid(), u"Empty"_qs, {}, false };
    const FocusGroup held { QUuid::createUuid(), u"Held"_qs, { u"R"_qs }, true };
    model->setGroups({ empty, held });
    QSignalSpy groups(model.get(), &AppModel::groupsChanged);

    EXPECT_TRUE(savesSettings([&] { model->setGroups({ empty, held }); }));
    EXPECT_EQ(groups.count(), 0);

    // The id is in no group, but the call still clears out the empty one, and that is the single
    // change announced.
    model->ungroup({ u"nobody"_qs });
    EXPECT_EQ(model->groups(), QList<FocusGroup> { held });
    EXPECT_EQ(groups.count(), 1);
}

TEST_F(SectionsTest, LookupsTheReviewWindowAndTheKeyboardCommands)
{
    FakePR mine = minePR(u"M"_qs, 1);
    FakePR conflicted = minePR(u"C"_qs, 2);
    conflicted.mergeable = u"CONFLICTING"_qs;
    show({ mine, conflicted }, { reviewPR(u"R"_qs, 9) });
    EXPECT_EQ(model->pr(std::nullopt), std::nullopt);
    EXPECT_EQ(model->pr(u"missing"_qs), std::nullopt);
    // The list to review comes first and the user's own second; code that unpacks the pair relies
    // on this order.
    const auto [toReview, mineList] = model->prLists();
    ASSERT_EQ(toReview->size(), 1);
    EXPECT_EQ(toReview->first().id, u"R"_qs);
    EXPECT_EQ(mineList->size(), 2);
    EXPECT_EQ(model->pr(u"C"_qs).value().mergeable, Mergeable::conflicting);

    // Without a pull request the window opens on the current selection, here the R chosen at the
    // start.
    model->showReviewWindow(std::nullopt);
    EXPECT_EQ(model->selection(), u"R"_qs);
    EXPECT_EQ(world->windowPresented, 1);
    EXPECT_FALSE(model->canPerform(PRShortcut::merge)); // not the user's own
    EXPECT_TRUE(model->canPerform(PRShortcut::approve));

    // A given pull request becomes the selection before the commands are judged, and these now
    // follow the rules for the user's own.
    model->showReviewWindow(pr(u"M"_qs));
    EXPECT_EQ(model->selection(), u"M"_qs);
    EXPECT_EQ(world->windowPresented, 2);
    EXPECT_FALSE(model->canPerform(PRShortcut::approve));
    EXPECT_TRUE(model->canPerform(PRShortcut::merge));
    EXPECT_TRUE(model->canPerform(PRShortcut::reviewers));

    model->setSelection(u"C"_qs);
    EXPECT_FALSE(model->canPerform(PRShortcut::merge)); // conflicts

    // An id that is not on the dashboard can be selected, but then there is nothing for a command
    // to act on.
    model->setSelection(u"gone"_qs);
    EXPECT_FALSE(model->canPerform(PRShortcut::reviewers));
}
