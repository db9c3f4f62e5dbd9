#pragma once
#include <string>

namespace panelkit {

// What a desktop says about the resolution programs should draw at; each
// source is left empty (null or 0) when it says nothing.
struct TDesktopScaleSources {
    const char* Override = nullptr;       // PANELKIT_SCALE: a factor such as 2 or 1.5
    bool X11 = false;                     // the display is an X server
    int XftDpi = 0;                       // X11: the Xft.dpi resource
    double PixelRatio = 0;                // pixels per window unit of a high-resolution window
    const char* GdkScale = nullptr;       // GDK_SCALE: a whole factor
    const char* QtScaleFactor = nullptr;  // QT_SCALE_FACTOR: a factor
};

// The whole number of pixels per window unit that a window is drawn with
// for a compositor's scale (its pixel ratio): the nearest whole factor not
// smaller, since a fractional one would either blur the window (drawn
// smaller and enlarged) or break its one-pixel lines; at least 1. A ratio a
// hair above a whole number, from sizes rounded to whole pixels, counts as
// that number.
int WholePixelScale(double ratio);

// The logical resolution in pixels per inch, from the first source that
// answers: the override; on X11 the Xft.dpi resource (else 96); elsewhere a
// pixel ratio above 1 (as a whole factor), then GDK_SCALE, then
// QT_SCALE_FACTOR; else 96. A
// factor counts from 0.25 to 12.5 (24 to 1200 dpi). An override that is not
// such a factor is ignored, and warning (if given) says so.
int DesktopDpi(const TDesktopScaleSources& sources, std::string* warning = nullptr);

}  // namespace panelkit
