#pragma once
#include <cstdint>
#include <vector>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A 32-bit pixel buffer (0xAARRGGBB, alpha 0xFF) that windows, bitmaps and
/// image lists draw into. The backends present it as it is.
struct PANELKIT_API Surface {
    ///@{
    /// The size, and the pixels row by row, top first.
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    ///@}

    /// Strong guarantee: should the pixels not fit in memory, the surface
    /// keeps its old size and pixels and std::bad_alloc goes to the caller.
    void Resize(int w, int h, uint32_t fill = 0xFF000000u) {
        const int nw = w < 0 ? 0 : w;
        const int nh = h < 0 ? 0 : h;
        const size_t n = static_cast<size_t>(nw) * static_cast<size_t>(nh);
        if (n > Pixels.capacity()) {
            std::vector<uint32_t> grown(n, fill);
            Pixels.swap(grown);
        } else {
            Pixels.assign(n, fill);
        }
        Width = nw;
        Height = nh;
    }
    ///@{
    /// The first pixel of row y.
    uint32_t* Row(int y) { return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width); }
    const uint32_t* Row(int y) const {
    ///@}
        return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width);
    }
    /// The pixel at (x, y), which must be inside.
    uint32_t At(int x, int y) const { return Row(y)[x]; }
    /// True when (x, y) is inside the surface.
    bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};

}  // namespace panelkit
