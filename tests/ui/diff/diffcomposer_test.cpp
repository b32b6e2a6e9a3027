/*
 * Drives the diff's controller without a window: a click on a line opens the composer, text is set
 * in its state, and a cancel, a send or a new version of the files ends it or brings it back.
 * Changes of the text are passed on through DiffActions, so one test puts Keeper behind those
 * actions and compares what it holds with what was typed. An open composer takes a row of its own
 * and shifts the rows below, so a line's row is looked up afresh by its number.
 */
#include "diffcontroller.h"
#include "diffsample.h"
#include "error.h"
#include "taskrunner.h"

#include <gtest/gtest.h>

namespace {

using Kind = DiffController::Row::Kind;

const QString a = QStringLiteral("src/a.c");

TEST(DiffComposer, GutterClicksOpenAndWidenTheComposer)
{
    QStringList body;
    for (int i = 1; i <= 20; ++i)
        body << u" line %1"_qs.arg(i);
    body.insert(5, u"-removed"_qs);
    DiffController controller;
    controller.update(DiffSample::parse(DiffSample::file(a, body)), 0, {}, {});
    const auto rowOfNew = [&](qint64 number) {
        for (size_t r = 0; r < controller.rows().size(); ++r) {
            const auto &row = controller.rows()[r];
            if (row.kind == Kind::line && controller.line(DiffController::lineKey(row)).newLine == number)
                return int(r);
        }
        return -1;
    };
    controller.lineClicked(rowOfNew(10), false);
    EXPECT_EQ(controller.composerTitle(), u"Comment on line 10"_qs);
    controller.composerState()->setText(u"kept"_qs);
    controller.lineClicked(rowOfNew(14), true);
    EXPECT_EQ(controller.composerTitle(), u"Comment on lines 10\u201314"_qs);
    EXPECT_EQ(controller.composerState()->text(), u"kept"_qs);
    EXPECT_EQ(controller.composerRow(), rowOfNew(14) + 1);
    controller.lineClicked(rowOfNew(7), true);
    EXPECT_EQ(controller.composerTitle(), u"Comment on lines 7\u201310"_qs);
    controller.lineClicked(rowOfNew(10), true);
    EXPECT_EQ(controller.composerTitle(), u"Comment on line 10"_qs);

    // A removed line opens a fresh LEFT composer; its range covers only old numbers.
    controller.lineClicked(7, true);
    ASSERT_TRUE(controller.composer());
    EXPECT_EQ(controller.composer()->side, DiffSide::left);
    EXPECT_EQ(controller.composer()->line, 6);
    EXPECT_EQ(controller.composerState()->text(), QString());
    EXPECT_TRUE(controller.isSelected(DiffController::lineKey(controller.rows()[7])));
    EXPECT_FALSE(controller.isSelected(DiffController::lineKey(controller.rows()[size_t(rowOfNew(6))])));
}

// The pull request keeps a composer with text, as the diff hands it over.
struct Keeper
{
    std::optional<OpenComposer> kept;
    QList<DraftComment> added;

    // The lambdas hold a pointer to this Keeper, which therefore has to outlive the controller's
    // use of them. The reply body "fail" picks the send that fails.
    DiffActions actions()
    {
        DiffActions actions;
        actions.keepComposer = [this](const std::optional<OpenComposer> &composer) { kept = composer; };
        actions.keptComposer = [this] { return kept; };
        actions.addDraft = [this](const DraftComment &draft) { added << draft; };
        actions.commentNow = [](DraftComment) { return sent(); };
        actions.reply = [](qint64, QString body) { return body == u"fail"_qs ? failed() : sent(); };
        return actions;
    }
    static QCoro::Task<> sent() { co_return; }
    static QCoro::Task<> failed()
    {
        throw MessageError(u"Refused"_qs);
        // Makes the function a coroutine, so the exception is stored in the task and reaches
        // whoever awaits it instead of leaving the call at once.
        co_return;
    }
};

// The typed text is kept from its first character until it is added, sent or dropped: a send
// that fails keeps it, and a new version of the files brings it back where it was; a composer
// without text is nothing to keep and closes with a new version.
TEST(DiffComposer, TypedTextIsKeptUntilItIsAddedSentOrDropped)
{
    const QList<DiffFile> files = DiffSample::parse(DiffSample::file(a, { u" one"_qs, u"+two"_qs, u" three"_qs }));
    const auto lineRow = [](const DiffController &controller, qint64 newLine) {
        for (size_t r = 0; r < controller.rows().size(); ++r) {
            const auto &row = controller.rows()[r];
            if (row.kind == Kind::line && controller.line(DiffController::lineKey(row)).newLine == newLine)
                return int(r);
        }
        return -1;
    };
    Keeper keeper;
    DiffController controller;
    controller.setActions(keeper.actions());
    controller.update(files, 0, {}, {});

    controller.lineClicked(lineRow(controller, 2), false);
    EXPECT_EQ(keeper.kept, std::nullopt);
    controller.update(files, 1, {}, {});
    EXPECT_FALSE(controller.composer()) << "a new version closes a composer without text";

    controller.lineClicked(lineRow(controller, 2), false);
    controller.composerState()->setText(u"T"_qs);
    EXPECT_EQ(keeper.kept, (OpenComposer { a, DiffSide::right, 2, 2, std::nullopt, std::nullopt, u"T"_qs }));
    controller.lineClicked(lineRow(controller, 3), true);
    controller.composerState()->setText(u"Typed"_qs);
    const OpenComposer range { a, DiffSide::right, 2, 3, 2, std::nullopt, u"Typed"_qs };
    EXPECT_EQ(keeper.kept, range);
    controller.update(files, 2, {}, {});
    ASSERT_TRUE(controller.composer());
    EXPECT_EQ(controller.composerTitle(), u"Comment on lines 2\u20133"_qs);
    EXPECT_EQ(controller.composerState()->text(), u"Typed"_qs);
    EXPECT_EQ(controller.composerRow(), lineRow(controller, 3) + 1);

    struct Ending
    {
        const char *name;
        std::function<void()> act;
    };
    const QList<Ending> endings {
        { "cancelled", [&] { controller.cancelComposer(); } },
        { "emptied", [&] { controller.composerState()->setText(u" \n"_qs); } },
        { "another composer opened", [&] { controller.lineClicked(lineRow(controller, 1), false); } },
        { "added to the review", [&] { controller.submitComposer(false); } },
        { "sent at once", [&] { controller.submitComposer(true); } },
    };
    for (const Ending &ending : endings) {
        SCOPED_TRACE(ending.name);
        controller.lineClicked(lineRow(controller, 2), false);
        controller.composerState()->setText(u"Typed"_qs);
        ASSERT_TRUE(keeper.kept);
        ending.act();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !controller.composerState()->busy(); }));
        EXPECT_EQ(keeper.kept, std::nullopt);
    }
    // Of the endings, the one that adds to the review passes through addDraft; the one sent at
    // once goes to commentNow.
    EXPECT_EQ(keeper.added.size(), 1);

    // A reply that fails keeps its text; one that is sent lets it go.
    controller.update(files, 3, { DiffSample::thread(9, a, 2, DiffSide::right) }, {});
    controller.openReply(9);
    controller.composerState()->setText(u"fail"_qs);
    controller.submitComposer(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return controller.composerState()->error().has_value(); }));
    // A reply is kept at the line of its thread, with the thread's id 9 as the sixth value.
    EXPECT_EQ(keeper.kept, (OpenComposer { a, DiffSide::right, 2, 2, std::nullopt, 9, u"fail"_qs }));
    controller.composerState()->setText(u"answer"_qs);
    controller.submitComposer(false);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !controller.composer(); }));
    EXPECT_EQ(keeper.kept, std::nullopt);
}

}
