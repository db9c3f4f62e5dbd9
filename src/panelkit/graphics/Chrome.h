#pragma once
#include <cstdint>
#include <string_view>

#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>
#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/Color.h>

namespace panelkit {

// The drawing that frames controls (bevels, borders, focus outlines, arrows)
// shared by every control that draws it, with its line width in whole pixels.

/// A bevel: none, sunk, raised, or a gap of the face colour.
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

/// How many pixels a one-pixel line of chrome takes at a resolution: 1 up to
/// 144 dpi, 2 up to 240, and so on. A half rounds down, because at 144 dpi a
/// layout grows by only 1.5 and lines or glyphs doubled there would take more
/// room than the layout gave them (a 14-pixel glyph doubled outgrows a
/// caption bar of 18 pixels grown to 27).
PANELKIT_API int ChromeScaleFor(int pixelsPerInch);

/// width lines of chrome at a scale, saturating instead of overflowing, so
/// that a huge stored border width still draws as a huge one.
PANELKIT_API int ScaledChrome(int width, int scale);

/// The colours of a bevel, top and left edge first: a lowered one is shadowed
/// above and lit below, any other the other way round.
PANELKIT_API void BevelColors(TBevelCut cut, TColor& topLeft, TColor& bottomRight);

/// The horizontal text-format flag (DT_LEFT, DT_RIGHT, DT_CENTER) for an
/// alignment; the flag values do not follow the order of TAlignment.
PANELKIT_API unsigned AlignmentFlags(TAlignment alignment);

/// Disabled text looks embossed: one pass in `light` offset by `offset` pixels
/// down and right, then one in `shadow` in place. pass(rect, colour) draws
/// one pass, so that a control can route it through its own text drawing.
template <class Pass>
void Emboss(const TRect& r, int offset, TColor light, TColor shadow, Pass&& pass) {
    TRect shade = r;
    OffsetRect(shade, offset, offset);
    pass(shade, light);
    pass(r, shadow);
}

/// Embossed disabled text drawn with DrawTextA and the canvas's font; the
/// font colour is left at shadow.
PANELKIT_API void DrawEmbossedText(TCanvas* canvas, std::string_view text, const TRect& r, unsigned flags, int offset,
                      TColor light = clBtnHighlight, TColor shadow = clBtnShadow);

/// The dotted focus outline: a band `width` pixels wide along r's border in
/// which every other run of `width` pixels is inverted, so that it shows on
/// any background and drawing it twice removes it.
PANELKIT_API void DrawFocusRect(TCanvas* canvas, const TRect& r, int width = 1);

}  // namespace panelkit
