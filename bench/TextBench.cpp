// Cost of the text routine against the length of the text, from 1 KB to
// 1 MB: word wrap (drawn, and measured with DT_CALCRECT) and the end
// ellipsis, on plain words, on a line of nothing but '&' and on one thick
// with accelerators; word wrap of Thai, which breaks between words found in
// a dictionary, and of one endless path, which breaks after its slashes. Each should grow linearly (the "BigO" row of each
// family). The shaped pieces are cached from a first run, as they are when a
// form repaints, and a warm run allocates nothing (counter "allocs", per run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "AllocCounter.h"
#include <panelkit/graphics/Canvas.h>

using namespace panelkit;

namespace {

// A paragraph of words of mixed lengths with no hard break, repeated to
// length bytes. Its lines repeat with it, so the shaped lines stay few
// enough to be cached at every length.
std::string Words(size_t length) {
    constexpr std::string_view kParagraph =
        "The tool panel rolls up to its caption bar when the pointer leaves it, and a click on the pin keeps "
        "it open; panels dock to any side of the form, slide over the client area and remember their size. "
        "Captions may be long, wrapped, cut with an ellipsis or measured before they are drawn. ";
    std::string s;
    s.reserve(length + kParagraph.size());
    while (s.size() < length) s += kParagraph;
    s.resize(length);
    return s;
}

// Thai has no spaces between words; it is written in phrases.
std::string Thai(size_t length) {
    constexpr std::string_view kParagraph =
        "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E1B\u0E47\u0E19\u0E20\u0E32\u0E29\u0E32"
        "\u0E17\u0E35\u0E48\u0E2A\u0E27\u0E22\u0E07\u0E32\u0E21\u0E21\u0E32\u0E01 "
        "\u0E1C\u0E39\u0E49\u0E17\u0E35\u0E48\u0E21\u0E35\u0E04\u0E27\u0E32\u0E21\u0E23\u0E39\u0E49"
        "\u0E22\u0E48\u0E2D\u0E21\u0E40\u0E02\u0E49\u0E32\u0E43\u0E08\u0E14\u0E35 ";
    std::string s;
    s.reserve(length + kParagraph.size());
    while (s.size() < length) s += kParagraph;
    // Whole characters only: the last piece is dropped rather than cut.
    while (s.size() > length) s.resize(s.size() - kParagraph.size());
    return s;
}

// One path with no space in it, however long.
std::string Path(size_t length) {
    constexpr std::string_view kPiece = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string s;
    s.reserve(length + kPiece.size());
    while (s.size() < length) s += kPiece;
    s.resize(length);
    return s;
}

// Accelerator marks everywhere: pairs that show one '&', lone ones that
// underline the next letter.
std::string Accelerators(size_t length) {
    constexpr std::string_view kPiece = "&&a&b&&&&c&";
    std::string s;
    s.reserve(length + kPiece.size());
    while (s.size() < length) s += kPiece;
    s.resize(length);
    return s;
}

// A canvas on a small surface: what a label of a form paints into.
struct TextCanvas {
    TextCanvas() {
        S.Resize(320, 240, 0xFFFFFFFFu);
        C.Attach(&S, TPoint{0, 0}, Rect(0, 0, S.Width, S.Height));
        C.Brush()->SetStyle(bsClear);
    }
    int Draw(const std::string& text, TRect r, unsigned format) {
        return DrawTextA(C.Handle(), text.data(), static_cast<int>(text.size()), &r, format);
    }
    Surface S;
    TCanvas C;
};

void Run(benchmark::State& state, const std::string& text, TRect r, unsigned format) {
    TextCanvas canvas;
    canvas.Draw(text, r, format);  // shape the pieces once
    const uint64_t before = gAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(canvas.Draw(text, r, format));
    state.counters["allocs"] = static_cast<double>(gAllocations.load() - before) /
                               static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_WordWrap(benchmark::State& state) {
    Run(state, Words(static_cast<size_t>(state.range(0))), Rect(8, 8, 308, 232), DT_WORDBREAK);
}

void BM_WordWrapCalcRect(benchmark::State& state) {
    Run(state, Words(static_cast<size_t>(state.range(0))), Rect(8, 8, 308, 8), DT_WORDBREAK | DT_CALCRECT);
}

void BM_WordWrapThai(benchmark::State& state) {
    Run(state, Thai(static_cast<size_t>(state.range(0))), Rect(8, 8, 308, 232), DT_WORDBREAK);
}

void BM_WordWrapPath(benchmark::State& state) {
    Run(state, Path(static_cast<size_t>(state.range(0))), Rect(8, 8, 308, 232), DT_WORDBREAK);
}

void BM_EndEllipsis(benchmark::State& state) {
    Run(state, Words(static_cast<size_t>(state.range(0))), Rect(8, 8, 308, 40), DT_SINGLELINE | DT_END_ELLIPSIS);
}

// Nothing but '&': each measures nothing alone, so the characters' widths
// say nothing about where the cut falls.
void BM_EndEllipsisAmpersands(benchmark::State& state) {
    Run(state, std::string(static_cast<size_t>(state.range(0)), '&'), Rect(8, 8, 308, 40),
        DT_SINGLELINE | DT_END_ELLIPSIS);
}

void BM_EndEllipsisAccelerators(benchmark::State& state) {
    Run(state, Accelerators(static_cast<size_t>(state.range(0))), Rect(8, 8, 308, 40),
        DT_SINGLELINE | DT_END_ELLIPSIS);
}

}  // namespace

BENCHMARK(BM_WordWrap)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordWrapCalcRect)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordWrapThai)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordWrapPath)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndEllipsis)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndEllipsisAmpersands)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndEllipsisAccelerators)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
