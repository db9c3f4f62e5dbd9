/*
 * Tests the timer queue by itself, with no form or message loop: the queue reads its time from a
 * variable that the test moves, and ticks happen only inside FireDue. Each tick is logged as
 * name@time, so one list shows order and timing together. Exceptions from ticks arrive in a second
 * list through the queue's error callback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <panelkit/runtime/Timer.h>
#include <panelkit/runtime/TimerQueue.h>

using namespace panelkit;

namespace {

// A queue on a clock the test moves, with timers that log their ticks.
class TimerQueueTest : public ::testing::Test {
protected:
    // The entry is logged before onTick runs, so a tick that throws still shows up. The fixture
    // owns the timer, and the returned pointer stays valid as the vector grows.
    TTimer* Make(const std::string& name, std::function<void()> onTick = {}) {
        Timers.push_back(std::make_unique<TTimer>(nullptr));
        TTimer* t = Timers.back().get();
        t->SetOnTimer([this, name, onTick](TObject*) {
            Log.push_back(name + "@" + std::to_string(Now));
            if (onTick) onTick();
        });
        return t;
    }
    // Fires at each millisecond up to `until`, as a loop pass would.
    void RunTo(uint64_t until) {
        // Advances before firing, so the starting time is not fired again and `until` itself is
        // included.
        while (Now < until) {
            ++Now;
            Queue.FireDue();
        }
    }

    uint64_t Now = 0;
    std::vector<std::string> Errors;
    TTimerQueue Queue{[this] { return Now; }, [this](const std::exception& e) { Errors.push_back(e.what()); }};
    std::vector<std::unique_ptr<TTimer>> Timers;
    std::vector<std::string> Log;
};

TEST_F(TimerQueueTest, TicksAtItsCadenceAndSaysWhenNextDue) {
    Queue.Set(Make("a"), 5);
    Queue.Set(Make("b"), 7);
    EXPECT_EQ(Queue.NextDue(), 5u);
    EXPECT_FALSE(Queue.FireDue());
    RunTo(15);
    EXPECT_EQ(Log, (std::vector<std::string>{"a@5", "b@7", "a@10", "b@14", "a@15"}));
    EXPECT_EQ(Queue.NextDue(), 20u);
}

TEST_F(TimerQueueTest, SameDueTimeTicksInSetOrderAndAStallSkipsMissedTicks) {
    Queue.Set(Make("late"), 10);
    Queue.Set(Make("early"), 10);
    Now = 35;  // a stall: three ticks of each missed
    EXPECT_TRUE(Queue.FireDue());
    EXPECT_EQ(Log, (std::vector<std::string>{"late@35", "early@35"}));
    // The next tick counts from the late one, 35 + 10 = 45, not from the old grid, which would
    // give 40.
    EXPECT_EQ(Queue.NextDue(), 45u);
}

TEST_F(TimerQueueTest, ATickMayStopRestartOrKillOtherTimers) {
    TTimer* victim = Make("victim");
    TTimer* restarted = Make("restarted");
    // All three are due at 5 and this one was set first, so its tick changes the other two while
    // the same FireDue call is still under way. The restart makes 5 + 3 = 8; stopping at 9 keeps
    // out the next tick of "first" at 10.
    Queue.Set(Make("first", [&] {
                  Queue.Kill(victim);
                  Queue.Set(restarted, 3);
              }),
              5);
    Queue.Set(victim, 5);
    Queue.Set(restarted, 5);
    RunTo(9);
    // The victim never ticks; the restarted one is due three after the
    // restart, not at its old time.
    EXPECT_EQ(Log, (std::vector<std::string>{"first@5", "restarted@8"}));
}

TEST_F(TimerQueueTest, AThrowingTickGoesToTheSinkAndTheOthersStillTick) {
    Queue.Set(Make("bad", [] { throw std::runtime_error("tick failed"); }), 2);
    Queue.Set(Make("good"), 2);
    RunTo(2);
    EXPECT_EQ(Errors, (std::vector<std::string>{"tick failed"}));
    EXPECT_EQ(Log, (std::vector<std::string>{"bad@2", "good@2"}));
}

// One call fires at most kBatch timers. Those that ticked are next due at 1100 or later, so the
// second call at 1000 finds only the three left over.
TEST_F(TimerQueueTest, TimersBeyondOneBatchTickOnTheNextCallEarliestFirst) {
    const std::size_t extra = 3;
    // Set latest-due first, so set order and due order disagree.
    for (std::size_t i = TTimerQueue::kBatch + extra; i-- > 0;)
        Queue.Set(Make(std::to_string(i)), static_cast<uint32_t>(100 + i));
    Now = 1000;
    EXPECT_TRUE(Queue.FireDue());
    ASSERT_EQ(Log.size(), TTimerQueue::kBatch);
    EXPECT_EQ(Log.front(), "0@1000");
    EXPECT_EQ(Log.back(), std::to_string(TTimerQueue::kBatch - 1) + "@1000");
    Log.clear();
    EXPECT_TRUE(Queue.FireDue());
    ASSERT_EQ(Log.size(), extra);
    EXPECT_EQ(Log.front(), std::to_string(TTimerQueue::kBatch) + "@1000");
}

TEST_F(TimerQueueTest, KillAndClearEmptyTheQueue) {
    TTimer* a = Make("a");
    Queue.Set(a, 1);
    Queue.Set(Make("b"), 1);
    Queue.Kill(a);
    // Killing one timer leaves the other, due at the same moment, untouched; "b" remains queued
    // after its tick until Clear.
    RunTo(1);
    EXPECT_EQ(Log, (std::vector<std::string>{"b@1"}));
    Queue.Clear();
    EXPECT_TRUE(Queue.Empty());
    EXPECT_EQ(Queue.NextDue(), std::nullopt);
    EXPECT_FALSE(Queue.FireDue());
}

}  // namespace
