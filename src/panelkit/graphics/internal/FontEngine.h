#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/core/Types.h>
#include <panelkit/graphics/Font.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

// How glyphs become pixels.
struct TextRendering {
    enum Mode : uint8_t { Mono, Grey, SubpixelRgb, SubpixelBgr };
    enum Hinting : uint8_t { HintNone, HintSlight, HintMedium, HintFull };
    Mode Pixels = Grey;
    Hinting Hint = HintSlight;
    bool operator==(const TextRendering&) const = default;
};

// One user-perceived character (or ligature, or syllable) of shaped text:
// the bytes [Begin, End) of the UTF-8 it came from and the pixels [Left,
// Right) its glyphs advance over, from the start of the text.
struct TextCluster {
    uint32_t Begin = 0;
    uint32_t End = 0;
    int Left = 0;
    int Right = 0;
    bool RightToLeft = false;
    bool Missing = false;          // no installed face has a glyph for it
    const char* Family = nullptr;  // the face it is drawn from
};

// Shaped text: width and clusters in the order of the bytes.
struct TextLayout {
    int Width = 0;
    bool RightToLeft = false;  // the direction of the paragraph, from its first strong letter
    // Pixels above and below the baseline that the faces drawing the text
    // need: the main face's, or more where a fallback face is taller.
    int Ascent = 0;
    int Descent = 0;
    std::vector<TextCluster> Clusters;
};

// The direction a text is laid out in: from its first strong letter, or given.
enum class TextDirection : uint8_t { Auto, LeftToRight, RightToLeft };

// The direction of a paragraph by its first strong letter (isolated runs
// skipped), and that letter's byte offset; Auto and npos when it has none.
TextDirection FirstStrongDirection(std::string_view text, size_t& at);

// A resolved, rendered font face at one pixel size and style. Faces live in
// a process-wide cache and are never freed while the program runs, so
// pointers to them stay valid. Text is UTF-8; invalid bytes show as U+FFFD.
class FontFace {
public:
    virtual ~FontFace() = default;

    // Pixels above and below the baseline; Ascent() + Descent() is the text
    // height of a line, what TCanvas::TextHeight returns.
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;
    int LineHeight() const { return Ascent() + Descent(); }

    // Advance width of the shaped text in pixels: exactly what DrawText covers.
    int TextWidth(std::string_view text, TextDirection dir = TextDirection::Auto) const {
        return Layout(text, dir).Width;
    }

    // The shaped text. The reference stays valid until the next call that
    // shapes text on any face.
    virtual const TextLayout& Layout(std::string_view text, TextDirection dir) const = 0;
    const TextLayout& Layout(std::string_view text) const { return Layout(text, TextDirection::Auto); }

    // Draws text with the top of its line box at (x, y) in surface
    // coordinates, touching only pixels inside clip (which must lie inside the
    // surface). Glyph coverage is blended over what is there; colour glyphs
    // (emoji) are drawn in their own colours.
    virtual void DrawText(Surface& dst, const TRect& clip, int x, int y, std::string_view text, uint32_t argb,
                          TextDirection dir) const = 0;
    void DrawText(Surface& dst, const TRect& clip, int x, int y, std::string_view text, uint32_t argb) const {
        DrawText(dst, clip, x, y, text, argb, TextDirection::Auto);
    }

    // Underline of the pixel span [x0, x1) of a line drawn at y, in the
    // face's underline position and thickness.
    virtual void DrawUnderline(Surface& dst, const TRect& clip, int x0, int x1, int y,
                               uint32_t argb) const = 0;

    virtual TextRendering Rendering() const = 0;

    // The file and family the logical name resolved to, for diagnostics.
    virtual std::string Describe() const = 0;
};

// Resolves a logical font (name through a small substitute table, then
// fontconfig) to a face. Throws Exception when no font at all can be found.
// fqDesktop takes anti-aliasing, hinting and subpixel order from the
// desktop's font configuration for the matched face.
const FontFace& ResolveFontFace(const std::string& name, int height, TFontStyles style, int pixelsPerInch,
                                TFontQuality quality = fqDesktop);

}  // namespace panelkit
