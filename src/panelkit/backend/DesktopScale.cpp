#include <panelkit/backend/internal/DesktopScale.h>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace panelkit {

namespace {

constexpr int kBaseDpi = 96;

// The resolution a scale factor stands for, or 0 when text is not a factor
// within what displays have.
int FactorDpi(const char* text, bool wholeOnly) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    errno = 0;
    const double f = std::strtod(text, &end);
    if (errno || *end || !std::isfinite(f) || f < 0.25 || f > 12.5) return 0;
    if (wholeOnly && f != std::floor(f)) return 0;
    return static_cast<int>(std::lround(f * kBaseDpi));
}

}  // namespace

int WholePixelScale(double ratio) {
    if (!std::isfinite(ratio) || ratio <= 1) return 1;
    // Compositors scale by at most a few times; beyond that the ratio is
    // noise, as is the twentieth above a whole number.
    constexpr double kLargest = 12;
    return static_cast<int>(std::ceil(std::min(ratio, kLargest) - 0.05));
}

int DesktopDpi(const TDesktopScaleSources& s, std::string* warning) {
    if (s.Override && *s.Override) {
        if (const int dpi = FactorDpi(s.Override, false)) return dpi;
        if (warning)
            *warning = std::string("PANELKIT_SCALE=") + s.Override + " is not a factor from 0.25 to 12.5; ignored";
    }
    if (s.X11) return s.XftDpi > 0 ? s.XftDpi : kBaseDpi;
    // A ratio of 1 may only mean that the driver cannot tell; the toolkits'
    // variables then still have their say.
    if (s.PixelRatio > 1 && s.PixelRatio <= 12.5) return WholePixelScale(s.PixelRatio) * kBaseDpi;
    if (const int dpi = FactorDpi(s.GdkScale, true)) return dpi;
    if (const int dpi = FactorDpi(s.QtScaleFactor, false)) return dpi;
    return kBaseDpi;
}

}  // namespace panelkit
