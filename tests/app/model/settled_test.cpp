#include "completion.h"
#include "endings.h"
#include "settled.h"
#include "taskrunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// An operation that is under way until `gate` opens, then fails with what `raise` throws (or
// succeeds with 7 when it throws nothing).
QCoro::Task<int> operation(std::shared_ptr<Completion> gate, std::function<void()> raise)
{
    co_await gate->wait();
    if (raise)
        raise();
    co_return 7;
}

QCoro::Task<> action(std::shared_ptr<Completion> gate, std::function<void()> raise)
{
    co_await operation(std::move(gate), std::move(raise));
}

// Whatever an awaited operation throws ends the wait with a text: a caller that marks itself
// busy around it (as a refresh does) always gets to clear the mark and show what went wrong.
TEST(Settle, EveryFailureEndsTheWaitWithItsText)
{
    for (const TestSupport::Ending &c : TestSupport::endings()) {
        auto gate = std::make_shared<Completion>();
        QCoro::Task<Settled<int>> valued = settle(operation(gate, c.raise));
        QCoro::Task<Settled<void>> plain = settle(action(gate, c.raise));
        gate->finish();
        const Settled<int> value = TestSupport::runTask(std::move(valued));
        const Settled<void> done = TestSupport::runTask(std::move(plain));
        EXPECT_EQ(value.failure, c.failure) << c.name;
        EXPECT_EQ(value.value, c.failure ? std::nullopt : std::optional<int>(7)) << c.name;
        EXPECT_EQ(done.failure, c.failure) << c.name;
    }
}

}
