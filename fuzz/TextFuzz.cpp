// Feeds arbitrary bytes, read as UTF-8 text, through the text routine: word
// break, prefixes, ellipses, alignment, reading order and measuring, on a
// small surface. The first bytes choose the flags, the rectangle's width and
// how many times the text is repeated, so that a short input can stand for
// a caption of 128 KB.
// Any crash, sanitizer report, text drawn outside its clip or measured height
// that drawing does not match is a finding, and so is an input that runs past
// the time limit (run-fuzz.sh passes -timeout): the routine's cost must follow
// the text's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/internal/FontEngine.h>

using namespace panelkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    constexpr unsigned kFlags[] = {DT_CENTER,   DT_RIGHT,   DT_VCENTER,  DT_BOTTOM,
                                   DT_WORDBREAK, DT_SINGLELINE, DT_NOPREFIX, DT_END_ELLIPSIS};
    unsigned format = 0;
    for (int i = 0; i < 8; ++i)
        if (data[0] & (1u << i)) format |= kFlags[i];
    const int width = int{data[1]} - 8;
    // The width's low bits also choose among the kinds of ellipsis and
    // whether paragraphs read right to left whatever their letters.
    if (format & DT_END_ELLIPSIS) format |= (data[1] & 1 ? DT_PATH_ELLIPSIS : 0) | (data[1] & 2 ? DT_WORD_ELLIPSIS : 0);
    if (data[1] & 4) format |= DT_RTLREADING;
    const TFontQuality quality = static_cast<TFontQuality>(data[2] % 4);
    const std::string_view piece(reinterpret_cast<const char*>(data + 3), size - 3);
    // Bits 3 to 7 of the third byte, 24 to 31 (a quarter of the inputs, so
    // that most stay quick): the text is doubled 2 to 16 times, up to kMaxText bytes.
    constexpr size_t kMaxText = size_t{1} << 17;
    const unsigned repeat = data[2] >> 3;
    std::string text(piece);
    for (unsigned n = repeat >= 24 ? (repeat - 23) * 2 : 0; n > 0 && !piece.empty() && text.size() * 2 <= kMaxText; --n)
        text += text;

    constexpr uint32_t kPaper = 0xFF102030u;
    Surface s;
    s.Resize(160, 60, kPaper);
    TCanvas c;
    const TRect clip = Rect(10, 5, 150, 55);
    c.Attach(&s, Point(4, 2), clip);
    c.Font()->SetQuality(quality);
    c.Brush()->SetStyle((data[2] & 4) ? bsSolid : bsClear);

    TRect calc = Rect(8, 4, 8 + width, 4);
    const int measured = DrawTextA(c.Handle(), text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
    TRect r = Rect(8, 4, 8 + width, 50);
    const int drawn = DrawTextA(c.Handle(), text.c_str(), static_cast<int>(text.size()), &r, format);
    // Measuring breaks the lines as drawing does.
    if (measured != drawn || calc.Bottom - calc.Top != measured) std::abort();
    (void)c.TextWidth(text);
    const TextLayout& layout = c.Font()->Face().Layout(text);
    // Clusters cover the text's bytes in order.
    uint32_t next = 0;
    for (const TextCluster& k : layout.Clusters) {
        if (k.Begin != next || k.End <= k.Begin) std::abort();
        next = k.End;
    }
    if (next != text.size()) std::abort();
    // Nothing outside the canvas clip changes.
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            if (!clip.Contains(Point(x, y)) && s.At(x, y) != kPaper) std::abort();
    return 0;
}
