#pragma once
#include <algorithm>
#include <cstdint>

#include <panelkit/core/Export.h>
#include <panelkit/core/Wrap.h>

namespace panelkit {

// Plain geometry records. Right and Bottom are exclusive, as the components'
// arithmetic expects; their sums wrap (Wrap.h).

/// A point, in whatever coordinates the context says (client, window or screen).
struct PANELKIT_API TPoint {
    int32_t x = 0;  ///< across, growing to the right
    int32_t y = 0;  ///< down, growing downwards
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// A rectangle; Right and Bottom are exclusive, as the components' arithmetic expects, and their sums wrap
/// (Wrap.h).
struct PANELKIT_API TRect {
    ///@{
    /// The sides: Left and Top inside, Right and Bottom just outside.
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    ///@}

    ///@{
    /// The size, Right - Left and Bottom - Top.
    int32_t Width() const { return WrapSub(Right, Left); }
    int32_t Height() const { return WrapSub(Bottom, Top); }
    ///@}
    /// True when the rectangle holds no pixel.
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    /// True when the pixel at p lies inside.
    bool Contains(TPoint p) const { return p.x >= Left && p.x < Right && p.y >= Top && p.y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

/// v * m / d rounded to the nearest, halves away from zero, computed in 64
/// bits and saturated; d must not be 0.
inline int32_t MulDiv(int32_t v, int32_t m, int32_t d) {
    const int64_t p = int64_t{v} * m;
    int64_t q = p / d;
    const int64_t r = p % d;
    if (2 * (r < 0 ? -r : r) >= (d < 0 ? -int64_t{d} : int64_t{d})) q += (p < 0) != (d < 0) ? -1 : 1;
    return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

/// A TPoint.
inline TPoint Point(int32_t x, int32_t y) { return TPoint{x, y}; }
/// A TRect from its sides.
inline TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
/// A TRect from its top-left corner and size.
inline TRect Bounds(int32_t l, int32_t t, int32_t w, int32_t h) { return TRect{l, t, WrapAdd(l, w), WrapAdd(t, h)}; }

/// Returns false (and an empty dst) when the rectangles do not overlap.
inline bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
    dst = TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom)};
    if (dst.IsEmpty()) {
        dst = TRect{};
        return false;
    }
    return true;
}

/// The smallest rectangle holding both; an empty one adds nothing.
inline TRect UnionRect(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

/// Plain 32-bit wrap-around arithmetic, like the OS call it stands in for.
inline bool InflateRect(TRect& r, int32_t dx, int32_t dy) {
    r.Left = WrapSub(r.Left, dx);
    r.Top = WrapSub(r.Top, dy);
    r.Right = WrapAdd(r.Right, dx);
    r.Bottom = WrapAdd(r.Bottom, dy);
    return true;
}

/// Moves r by (dx, dy), wrapping as InflateRect does.
inline void OffsetRect(TRect& r, int32_t dx, int32_t dy) {
    r.Left = WrapAdd(r.Left, dx);
    r.Right = WrapAdd(r.Right, dx);
    r.Top = WrapAdd(r.Top, dy);
    r.Bottom = WrapAdd(r.Bottom, dy);
}

/// Mouse buttons and shift state.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

/// The modifier keys and mouse buttons held, as ss... flags.
using TShiftState = uint8_t;
enum : TShiftState {
    ///@{
    /// A Shift, Alt or Ctrl key, or the left, right or middle button, is held.
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ///@}
    /// A button went down as the second (or later) click of a multiple click.
    ssDouble = 1 << 6,
};

/// A mouse cursor shape; the desktop draws it.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;  ///< the control's parent's, in the end the arrow
constexpr TCursor crNone = -1;  ///< no cursor shown
///@{
/// The shapes: arrow, text beam, the four resize arrows (by the directions they point), hourglass, four-way
/// move, pointing hand.
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHandPoint = -21;
///@}

/// Where text sits between a control's sides.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
/// Which side of an image button's caption its glyph sits on.
enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
/// Which side of its parent a control sticks to (TControl::Align); see \ref layout.
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
/// Reading order and mirroring: bdRightToLeft reads right to left and mirrors
/// alignment, Align, anchors and the sides of a control's parts;
/// bdRightToLeftNoAlign reads right to left and puts scroll bars on the left
/// but keeps alignment; bdRightToLeftReadingOnly only reads right to left.
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

/// The sides of its parent a control keeps its distance to (TControl::Anchors), as ak... flags; see \ref
/// layout.
using TAnchors = uint8_t;
enum : TAnchors { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

}  // namespace panelkit
