#pragma once
#include <string>
#include <string_view>

#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/Font.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

/// How a brush fills: solid, or not at all.
enum TBrushStyle : uint8_t { bsSolid, bsClear };

/// What FillRect fills with.
class PANELKIT_API TBrush {
public:
    ///@{
    /// The fill colour; setting it makes the style solid.
    TColor Color() const { return FColor; }
    void SetColor(TColor c) {
        FColor = c;
        FStyle = bsSolid;
    }
    ///@}
    ///@{
    /// Solid, or clear (FillRect draws nothing).
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle s) { FStyle = s; }
    ///@}

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

/// What LineTo draws with.
class PANELKIT_API TPen {
public:
    ///@{
    /// The line colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor c) { FColor = c; }
    ///@}
    ///@{
    /// The line width in pixels, 1 at least.
    int Width() const { return FWidth; }
    void SetWidth(int w) { FWidth = w < 1 ? 1 : w; }
    ///@}

private:
    TColor FColor = clBlack;
    int FWidth = 1;
};

class TCanvas;
/// What DrawTextA takes: a canvas, under the OS call's name.
using HDC = TCanvas*;

/// A view onto a surface: drawing coordinates are the owner's client
/// coordinates; Origin maps them onto the surface, and nothing outside the
/// clip (in surface coordinates) is touched. A canvas with no surface draws
/// nothing but still measures text.
class PANELKIT_API TCanvas {
public:
    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    ///@{
    /// Points the canvas at a surface, with the origin of its coordinates and a clip, both in surface
    /// coordinates; Detach leaves it drawing nothing.
    void Attach(Surface* surface, TPoint origin, const TRect& clip);
    void Detach();
    ///@}
    ///@{
    /// The surface drawn on (null when detached), and where the canvas's (0, 0) lies on it.
    Surface* Target() const { return FSurface; }
    TPoint Origin() const { return FOrigin; }
    ///@}
    /// The clip in the canvas's own coordinates.
    TRect ClipRect() const;
    ///@{
    /// Shrinks the clip to r (canvas coordinates); returns the previous clip
    /// (surface coordinates) for RestoreClip.
    TRect IntersectClip(const TRect& r);
    void RestoreClip(const TRect& surfaceClip) { FClip = surfaceClip; }
    ///@}

    ///@{
    /// The brush, pen and font the drawing calls use.
    TBrush* Brush() { return &FBrush; }
    TPen* Pen() { return &FPen; }
    TFont* Font() { return &FFont; }
    ///@}
    /// The canvas as DrawTextA takes it.
    HDC Handle() { return this; }

    /// Fills r with the brush (nothing with a clear brush).
    void FillRect(const TRect& r);
    /// Solid rectangle in an explicit colour, ignoring the brush.
    void FillSolidRect(const TRect& r, TColor c);
    /// Moves the pen's position without drawing; LineTo draws from there.
    void MoveTo(int x, int y) { FPenPos = Point(x, y); }
    /// Horizontal and vertical lines only, which is all the platform needs.
    void LineTo(int x, int y);
    ///@{
    /// One pixel, read or set; outside the surface or the clip a read gives clNone and a write does nothing.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor c);
    ///@}

    ///@{
    /// The text's size in the canvas's font. The height of a line of the
    /// text is the font's cell, or more where a fallback face drawing part
    /// of it is taller.
    int TextHeight(std::string_view text);
    int TextWidth(std::string_view text);
    ///@}
    /// Draws one line of text in the font's colour with the top of the font's own cell at y, nothing behind it.
    void TextOut(int x, int y, std::string_view text);
    /// Text clipped to r (canvas coordinates).
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    /// The same, cut with an ellipsis at r's right edge when format has
    /// DT_END_ELLIPSIS (or DT_PATH_ELLIPSIS, DT_WORD_ELLIPSIS) and the text
    /// does not fit; '&' is drawn as it is.
    void TextRect(const TRect& r, int x, int y, std::string_view text, unsigned format);

    /// Copies a surface region (or, with a mask, only the pixels whose mask
    /// byte is non-zero) with its top-left corner at (x, y), each source pixel
    /// as a scale x scale square: whole factors only, so nothing blurs.
    void Draw(int x, int y, const Surface& src, const TRect& srcRect, const uint8_t* mask = nullptr,
              int maskStride = 0, int scale = 1);

private:
    Surface* FSurface = nullptr;
    TPoint FOrigin;
    TRect FClip;
    TPoint FPenPos;
    TBrush FBrush;
    TPen FPen;
    TFont FFont;
};

/// Draws `width` nested one-pixel outlines inside rect, top and left edges in
/// topColor, bottom and right in bottomColor, then shrinks rect by width.
PANELKIT_API void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

///@{
/// The format flags of DrawTextA: horizontal and vertical placement, word wrapping or a single line, no
/// clipping, measuring instead of drawing (DT_CALCRECT), and '&' taken literally (DT_NOPREFIX).
/// Text drawing with the OS call's name and flags.
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;
///@}
/// A line wider than the rectangle ends in "…" after the last whole character
/// that fits with it.
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
/// The same, but "…" takes the place of the middle of a path, before its last
/// part ("/usr/sh…/file.txt"); where that part does not fit, as DT_END_ELLIPSIS.
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
/// The same, but the cut falls after the last whole word that fits (words end
/// at spaces); where not even the first fits, as DT_END_ELLIPSIS.
constexpr unsigned DT_WORD_ELLIPSIS = 0x00040000;
/// Every paragraph reads right to left, whatever its first strong letter.
/// Alignment keeps its sides: DT_LEFT is still the left.
constexpr unsigned DT_RTLREADING = 0x00020000;
/// '&' prefixes are taken as with prefixes on, but no underline is drawn.
constexpr unsigned DT_HIDEPREFIX = 0x00100000;

/// Draws UTF-8 text into rect with the canvas's font and font colour, background
/// left as it is when the brush is clear (filled with the brush otherwise).
/// length -1 means up to the terminating zero. Returns the height of the text.
///
/// Each paragraph takes its direction from its first strong letter (or
/// DT_RTLREADING), and so does every line it wraps into. With DT_WORDBREAK a
/// right-to-left paragraph starts at its own side: DT_LEFT, the default,
/// aligns it right unless DT_RTLREADING is given. Lines break where the
/// Unicode line breaking rules allow (spaces, after hyphens and slashes,
/// between ideographs and between Thai words); a word wider than the line
/// breaks between characters. A line is as tall as the tallest face that
/// draws it, fallback faces included. The ellipsis keeps whole clusters and
/// stands on the paragraph's end side.
PANELKIT_API int DrawTextA(HDC dc, const char* text, int length, TRect* rect, unsigned format);

}  // namespace panelkit
