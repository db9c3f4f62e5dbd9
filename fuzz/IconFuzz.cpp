// Feeds arbitrary bytes to the icon reader. A read either gives a picture
// within the icon size limits whose pixel count matches its sides, or
// raises EInvalidGraphic; anything else, a crash, a leak or a sanitizer
// report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Icon.h>

using namespace panelkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Surface s;
    try {
        s = ReadIcon(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    if (s.Width < 1 || s.Height < 1 || s.Width > 256 || s.Height > 256 ||
        s.Pixels.size() != static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height))
        std::abort();
    // Every pixel can be read.
    uint32_t all = 0;
    for (uint32_t p : s.Pixels) all |= p;
    (void)all;
    return 0;
}
