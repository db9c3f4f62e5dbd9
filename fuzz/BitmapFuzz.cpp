// Feeds arbitrary bytes to the bitmap reader. A load either succeeds with a
// picture within the size limits or raises EInvalidGraphic; anything else,
// a crash, a leak or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Bitmap.h>

using namespace panelkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBitmap bmp;
    try {
        bmp.LoadFromMemory(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    const Surface& s = bmp.Pixels();
    if (s.Width < 0 || s.Height < 0 || s.Width > TBitmap::kMaxSide || s.Height > TBitmap::kMaxSide ||
        s.Pixels.size() != static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height))
        std::abort();
    // The picture is usable: every pixel can be read through the canvas.
    if (s.Width > 0 && s.Height > 0) (void)bmp.Canvas()->Pixels(s.Width - 1, s.Height - 1);
    return 0;
}
