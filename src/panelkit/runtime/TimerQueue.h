#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>
#include <panelkit/core/Export.h>

namespace panelkit {

class TTimer;

/// The running timers, by due time on a millisecond clock the owner hands in
/// (the backend's monotonic clock in a program, a plain number in tests).
/// Ticks are low-priority work: the loop calls FireDue once a pass, after
/// input and posted work.
class PANELKIT_API TTimerQueue {
public:
    ///@{
    /// The clock, in milliseconds, and where a tick's exception goes.
    using Clock = std::function<uint64_t()>;
    using ErrorSink = std::function<void(const std::exception&)>;
    ///@}

    /// A tick that throws hands the exception to onError; the other due
    /// timers still tick.
    TTimerQueue(Clock now, ErrorSink onError);

    /// Starts t, or starts it again: first due one interval from now.
    void Set(TTimer* t, uint32_t intervalMs);
    /// Stops t.
    void Kill(TTimer* t);
    /// Stops every timer.
    void Clear();
    /// True when no timer runs.
    bool Empty() const { return FEntries.empty(); }

    /// The earliest due time, if any timer runs.
    std::optional<uint64_t> NextDue() const;

    ///@{
    /// Ticks each timer due now once, earliest first (timers due at the same
    /// moment in the order they were set); true if any ticked. At most kBatch
    /// ticks a call: timers beyond the batch stay due and tick on the loop's
    /// next pass, after the input that arrived meanwhile. A timer keeps its
    /// cadence; one that missed several ticks (a stall) ticks once and is next
    /// due one interval from now.
    bool FireDue();
    static constexpr std::size_t kBatch = 32;
    ///@}

private:
    struct Entry {
        TTimer* Timer;
        uint32_t Interval;
        uint64_t Due;
        uint64_t Seq;  ///< set order, and which start of the timer this is
    };

    Clock FNow;
    ErrorSink FOnError;
    std::vector<Entry> FEntries;
    uint64_t FSeq = 0;
};

}  // namespace panelkit
