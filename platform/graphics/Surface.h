#pragma once
#include <cstdint>
#include <vector>

namespace panelkit {

// A 32-bit pixel buffer (0xAARRGGBB, alpha 0xFF) that windows, bitmaps and
// image lists draw into. The backends present it as it is.
struct Surface {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;

    void Resize(int w, int h, uint32_t fill = 0xFF000000u) {
        Width = w < 0 ? 0 : w;
        Height = h < 0 ? 0 : h;
        Pixels.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), fill);
    }
    uint32_t* Row(int y) { return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width); }
    const uint32_t* Row(int y) const {
        return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width);
    }
    uint32_t At(int x, int y) const { return Row(y)[x]; }
    bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};

}  // namespace panelkit
