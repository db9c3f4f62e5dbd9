/*
 * Keeps running timers in an unsorted list and ticks the due ones in batches. FireDue copies the
 * due entries, sorts the copies and looks each one up again before its tick, since a handler may
 * call Set or Kill on this queue.
 */
#include <panelkit/runtime/TimerQueue.h>

#include <algorithm>

#include <panelkit/runtime/Timer.h>

namespace panelkit {

TTimerQueue::TTimerQueue(Clock now, ErrorSink onError) : FNow(std::move(now)), FOnError(std::move(onError)) {}

void TTimerQueue::Set(TTimer* t, uint32_t intervalMs) {
    // Leaves one entry per timer; the fresh Seq makes a copy of the earlier start, held by a
    // running FireDue, stale.
    Kill(t);
    FEntries.push_back(Entry{t, intervalMs, FNow() + intervalMs, FSeq++});
}

void TTimerQueue::Kill(TTimer* t) {
    FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(), [t](const Entry& e) { return e.Timer == t; }),
                   FEntries.end());
}

void TTimerQueue::Clear() { FEntries.clear(); }

std::optional<uint64_t> TTimerQueue::NextDue() const {
    std::optional<uint64_t> best;
    for (const Entry& e : FEntries)
        if (!best || e.Due < *best) best = e.Due;
    return best;
}

bool TTimerQueue::FireDue() {
    const uint64_t now = FNow();
    // Collected first, on the stack: a tick may start, stop or destroy
    // timers, and the tick path must not allocate.
    struct Due {
        TTimer* Timer;
        uint64_t At;
        uint64_t Seq;
    };
    const auto earlier = [](const Due& a, const Due& b) { return a.At != b.At ? a.At < b.At : a.Seq < b.Seq; };
    Due due[kBatch];
    std::size_t n = 0;
    for (const Entry& e : FEntries) {
        if (e.Due > now) continue;
        const Due d{e.Timer, e.Due, e.Seq};
        if (n < kBatch) {
            due[n++] = d;
        } else {
            // Full: keep the kBatch earliest.
            Due* last = std::max_element(due, due + n, earlier);
            // With the batch full and its latest entry due at 90, a timer due at 70 replaces it,
            // while one due at 95 waits for a later call.
            if (earlier(d, *last)) *last = d;
        }
    }
    if (n == 0) return false;
    std::sort(due, due + n, earlier);
    for (std::size_t i = 0; i < n; ++i) {
        auto it = std::find_if(FEntries.begin(), FEntries.end(),
                               [&](const Entry& e) { return e.Timer == due[i].Timer && e.Seq == due[i].Seq; });
        if (it == FEntries.end()) continue;  // killed or restarted by an earlier tick
        // Rescheduled before the tick, because the handler may change FEntries and invalidate the
        // iterator. With interval 100 and due time 1000, a call at 1030 gives 1100; at 1250, 1100
        // has passed, so it becomes 1350.
        it->Due += it->Interval;
        if (it->Due <= now) it->Due = now + it->Interval;
        try {
            due[i].Timer->Tick();
        } catch (const std::exception& e) {
            FOnError(e);
        }
    }
    return true;
}

}  // namespace panelkit
