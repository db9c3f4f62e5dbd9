#include <panelkit/graphics/Canvas.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include <panelkit/graphics/internal/FontEngine.h>

namespace panelkit {

void TCanvas::Attach(Surface* surface, TPoint origin, const TRect& clip) {
    FSurface = surface;
    FOrigin = origin;
    FClip = TRect{};
    // Cutting the clip to the surface here is what lets the drawing code index rows after testing
    // against FClip alone.
    if (surface) IntersectRect(FClip, clip, Rect(0, 0, surface->Width, surface->Height));
}

void TCanvas::Detach() {
    FSurface = nullptr;
    FClip = TRect{};
}

TRect TCanvas::ClipRect() const {
    TRect r = FClip;
    OffsetRect(r, -FOrigin.x, -FOrigin.y);
    return r;
}

TRect TCanvas::IntersectClip(const TRect& r) {
    // Returned unshifted, so RestoreClip can put it back as it is. Nested calls must be undone in
    // reverse order.
    const TRect old = FClip;
    TRect s = r;
    OffsetRect(s, FOrigin.x, FOrigin.y);
    IntersectRect(FClip, FClip, s);
    return old;
}

void TCanvas::FillSolidRect(const TRect& r, TColor c) {
    if (!FSurface) return;
    // Widen before offsetting so that huge rectangles cannot wrap around.
    const int64_t l = std::max<int64_t>(int64_t{r.Left} + FOrigin.x, FClip.Left);
    const int64_t t = std::max<int64_t>(int64_t{r.Top} + FOrigin.y, FClip.Top);
    const int64_t rr = std::min<int64_t>(int64_t{r.Right} + FOrigin.x, FClip.Right);
    const int64_t b = std::min<int64_t>(int64_t{r.Bottom} + FOrigin.y, FClip.Bottom);
    // Must come before the cast to size_t, where a negative width would turn into a huge count.
    if (rr <= l || b <= t) return;
    const uint32_t px = ColorToPixel(c);
    const size_t width = static_cast<size_t>(rr - l);
    uint32_t* first = FSurface->Row(static_cast<int>(t)) + l;
    std::fill_n(first, width, px);
    // Later rows copy the first: as fast as filling when optimised, and a
    // sanitized build checks a row at a time instead of every pixel.
    for (int64_t y = t + 1; y < b; ++y)
        std::memcpy(FSurface->Row(static_cast<int>(y)) + l, first, width * sizeof(uint32_t));
}

void TCanvas::FillRect(const TRect& r) {
    if (FBrush.Style() == bsClear) return;
    FillSolidRect(r, FBrush.Color());
}

void TCanvas::LineTo(int x, int y) {
    // Like the OS call, the end point itself is not drawn.
    const TPoint from = FPenPos;
    if (from.y == y) {
        const int a = std::min(from.x, x), b = std::max(from.x, x);
        // Going right from 5 to 10 paints 5 to 9. Going left from 10 to 5 shifts both bounds by
        // one and paints 6 to 10, so the start is drawn and the end left out either way.
        FillSolidRect(Rect(x < from.x ? a + 1 : a, y, x < from.x ? b + 1 : b, y + 1), FPen.Color());
    } else if (from.x == x) {
        const int a = std::min(from.y, y), b = std::max(from.y, y);
        FillSolidRect(Rect(x, y < from.y ? a + 1 : a, x + 1, y < from.y ? b + 1 : b), FPen.Color());
    }
    // The pen moves even when the line is slanted and nothing was drawn.
    FPenPos = Point(x, y);
}

TColor TCanvas::Pixels(int x, int y) const {
    if (!FSurface) return clNone;
    const int64_t sx = int64_t{x} + FOrigin.x, sy = int64_t{y} + FOrigin.y;
    // clNone also marks points outside the clip; DrawFocusRect relies on it to skip them.
    if (sx < FClip.Left || sx >= FClip.Right || sy < FClip.Top || sy >= FClip.Bottom) return clNone;
    return PixelToColor(FSurface->At(static_cast<int>(sx), static_cast<int>(sy)));
}

void TCanvas::SetPixels(int x, int y, TColor c) { FillSolidRect(Rect(x, y, x + 1, y + 1), c); }

// A line is as tall as the tallest face drawing it: the font's own cell,
// or more where a fallback face needs it.
int TCanvas::TextHeight(std::string_view text) {
    const FontFace& face = FFont.Face();
    const TextLayout& layout = face.Layout(text);
    return std::max(face.Ascent(), layout.Ascent) + std::max(face.Descent(), layout.Descent);
}

int TCanvas::TextWidth(std::string_view text) { return FFont.Face().TextWidth(text); }

// The font's own cell from y down, whatever faces draw the text: callers
// place lines and carets by it.
void TCanvas::TextOut(int x, int y, std::string_view text) {
    if (!FSurface) return;
    const FontFace& face = FFont.Face();
    // The background has to go down before the glyphs, or it would cover them.
    if (FBrush.Style() != bsClear)
        FillRect(Rect(x, y, x + face.TextWidth(text), y + face.LineHeight()));
    face.DrawText(*FSurface, FClip, x + FOrigin.x, y + FOrigin.y, text, ColorToPixel(FFont.Color()));
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    // The narrowed clip cuts the background fill as well as the glyphs.
    const TRect old = IntersectClip(r);
    TextOut(x, y, text);
    RestoreClip(old);
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text, unsigned format) {
    if (text.empty()) return;
    const TRect old = IntersectClip(r);
    TRect box = Rect(x, y, r.Right, std::max(r.Bottom, y + TextHeight(text)));
    DrawTextA(this, text.data(), static_cast<int>(std::min<size_t>(text.size(), INT_MAX)), &box,
              (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_SINGLELINE | DT_NOPREFIX |
                  DT_NOCLIP);
    RestoreClip(old);
}

void TCanvas::Draw(int x, int y, const Surface& src, const TRect& srcRect, const uint8_t* mask, int maskStride,
                   int scale) {
    if (!FSurface) return;
    TRect s;
    // Limits reads to pixels the source really has, so s may start further in than srcRect.
    if (!IntersectRect(s, srcRect, Rect(0, 0, src.Width, src.Height))) return;
    if (scale > 1) {
        // Nearest neighbour: every destination pixel takes the source pixel
        // it falls in, walked over the clipped destination only.
        const int64_t ox = int64_t{x} + FOrigin.x + int64_t{s.Left - srcRect.Left} * scale;
        const int64_t oy = int64_t{y} + FOrigin.y + int64_t{s.Top - srcRect.Top} * scale;
        const int64_t x0 = std::max<int64_t>(ox, FClip.Left), y0 = std::max<int64_t>(oy, FClip.Top);
        const int64_t x1 = std::min<int64_t>(ox + int64_t{s.Width()} * scale, FClip.Right);
        const int64_t y1 = std::min<int64_t>(oy + int64_t{s.Height()} * scale, FClip.Bottom);
        for (int64_t dy = y0; dy < y1; ++dy) {
            // dy never lies before oy, so the division counts whole squares: at scale 3, offsets 0
            // to 2 take the first source row and 3 to 5 the second.
            const int sy = s.Top + static_cast<int>((dy - oy) / scale);
            uint32_t* drow = FSurface->Row(static_cast<int>(dy));
            const uint32_t* srow = src.Row(sy);
            for (int64_t dx = x0; dx < x1; ++dx) {
                const int sx = s.Left + static_cast<int>((dx - ox) / scale);
                // The mask is indexed by position in the whole source, not relative to srcRect.
                if (mask &&
                    !mask[static_cast<size_t>(sy) * static_cast<size_t>(maskStride) + static_cast<size_t>(sx)])
                    continue;
                drow[dx] = srow[sx];
            }
        }
        return;
    }
    // A scale of 1 or less copies pixel for pixel, testing each row and column against the clip.
    const int64_t dx0 = int64_t{x} + FOrigin.x + (s.Left - srcRect.Left);
    const int64_t dy0 = int64_t{y} + FOrigin.y + (s.Top - srcRect.Top);
    for (int sy = s.Top; sy < s.Bottom; ++sy) {
        const int64_t dy = dy0 + (sy - s.Top);
        if (dy < FClip.Top || dy >= FClip.Bottom) continue;
        uint32_t* drow = FSurface->Row(static_cast<int>(dy));
        const uint32_t* srow = src.Row(sy);
        for (int sx = s.Left; sx < s.Right; ++sx) {
            const int64_t dx = dx0 + (sx - s.Left);
            if (dx < FClip.Left || dx >= FClip.Right) continue;
            if (mask && !mask[static_cast<size_t>(sy) * static_cast<size_t>(maskStride) + static_cast<size_t>(sx)])
                continue;
            drow[dx] = srow[sx];
        }
    }
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    canvas->Pen()->SetWidth(1);
    const TRect clip = canvas->ClipRect();
    // Outermost outline on the edge pixels; right and bottom at Right-1 and
    // Bottom-1. Each further outline one pixel in. Outlines that cannot
    // touch the clip are skipped in one step, so a huge width costs no more
    // than the visible outlines.
    for (int i = 0; i < width;) {
        TRect hit;
        if (rect.IsEmpty() || !IntersectRect(hit, rect, clip)) {
            // Nothing more can show, but rect must still end up shrunk by the full width, as
            // callers use what is left.
            InflateRect(rect, -(width - i), -(width - i));
            return;
        }
        // The smallest gap between the outline and the clip. Above zero, the clip lies wholly
        // inside the outline: for rect 0 to 100 and clip 10 to 90 it is 10, so ten outlines are
        // skipped and the next one falls on the clip's edge.
        const int64_t inside = std::min({int64_t{clip.Left} - rect.Left, int64_t{clip.Top} - rect.Top,
                                          int64_t{rect.Right} - clip.Right, int64_t{rect.Bottom} - clip.Bottom});
        if (inside > 0) {
            // Capped so that the skip never shrinks rect by more outlines than were asked for.
            const int step = static_cast<int>(std::min<int64_t>(inside, width - i));
            InflateRect(rect, -step, -step);
            i += step;
            continue;
        }
        const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
        // The top and left edges stop one pixel short, so the top-right and bottom-left corners
        // take bottomColor.
        canvas->FillSolidRect(Rect(l, t, r, t + 1), topColor);         // top edge
        canvas->FillSolidRect(Rect(l, t, l + 1, b), topColor);         // left edge
        canvas->FillSolidRect(Rect(r, t, r + 1, b + 1), bottomColor);  // right edge
        canvas->FillSolidRect(Rect(l, b, r, b + 1), bottomColor);      // bottom edge
        InflateRect(rect, -1, -1);
        ++i;
    }
}

}  // namespace panelkit
