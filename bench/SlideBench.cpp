// One slide tick of the demo's tool panel: the step, its resize and size
// handling, and the repaint of the panel and its caption bar, driven through
// the headless backend's virtual clock. Target: under 50 us per tick.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "support/ShippedDemoForm.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

void BM_SlideTick(benchmark::State& state) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* b = backend.get();
    TApplication app(std::move(backend));
    ShippedDemoForm demo(app);
    TToolPanel* tp = demo.ToolPanel1;
    const uint32_t interval = tp->SlideSpeed();
    // Brings the panel back to full size and starts a fresh collapse.
    auto restart = [&] {
        tp->Expand();
        while (tp->SlideTimer()->Enabled()) AdvanceHeadless(app, *b, interval);
        tp->Collapse();
        app.ProcessMessages();
    };
    restart();
    int64_t ticks = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (!tp->SlideTimer()->Enabled()) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        const uint64_t before = gAllocations.load();
        AdvanceHeadless(app, *b, interval);
        allocations += gAllocations.load() - before;
        ++ticks;
    }
    state.SetItemsProcessed(ticks);
    state.counters["us_per_tick"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.counters["target_us"] = 50;
    state.counters["allocs_per_tick"] = ticks ? static_cast<double>(allocations) / static_cast<double>(ticks) : 0;
}
BENCHMARK(BM_SlideTick)->Unit(benchmark::kMicrosecond);

}  // namespace
