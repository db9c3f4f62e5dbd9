/*
 * Works out line widths, bevel colours and text flags for control frames, and draws embossed text
 * and focus outlines through a TCanvas. Nothing is kept between calls except what the drawing
 * leaves on the canvas, such as its font colour.
 */
#include <panelkit/graphics/Chrome.h>

#include <algorithm>
#include <climits>
#include <string>

namespace panelkit {

// Adding 47 rather than 48 makes a half round down: 144 gives 191 / 96 = 1, and 145 gives 192 / 96
// = 2.
int ChromeScaleFor(int pixelsPerInch) { return pixelsPerInch <= 0 ? 1 : std::max(1, (pixelsPerInch + 47) / 96); }

int ScaledChrome(int width, int scale) {
    const int64_t v = int64_t{width} * std::max(1, scale);
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void BevelColors(TBevelCut cut, TColor& topLeft, TColor& bottomRight) {
    topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
}

unsigned AlignmentFlags(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify: return DT_RIGHT;
        case taCenter: return DT_CENTER;
        default: return DT_LEFT;
    }
}

void DrawEmbossedText(TCanvas* canvas, std::string_view text, const TRect& r, unsigned flags, int offset,
                      TColor light, TColor shadow) {
    Emboss(r, offset, light, shadow, [&](const TRect& at, TColor color) {
        // DrawTextA takes a writable rectangle, so each pass hands it a copy.
        TRect work = at;
        canvas->Font()->SetColor(color);
        DrawTextA(canvas->Handle(), text.data(), static_cast<int>(text.size()), &work, flags);
    });
}

void DrawFocusRect(TCanvas* canvas, const TRect& r, int width) {
    if (r.IsEmpty()) return;
    const int w = std::max(1, width);
    auto invert = [canvas](int x, int y) {
        const TColor c = canvas->Pixels(x, y);
        // Flipping the three colour bytes twice restores them. Points outside the clip read as
        // clNone and are left alone.
        if (c != clNone) canvas->SetPixels(x, y, c ^ 0x00FFFFFF);
    };
    // One walk round the border, a step per pixel along it; every other run
    // of w steps is drawn across the band. The four bands do not overlap, so
    // no pixel is inverted twice.
    const int64_t wide = int64_t{r.Right} - r.Left, high = int64_t{r.Bottom} - r.Top;
    int64_t step = 0;
    // step runs on round the corners, so the pattern does not restart on each side. With w = 2,
    // steps 0 and 1 are drawn, 2 and 3 skipped.
    auto on = [&] { return (step / w) % 2 == 0; };
    const int bandBottom = static_cast<int>(std::min<int64_t>(int64_t{r.Top} + w, r.Bottom));
    for (int x = r.Left; x < r.Right; ++x, ++step)
        if (on())
            for (int y = r.Top; y < bandBottom; ++y) invert(x, y);
    const int rightBand = static_cast<int>(std::max<int64_t>(int64_t{r.Right} - w, r.Left));
    for (int64_t y = int64_t{r.Top} + w; y < r.Bottom; ++y, ++step)
        if (on())
            for (int x = rightBand; x < r.Right; ++x) invert(x, static_cast<int>(y));
    // With height 3 and w = 2 the bottom band would share a row with the top one and invert it
    // back, so it is left out.
    if (high >= 2 * int64_t{w})
        for (int64_t x = int64_t{r.Right} - w - 1; x >= r.Left; --x, ++step)
            if (on())
                for (int y = r.Bottom - w; y < r.Bottom; ++y) invert(static_cast<int>(x), y);
    if (wide >= 2 * int64_t{w})
        for (int64_t y = int64_t{r.Bottom} - w - 1; y >= int64_t{r.Top} + w; --y, ++step)
            if (on())
                for (int x = r.Left; x < r.Left + w; ++x) invert(x, static_cast<int>(y));
}

}  // namespace panelkit
