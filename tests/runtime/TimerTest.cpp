/*
 * Tests timers as a program uses them, owned by a form and driven by the backend's virtual clock.
 * Advance moves that clock and lets due ticks run on the way, so one long step still gives each
 * tick its own time. Ticks are logged with that time, which makes the expected lists exact.
 */
#include <string>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/runtime/Timer.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class Timers : public HeadlessTest {
protected:
    TTimer* Make(uint32_t interval, std::string tag) {
        auto* t = new TTimer(Form);
        t->SetInterval(interval);
        // The tag is captured by value, since the handler outlives this call.
        t->SetOnTimer(TNotifyEvent([this, tag](TObject*) { ticks.push_back(tag + "@" + std::to_string(Backend->NowMs())); }));
        return t;
    }
    std::vector<std::string> ticks;
};

}  // namespace

TEST_F(Timers, TicksAtItsIntervalOnTheVirtualClock) {
    Make(5, "a");
    Advance(4);
    EXPECT_TRUE(ticks.empty());
    Advance(11);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a@5", "a@10", "a@15"}));
}

TEST_F(Timers, DueTicksFireInTimeOrder) {
    Make(7, "slow");
    Make(3, "fast");
    Advance(9);
    // At 9 only "fast" is due; "slow" comes next at 14.
    EXPECT_EQ(ticks, (std::vector<std::string>{"fast@3", "fast@6", "slow@7", "fast@9"}));
}

TEST_F(Timers, IntervalZeroNeverTicks) {
    TTimer* t = Make(0, "zero");
    Advance(1000);
    EXPECT_TRUE(ticks.empty());
    // Counts from the change at 1000, not from creation, hence 1010.
    t->SetInterval(10);  // becomes a normal timer from now on
    Advance(10);
    EXPECT_EQ(ticks, (std::vector<std::string>{"zero@1010"}));
}

TEST_F(Timers, DisabledOrDestroyedTimersStop) {
    TTimer* a = Make(5, "a");
    TTimer* b = Make(5, "b");
    Advance(5);
    a->SetEnabled(false);
    delete b;
    Advance(20);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a@5", "b@5"}));
    a->SetEnabled(true);  // restarts a full interval from now
    Advance(5);
    // The clock stood at 25 when the timer was enabled again, so a full interval ends at 30.
    EXPECT_EQ(ticks.back(), "a@30");
}

TEST_F(Timers, ATickThatStopsAnotherDueTimerPreventsItsTick) {
    TTimer* second = Make(5, "second");
    auto* first = new TTimer(Form);
    first->SetInterval(5);
    // Registered after `second`, so due at the same time but later in order;
    // make it earlier by restarting `second`.
    second->SetEnabled(false);
    first->SetOnTimer(TNotifyEvent([&](TObject*) {
        ticks.push_back("first");
        second->SetEnabled(false);
    }));
    // Enabling queues it afresh behind `first`. Both are due at 5, and the handler above must
    // cancel a tick that is already due.
    second->SetEnabled(true);
    Advance(5);
    EXPECT_EQ(ticks, (std::vector<std::string>{"first"}));
}

TEST_F(Timers, ExceptionInATickIsShownAndTheTimerGoesOn) {
    int n = 0;
    auto* t = new TTimer(Form);
    t->SetInterval(10);
    t->SetOnTimer(TNotifyEvent([&](TObject*) {
        ++n;
        throw Exception("tick failed");
    }));
    Advance(30);
    // Ticks at 10, 20 and 30 each throw, and each gives one message; a failure neither stops the
    // timer nor delays the next tick.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Backend->Messages().size(), 3u);
}
