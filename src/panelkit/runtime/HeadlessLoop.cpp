/*
 * Steps virtual time from one timer due time to the next, draining the application at each stop.
 */
#include <panelkit/runtime/HeadlessLoop.h>

#include <algorithm>

#include <panelkit/runtime/Application.h>

namespace panelkit {

void AdvanceHeadless(TApplication& app, HeadlessBackend& backend, uint64_t ms) {
    const uint64_t target = backend.NowMs() + ms;
    app.ProcessMessages();
    for (;;) {
        const auto due = app.NextTimerDue();
        if (!due || *due > target) break;
        // A timer that is already overdue must not move the clock backwards.
        backend.SetNow(std::max(backend.NowMs(), *due));
        app.ProcessMessages();
    }
    backend.SetNow(target);
    app.ProcessMessages();
}

}  // namespace panelkit
