// The demo's tool panel rolling up and down in a real window (SDL2, through
// the application's own loop): a click on the caption bar goes into SDL's
// queue, and every present is stamped with the time and the panel height it
// shows. Reported per roll: whether every height the panel took reached the
// screen, when the last one did after the click (target: within 63 ms, the
// 12 ticks of 5 ms being 60 ms), and the process CPU per tick cycle, present
// included (target: under 150 us). Needs a display (tools/run-bench.sh
// provides Xvfb).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Unit1.h"
#include <panelkit/backend/internal/SdlBackend.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

constexpr int kRolls = 20;  // ten up, ten down

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Roll {
    Clock::time_point Click;
    double CpuAtClick = 0;
    int Target = 0;              // the height the roll ends at
    std::vector<int> Heights;    // the panel's height after each tick
    std::vector<int> Presented;  // heights on screen, one per present
    std::vector<double> PresentMs;
    double LastMs = -1;          // click to the first present of the final height
    double CpuUs = 0;            // click to the end of the last tick's present
    bool Done = false;
};

void PushClick(SDL_Window* w, TPoint p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(w);
    e.motion.x = p.x;
    e.motion.y = p.y;
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = SDL_GetWindowID(w);
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = p.x;
        b.button.y = p.y;
        SDL_PushEvent(&b);
    }
}

void BM_RollUpInRealWindow(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<IBackend> owned;
        try {
            owned = CreateSdlBackend();
        } catch (const ENoDisplay& e) {
            state.SkipWithError(e.what());
            return;
        }
        auto* sdl = static_cast<SdlBackend*>(owned.get());
        TApplication app(std::move(owned));
        app.Initialize();
        app.CreateForm(Form1);
        TToolPanel* tp = Form1->ToolPanel1;
        SDL_Window* native = nullptr;

        std::vector<Roll> rolls;
        rolls.reserve(kRolls);
        Roll* current = nullptr;
        const int fullHeight = tp->Height();
        bool timedOut = false;

        // Each tick runs the panel's own step, then notes where it left the
        // height. After the last tick the roll ends once the loop has also
        // painted and presented what the step left for it (work posted now
        // runs in the loop's next pass, after this pass's paint).
        auto endRoll = [&] {
            if (!current) return;
            current->CpuUs = (CpuSeconds() - current->CpuAtClick) * 1e6;
            current->Done = true;
            current = nullptr;
        };
        tp->SlideTimer()->SetOnTimer(TNotifyEvent([&](TObject* sender) {
            tp->SlideStep(sender);
            if (!current) return;
            current->Heights.push_back(tp->Height());
            if (!tp->SlideTimer()->Enabled()) app.Post(endRoll);
        }));
        sdl->OnPresented = [&](WindowId, const TRect*, int) {
            if (!current) return;
            const int h = tp->Height();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - current->Click).count();
            current->Presented.push_back(h);
            current->PresentMs.push_back(ms);
            if (h == current->Target && current->LastMs < 0) current->LastMs = ms;
        };

        // Starts the next roll once the screen is quiet; stops after the last.
        TTimer pacer(nullptr);
        pacer.SetInterval(150);
        TTimer watchdog(nullptr);
        watchdog.SetInterval(2000);
        watchdog.SetEnabled(false);
        watchdog.SetOnTimer([&](TObject*) {
            timedOut = true;
            app.Terminate();
        });
        pacer.SetOnTimer([&](TObject*) {
            if (current) return;
            if (static_cast<int>(rolls.size()) == kRolls) {
                app.Terminate();
                return;
            }
            if (!native) native = sdl->NativeWindow(Form1->Window());
            TImButton* bar = tp->CaptionButton();
            const TPoint o = bar->WindowOrigin();
            rolls.emplace_back();
            current = &rolls.back();
            // Up when down, down when up.
            current->Target = tp->Height() > tp->StopHeightValue() ? tp->StopHeightValue() : fullHeight;
            current->Click = Clock::now();
            current->CpuAtClick = CpuSeconds();
            PushClick(native, Point(o.x + bar->Width() / 2, o.y + bar->Height() / 2));
            watchdog.SetEnabled(false);
            watchdog.SetEnabled(true);
        });
        app.Run();
        if (timedOut) {
            state.SkipWithError("a roll did not finish within 2 s");
            return;
        }

        int complete = 0;
        std::vector<double> lastMs, cpuPerTick;
        size_t heights = 0;
        for (const Roll& r : rolls) {
            // The heights the ticks produced, each once: the last tick of a
            // roll down repeats the full height.
            std::vector<int> distinct;
            for (int h : r.Heights)
                if (distinct.empty() || distinct.back() != h) distinct.push_back(h);
            bool all = r.Done && r.LastMs >= 0 && !distinct.empty() && distinct.back() == r.Target;
            for (int h : distinct) all = all && std::find(r.Presented.begin(), r.Presented.end(), h) != r.Presented.end();
            complete += all ? 1 : 0;
            heights = std::max(heights, distinct.size() + 1);  // and the one it started from
            lastMs.push_back(r.LastMs);
            if (!r.Heights.empty()) cpuPerTick.push_back(r.CpuUs / static_cast<double>(r.Heights.size()));
            if (std::getenv("PANEL_ROLL_TRACE")) {
                std::printf("roll to %d, after each tick:", r.Target);
                for (int h : r.Heights) std::printf(" %d", h);
                std::printf("; presented (ms after the click):");
                for (size_t k = 0; k < r.Presented.size(); ++k) std::printf(" %d@%.1f", r.Presented[k], r.PresentMs[k]);
                std::printf("\n");
            }
        }
        std::sort(lastMs.begin(), lastMs.end());
        std::sort(cpuPerTick.begin(), cpuPerTick.end());
        const double worst = lastMs.empty() ? 0 : lastMs.back();
        const double medianMs = lastMs.empty() ? 0 : lastMs[lastMs.size() / 2];
        const double cpu = cpuPerTick.empty() ? 0 : cpuPerTick[cpuPerTick.size() / 2];
        state.SetIterationTime(medianMs / 1000.0);
        state.counters["heights"] = static_cast<double>(heights);
        state.counters["rolls"] = static_cast<double>(rolls.size());
        state.counters["rolls_all_shown"] = complete;
        state.counters["last_ms_median"] = medianMs;
        state.counters["last_ms_max"] = worst;
        state.counters["cpu_us_per_tick"] = cpu;
        std::printf("roll-up in a real window, %zu rolls: every height shown in %d; %zu heights per roll; last "
                    "height on screen %.1f ms after the click (median), %.1f ms (worst) (target <= 63); CPU per "
                    "tick cycle %.0f us (median) (target < 150)\n",
                    rolls.size(), complete, heights, medianMs, worst, cpu);
    }
}
BENCHMARK(BM_RollUpInRealWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the same cadence costs a bare SDL2 program on this machine: wait 5 ms
// in SDL, fill the panel's area, present it. The CPU of waking up and of
// SDL's present is a floor under any program's tick cycle here.
void BM_BareSdlTickCycle(benchmark::State& state) {
    // The same display as the roll-up above, without asking others first.
    if (std::getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 315, 224, 0);
    SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!s) {
        state.SkipWithError(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_UpdateWindowSurface(w);
    constexpr int kCycles = 200;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        for (int i = 0; i < kCycles; ++i) {
            SDL_Event e;
            const Uint64 until = SDL_GetTicks64() + 5;
            while (SDL_GetTicks64() < until)
                if (SDL_WaitEventTimeout(&e, static_cast<int>(until - SDL_GetTicks64()))) continue;
            SDL_Rect r{10, 10, 166, 100 - (i % 13) * 6};
            SDL_FillRect(s, &r, SDL_MapRGB(s->format, 0xC0, 0xC0, static_cast<Uint8>(i)));
            SDL_UpdateWindowSurfaceRects(w, &r, 1);
        }
        const double us = (CpuSeconds() - cpu0) * 1e6 / kCycles;
        state.SetIterationTime(us / 1e6);
        state.counters["cpu_us_per_tick"] = us;
        std::printf("bare SDL2 program, 5 ms wait + fill + present: CPU %.0f us per cycle\n", us);
    }
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareSdlTickCycle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
