// How evenly a 5 ms timer ticks on the SDL backend: the loop sleeps in the
// OS between ticks, so this measures the backend's waiting, not our code.
// Needs a display (run it under Xvfb on a machine without one).
// Target: median interval within 5% of 5 ms, 95th percentile under 6 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <panelkit/backend/internal/SdlBackend.h>
#include <panelkit/controls/Form.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

constexpr uint32_t kIntervalMs = 5;
constexpr int kTicks = 200;  // about one second

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void BM_SdlTimer5ms(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<IBackend> backend;
        try {
            backend = CreateSdlBackend();
        } catch (const ENoDisplay& e) {
            state.SkipWithError(e.what());
            break;
        }
        TApplication app(std::move(backend));
        // A shown window, as in the real program: SDL waits differently
        // without one.
        auto* form = new TForm(&app);
        form->SetCaption("Timer bench");
        form->ShowForm();

        using Clock = std::chrono::steady_clock;
        std::vector<Clock::time_point> stamps;
        stamps.reserve(kTicks);
        TTimer timer(nullptr);
        timer.SetInterval(kIntervalMs);
        timer.SetOnTimer([&](TObject*) {
            stamps.push_back(Clock::now());
            if (stamps.size() == kTicks) app.Terminate();
        });
        app.Run();
        timer.SetEnabled(false);

        std::vector<double> intervals;
        for (size_t i = 1; i < stamps.size(); ++i)
            intervals.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
        const double median = Percentile(intervals, 0.5);
        const double p95 = Percentile(intervals, 0.95);
        const double worst = Percentile(intervals, 1.0);
        state.counters["median_ms"] = median;
        state.counters["p95_ms"] = p95;
        state.counters["max_ms"] = worst;
        std::printf("5 ms timer over %zu intervals: median %.3f ms, p95 %.3f ms, max %.3f ms (target: median "
                    "4.75..5.25, p95 < 6)\n",
                    intervals.size(), median, p95, worst);
    }
}
BENCHMARK(BM_SdlTimer5ms)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
