#pragma once
#include <cstdint>

#include <panelkit/core/Component.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A window-message timer: ticks every Interval ms while Enabled, as
/// low-priority messages of the application's loop. Interval 0 never ticks.
class PANELKIT_API TTimer : public TComponent {
public:
    /// Creates an enabled timer of 1000 ms, owned (and freed) by owner; it ticks once it has an OnTimer.
    explicit TTimer(TComponent* owner);
    ~TTimer() override;
    PANELKIT_CLASS(TTimer);

    ///@{
    /// Whether the timer runs.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    ///@}
    ///@{
    /// Milliseconds between ticks; 0 stops the timer. A change starts the interval again.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t ms);
    ///@}
    ///@{
    /// Raised at each tick; the handler may free the timer.
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent e);
    ///@}

    /// Called by the application when the timer is due.
    void Tick();

private:
    void Update();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FRegistered = false;
};

}  // namespace panelkit
