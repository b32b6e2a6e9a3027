#include "actionstatus.h"
#include "awaittask.h"
#include "completion.h"
#include "endings.h"
#include "taskrunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Holds model actions under way until it opens; counts the actions that ran to their end.
struct Gate
{
    Completion open;
    int ended = 0;
};

// A model action that is under way until `gate` opens, then fails with what `raise` throws
// (or gives "sent" when it throws nothing).
QCoro::Task<QString> sending(std::shared_ptr<Gate> gate, std::function<void()> raise)
{
    co_await gate->open.wait();
    ++gate->ended;
    if (raise)
        raise();
    co_return QStringLiteral("sent");
}

QCoro::Task<> action(std::shared_ptr<Gate> gate, std::function<void()> raise)
{
    co_await sending(std::move(gate), std::move(raise));
}

// What a view heard from one awaited task.
struct Heard
{
    std::optional<QString> result;
    std::optional<QString> failure;
    int calls = 0;
};

void listen(QObject *context, QCoro::Task<QString> task, Heard *heard)
{
    awaitTask(
        context, std::move(task),
        [heard](QString result) {
            heard->result = std::move(result);
            ++heard->calls;
        },
        [heard](QString failure) {
            heard->failure = std::move(failure);
            ++heard->calls;
        });
}

// A view hears how its task ended, whatever the task threw; a view that is gone hears nothing,
// while the task itself still runs to its end.
TEST(AwaitTask, ALiveViewHearsEveryEndingAndAGoneViewNone)
{
    for (const TestSupport::Ending &c : TestSupport::endings()) {
        auto gate = std::make_shared<Gate>();
        QObject live;
        auto gone = std::make_unique<QObject>();
        Heard byLive;
        Heard byGone;
        listen(&live, sending(gate, c.raise), &byLive);
        listen(gone.get(), sending(gate, c.raise), &byGone);
        gone.reset();
        gate->open.finish();
        // Whoever awaits an action hears of its end as soon as it ends.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate->ended == 2; })) << c.name;
        EXPECT_EQ(byLive.calls, 1) << c.name;
        EXPECT_EQ(byLive.failure, c.failure) << c.name;
        EXPECT_EQ(byLive.result, c.failure ? std::nullopt : std::optional<QString>(QStringLiteral("sent"))) << c.name;
        EXPECT_EQ(byGone.calls, 0) << c.name;
    }
}

TEST(AwaitTask, AnActionThatThrowsAnythingEndsBusyWithItsText)
{
    auto gate = std::make_shared<Gate>();
    ActionStatus status;
    status.run(action(gate, [] { throw TestSupport::NotAnException(); }));
    EXPECT_TRUE(status.busy());
    gate->open.finish();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !status.busy(); }));
    EXPECT_EQ(status.error(), QStringLiteral("Something went wrong."));
}

}
