#pragma once
#include <cstddef>
#include <string>

#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>
#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/Resources.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

/// A device-independent bitmap held as a 32-bit surface, with a canvas on it.
class PANELKIT_API TBitmap : public TObject {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    ///@{
    /// Largest bitmap accepted from data or by SetSize: 16384 on a side and
    /// 256 MiB of pixels.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 64LL * 1024 * 1024;
    ///@}

    ///@{
    /// The size in pixels.
    int Width() const { return FSurface.Width; }
    int Height() const { return FSurface.Height; }
    ///@}
    /// Keeps the overlapping part of the picture; new pixels are white.
    void SetSize(int w, int h);
    /// A canvas drawing on the bitmap.
    TCanvas* Canvas() { return &FCanvas; }
    ///@{
    /// The pixels.
    const Surface& Pixels() const { return FSurface; }
    Surface& Pixels() { return FSurface; }
    ///@}

    /// Reads a bitmap resource: a DIB without file header (BITMAPINFOHEADER,
    /// palette, pixels). Throws EResNotFound for a missing resource and
    /// EInvalidGraphic for malformed data.
    void LoadFromResourceName(HINSTANCE instance, const std::string& name);
    /// Reads a DIB (info header first) or a whole .bmp file (with "BM").
    void LoadFromMemory(const unsigned char* data, std::size_t size);

private:
    void Reattach();

    Surface FSurface;
    TCanvas FCanvas;
};

}  // namespace panelkit
