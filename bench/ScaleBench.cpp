// Cost per component on a flat form of N push buttons with captions, for N
// = 1 000, 10 000 and 100 000: reading plus building, writing, the first full
// paint of the shown form, and destroying. The target is a flat cost per
// component (counter "us_per_1k" within 1.5x across N for each step), 100 000
// buttons read and built in under 1 s, and at most 2 KB of peak memory per
// button while reading (counter "peak_bytes_per_button"). Two more show that
// the work near one point stays the same however many buttons there are:
// finding the button under the pointer, and repainting one button.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/Form.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

#include "ScaleForm.h"

// Live and peak heap bytes, through operator new.
namespace {
// Every N on the same footing: a window surface above the allocator's mmap
// threshold (the 100 000-button form's is 80 MB) would otherwise come fresh
// from the kernel, page faults and zeroing included, in every iteration,
// while a small one is reused from the heap. Kept in the heap, all sizes
// measure the library's own work.
const bool gHeapOnly = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    return true;
}();
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const int64_t live = gLive.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                         static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    gLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

using namespace panelkit;

namespace {

using namespace scaleform;

struct Rig {
    Rig() {
        auto backend = std::make_unique<HeadlessBackend>();
        // Room for the largest form: every button is on screen.
        backend->SetMaxClientSize(Point(kColumns * kCellWidth, kMaxButtons / kColumns * kCellHeight));
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
    }
    TForm* Read(int n) {
        auto* form = new TForm(App.get());
        ReadComponent(Description(n), form);
        return form;
    }
    HeadlessBackend* Backend;
    std::unique_ptr<TApplication> App;
};

void PerComponent(benchmark::State& state, int n) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
    state.counters["us_per_1k"] = benchmark::Counter(static_cast<double>(state.iterations()) * n / 1000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                     benchmark::Counter::kIs1000);
}

void BM_ReadAndBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Rig rig;
    (void)Description(n);
    int64_t peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = new TForm(rig.App.get());
        const int64_t before = gLive.load();
        gPeak.store(before);
        state.ResumeTiming();
        ReadComponent(Description(n), form);
        state.PauseTiming();
        peak = std::max(peak, gPeak.load() - before);
        kept = gLive.load() - before;
        form->Free();
        state.ResumeTiming();
    }
    PerComponent(state, n);
    state.counters["peak_bytes_per_button"] = static_cast<double>(peak) / n;
    // What stays once the description's tree is gone: the buttons themselves.
    state.counters["kept_bytes_per_button"] = static_cast<double>(kept) / n;
}

void BM_Write(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Rig rig;
    TForm* form = rig.Read(n);
    for (auto _ : state) benchmark::DoNotOptimize(WriteComponent(form));
    PerComponent(state, n);
    form->Free();
}

void BM_FirstPaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Rig rig;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TForm* form = rig.Read(n);
        // New captions every time, all of one length: a first paint shapes
        // every caption, so a small form must not find its text already
        // shaped by the iteration before (the shaping cache holds a few
        // thousand runs), and a large one must not pay for longer numbers.
        ++round;
        char caption[24];
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* b = dynamic_cast<TButton*>(form->Components(i))) {
                std::snprintf(caption, sizeof caption, "%d-%06d", round % 100, i);
                b->SetCaption(caption);
            }
        state.ResumeTiming();
        // The window comes into being, the children are laid out and the
        // whole client area is painted.
        form->ShowForm();
        rig.App->ProcessMessages();
        state.PauseTiming();
        form->Free();
        state.ResumeTiming();
    }
    PerComponent(state, n);
}

void BM_Destroy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Rig rig;
    for (auto _ : state) {
        state.PauseTiming();
        TForm* form = rig.Read(n);
        form->ShowForm();
        rig.App->ProcessMessages();
        state.ResumeTiming();
        form->Free();
    }
    PerComponent(state, n);
}

// The shown form of n buttons, for the steps that touch one point of it.
struct ShownForm {
    explicit ShownForm(int n) : Form(R.Read(n)) {
        Form->ShowForm();
        R.App->ProcessMessages();
    }
    ~ShownForm() { Form->Free(); }
    ShownForm(const ShownForm&) = delete;
    ShownForm& operator=(const ShownForm&) = delete;
    // The centre of the i-th button, in the form's client coordinates.
    static TPoint Centre(int i) {
        return Point(i % kColumns * kCellWidth + kCellWidth / 2, i / kColumns * kCellHeight + kCellHeight / 2);
    }
    Rig R;
    TForm* Form;
};

// The next of a sequence of button indexes spread over the whole form, the
// same sequence at every n.
int NextIndex(uint32_t& x, int n) {
    x = x * 1664525u + 1013904223u;
    return static_cast<int>(x % static_cast<uint32_t>(n));
}

void BM_HitTest(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ShownForm f(n);
    uint32_t x = 12345;
    for (auto _ : state) {
        TControl* c = f.Form->ControlAtPos(ShownForm::Centre(NextIndex(x, n)), false, true);
        benchmark::DoNotOptimize(c);
    }
}

void BM_RepaintOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ShownForm f(n);
    uint32_t x = 12345;
    for (auto _ : state) {
        f.Form->Controls(NextIndex(x, n))->Invalidate();
        f.Form->UpdateWindow();
    }
}

}  // namespace

BENCHMARK(BM_ReadAndBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Destroy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RepaintOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
