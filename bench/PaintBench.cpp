// Painting costs on the demo's form.
//  - A full repaint of the 315 x 224 client area with the text cache warm:
//    target under 200 us, and within 10x of one plain fill of the surface
//    (counter "x_fill").
//  - Text in several scripts drawn again with the shaped runs cached (counter
//    "allocs": none expected), and shaped afresh each time; 200 labels of
//    mixed scripts drawn for the first time.
//  - Hover on one caption bar in forms of 1, 100 and 1000 tool panels: the
//    cost follows the dirty area, so 1000 panels may cost at most 1.5x one
//    (counter "x_one_panel" on the larger forms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <string>

#include "AllocCounter.h"
#include "support/ShippedDemoForm.h"
#include <panelkit/backend/HeadlessBackend.h>

using namespace panelkit;

namespace {

using Clock = std::chrono::steady_clock;

// Mean time of one plain fill of the form's whole surface, in ns.
double FillNs(TForm* form, int reps) {
    Surface* s = form->WindowSurface();
    TCanvas c;
    c.Attach(s, TPoint{0, 0}, Rect(0, 0, s->Width, s->Height));
    c.Brush()->SetColor(clBtnFace);
    const auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i) {
        c.FillRect(Rect(0, 0, s->Width, s->Height));
        benchmark::DoNotOptimize(s->Pixels.data());
    }
    const auto t1 = Clock::now();
    c.Detach();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / reps;
}

void BM_FillSurface(benchmark::State& state) {
    TApplication app(std::make_unique<HeadlessBackend>());
    ShippedDemoForm demo(app);
    Surface* s = demo.Form->WindowSurface();
    TCanvas c;
    c.Attach(s, TPoint{0, 0}, Rect(0, 0, s->Width, s->Height));
    c.Brush()->SetColor(clBtnFace);
    for (auto _ : state) {
        c.FillRect(Rect(0, 0, s->Width, s->Height));
        benchmark::DoNotOptimize(s->Pixels.data());
    }
    c.Detach();
}
BENCHMARK(BM_FillSurface)->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
    TApplication app(std::make_unique<HeadlessBackend>());
    ShippedDemoForm demo(app);
    TForm* form = demo.Form;
    // Warm the glyph cache.
    form->InvalidateWindowRect(form->ClientRect());
    form->UpdateWindow();
    double total = 0;
    int64_t n = 0;
    const uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        form->InvalidateWindowRect(form->ClientRect());
        form->UpdateWindow();
        total += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ++n;
    }
    if (n > 0)
        state.counters["allocs"] = static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(n);
    if (n > 0) state.counters["x_fill"] = total / static_cast<double>(n) / FillNs(form, 2000);
    state.counters["target_us"] = 200;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

// The README's lines: mixed Latin, arrow, CJK and symbol; Arabic; Hebrew
// with Latin; Devanagari; drawn with the text routine, centred.
constexpr const char* kScripts[] = {
    "Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713",
    "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
    "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD (Hebrew)",
    "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E",
};

void DrawScripts(TCanvas& c, const char* const* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        TRect r = Rect(4, 4 + static_cast<int>(i) * 20, 296, 22 + static_cast<int>(i) * 20);
        DrawTextA(c.Handle(), lines[i], -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
}

// A white 300 x 90 surface with a canvas that draws text without a
// background, as both text benchmarks use it.
struct ScriptCanvas {
    ScriptCanvas() {
        s.Resize(300, 90, 0xFFFFFFFFu);
        c.Attach(&s, TPoint{0, 0}, Rect(0, 0, 300, 90));
        c.Brush()->SetStyle(bsClear);
    }
    Surface s;
    TCanvas c;
};

void BM_TextScriptsWarm(benchmark::State& state) {
    ScriptCanvas sc;
    Surface& s = sc.s;
    TCanvas& c = sc.c;
    DrawScripts(c, kScripts, std::size(kScripts));
    const uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        DrawScripts(c, kScripts, std::size(kScripts));
        benchmark::DoNotOptimize(s.Pixels.data());
    }
    if (state.iterations() > 0)
        state.counters["allocs"] = static_cast<double>(gAllocations.load() - allocationsBefore) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextScriptsWarm)->Unit(benchmark::kMicrosecond);

// The same lines, each made new every time (a number appended), so that
// every line is shaped: what text costs the first time it is seen.
void BM_TextScriptsShaped(benchmark::State& state) {
    ScriptCanvas sc;
    Surface& s = sc.s;
    TCanvas& c = sc.c;
    std::string lines[std::size(kScripts)];
    const char* pointers[std::size(kScripts)];
    uint64_t serial = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kScripts); ++i) {
            lines[i] = std::string(kScripts[i]) + " " + std::to_string(++serial);
            pointers[i] = lines[i].c_str();
        }
        DrawScripts(c, pointers, std::size(kScripts));
        benchmark::DoNotOptimize(s.Pixels.data());
    }
}
BENCHMARK(BM_TextScriptsShaped)->Unit(benchmark::kMicrosecond);

// A form's worth of 200 labels seen for the first time: captions in Latin,
// Cyrillic, Greek, CJK, Arabic, Hebrew, Devanagari, Thai, Hangul and with an
// accelerator, every one new (a number appended), some wrapped into a
// narrow box; time per 200.
void BM_FirstRender200Labels(benchmark::State& state) {
    constexpr const char* kCaptions[] = {
        "&Open the tool panel",
        "\u041F\u0430\u043D\u0435\u043B\u044C \u0438\u043D\u0441\u0442\u0440\u0443\u043C\u0435\u043D\u0442\u043E\u0432",
        "\u0395\u03C1\u03B3\u03B1\u03BB\u03B5\u03AF\u03B1",
        "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
        "\u0645\u0644&\u0641 \u062C\u062F\u064A\u062F",
        "\u05E9\u05DC\u05D5\u05DD Version 2. \u05E2\u05D5\u05DC\u05DD",
        "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E",
        "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19\u0E20\u0E32\u0E29\u0E32",
        "\uD55C\uAD6D\uC5B4 \uBB38\uC7A5",
        "Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713",
    };
    ScriptCanvas sc;
    std::string lines[200];
    uint64_t serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < std::size(lines); ++i)
            lines[i] = std::string(kCaptions[i % std::size(kCaptions)]) + " " + std::to_string(++serial);
        state.ResumeTiming();
        for (size_t i = 0; i < std::size(lines); ++i) {
            const int row = static_cast<int>(i % 4) * 22;
            const bool wrap = i % 3 == 0;
            TRect r = Rect(4, 4 + row, wrap ? 120 : 296, 26 + row);
            DrawTextA(sc.c.Handle(), lines[i].c_str(), -1, &r, wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
        }
        benchmark::DoNotOptimize(sc.s.Pixels.data());
    }
}
BENCHMARK(BM_FirstRender200Labels)->Unit(benchmark::kMicrosecond);

// Panels of 40 x 30 in a grid on a form large enough for 1000 of them; the
// form is the same size whatever the count.
void BM_CaptionHover(benchmark::State& state) {
    constexpr int kCols = 40, kW = 40, kH = 30;
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* b = backend.get();
    TApplication app(std::move(backend));
    auto* form = new TForm(&app);
    form->SetBounds(0, 0, kCols * kW + 2 * TForm::kFrameWidth, 25 * kH + TForm::kCaptionHeight + TForm::kFrameWidth);
    const int count = static_cast<int>(state.range(0));
    TToolPanel* first = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* tp = new TToolPanel(form);
        tp->SetParent(form);
        tp->SetBounds((i % kCols) * kW, (i / kCols) * kH, kW - 2, kH - 2);
        tp->SetCapHeight(12);
        tp->SetCaption("T");
        if (!first) first = tp;
    }
    form->ShowForm();
    app.ProcessMessages();
    const TPoint on = first->ClientToScreen(TPoint{10, 5});
    // Below the grid rows of the largest form, on the bare form.
    const TPoint off = form->ClientToScreen(TPoint{10, 25 * kH - 5});
    double total = 0;
    const uint64_t allocationsBefore = gAllocations.load();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b->MoveMouse(on.x, on.y);
        app.ProcessMessages();
        b->MoveMouse(off.x, off.y);
        app.ProcessMessages();
        total += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    }
    // The one-panel run comes first and sets the baseline for the others.
    static double onePanelNs = 0;
    const double perIter = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    if (count == 1) onePanelNs = perIter;
    if (onePanelNs > 0) state.counters["x_one_panel"] = perIter / onePanelNs;
    if (state.iterations() > 0)
        state.counters["allocs"] = static_cast<double>(gAllocations.load() - allocationsBefore) /
                                   static_cast<double>(state.iterations());
}
BENCHMARK(BM_CaptionHover)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
