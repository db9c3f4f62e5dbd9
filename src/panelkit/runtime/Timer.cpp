/*
 * Keeps a timer's registration with the application in step with its properties. A setter stores
 * its value and calls Update, which drops the old registration and makes a new one only if the
 * timer is able to tick.
 */
#include <panelkit/runtime/Timer.h>

#include <panelkit/core/Published.h>
#include <panelkit/runtime/Application.h>

namespace panelkit {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
    // The application is handed a raw pointer, so the registration has to end before the object
    // does.
    if (FRegistered && Application) Application->KillTimer(this);
}

void TTimer::SetEnabled(bool v) {
    // Setting the same value again returns early, so it does not restart a running interval.
    if (v == FEnabled) return;
    FEnabled = v;
    Update();
}

void TTimer::SetInterval(uint32_t ms) {
    if (ms == FInterval) return;
    FInterval = ms;
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent e) {
    FOnTimer = std::move(e);
    Update();
}

void TTimer::Update() {
    if (FRegistered && Application) Application->KillTimer(this);
    FRegistered = false;
    // Without a handler the timer stays unregistered, so it never wakes the loop for nothing.
    if (FEnabled && FInterval != 0 && FOnTimer && Application) {
        Application->SetTimer(this, FInterval);
        FRegistered = true;
    }
}

void TTimer::Tick() {
    if (FOnTimer) FOnTimer(this);
}

const TClassInfo& TTimer::StaticClassInfo() {
    static const TClassInfo info(TPublished<TTimer>(&TComponent::StaticClassInfo())
                                     .Boolean("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
                                     .Default(true)
                                     .Int("Interval", &TTimer::Interval, &TTimer::SetInterval)
                                     .Default(1000)
                                     .Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer));
    return info;
}

}  // namespace panelkit
