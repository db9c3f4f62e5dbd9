#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <panelkit/core/Types.h>
#include <panelkit/graphics/Font.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

// A resolved, rendered font face at one pixel size and style. Faces live in
// a process-wide cache and are never freed while the program runs, so
// pointers to them stay valid.
class FontFace {
public:
    virtual ~FontFace() = default;

    // Pixels above and below the baseline; Ascent() + Descent() is the text
    // height of a line, what TCanvas::TextHeight returns.
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;
    int LineHeight() const { return Ascent() + Descent(); }

    // Advance width of the text in pixels (bytes are Latin-1 / Windows-1252).
    virtual int TextWidth(std::string_view text) const = 0;

    // Draws text with the top of its line box at (x, y) in surface
    // coordinates, touching only pixels inside clip (which must lie inside the
    // surface). Glyph coverage is blended over what is there.
    virtual void DrawText(Surface& dst, const TRect& clip, int x, int y, std::string_view text,
                          uint32_t argb) const = 0;

    // Underline of the pixel span [x0, x1) of a line drawn at y, in the
    // face's underline position and thickness.
    virtual void DrawUnderline(Surface& dst, const TRect& clip, int x0, int x1, int y,
                               uint32_t argb) const = 0;

    // The file and family the logical name resolved to, for diagnostics.
    virtual std::string Describe() const = 0;
};

// Resolves a logical font (name through a small substitute table, then
// fontconfig) to a face. Throws Exception when no font at all can be found.
const FontFace& ResolveFontFace(const std::string& name, int height, TFontStyles style,
                                int pixelsPerInch);

}  // namespace panelkit
