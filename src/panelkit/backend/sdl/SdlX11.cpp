// Apart from SdlBackend.cpp: the X11 headers behind SDL_syswm.h define
// macros (None, Bool, Status, ...) that clash with names used there.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace panelkit {

// Connects SDL windows to Xlib for code that must not see X11 types: displays cross its interface
// as void pointers and are cast back inside. One group of functions finds the display behind a
// window, its connection's descriptor and its count of queued events. The other reads two desktop
// settings, the font DPI and the theme name. Those queries borrow the display they are given and
// leave it open; given null, they open a connection of their own and close it before returning.
void* SdlX11Display(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to learn the layout the caller was compiled with, so
    // it must be filled in before the call.
    SDL_VERSION(&info.version);
    // SDL can be built with X11 support and still run on another driver such as Wayland, so the
    // subsystem is checked before the x11 member of the union is read.
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.display;
#else
    (void)window;
#endif
    return nullptr;
}

int SdlX11ConnectionFd(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return ConnectionNumber(static_cast<Display*>(display));
#else
    (void)display;
    return -1;
#endif
}

int SdlX11QueuedEvents(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Only what Xlib already holds: no system call.
    return XEventsQueued(static_cast<Display*>(display), QueuedAlready);
#else
    (void)display;
    return 0;
#endif
}

uint16_t SdlX11KeyCode(void* display, uint32_t keysym) {
#if defined(SDL_VIDEO_DRIVER_X11)
    return XKeysymToKeycode(static_cast<Display*>(display), keysym);
#else
    (void)display, (void)keysym;
    return 0;
#endif
}

namespace {

// "Xft.dpi" from the resource string the desktop publishes on the root
// window; 0 when it is not there or not a number.
int XftDpi(Display* display) {
    // Xlib owns this string and took it when the connection opened: it must not be freed, and a
    // long-lived display does not see a later change.
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0;
    for (const char* line = resources; *line;) {
        const char* end = std::strchr(line, '\n');
        const size_t len = end ? static_cast<size_t>(end - line) : std::strlen(line);
        constexpr const char kKey[] = "Xft.dpi:";
        // sizeof counts the terminating zero, so the key length is 8, and the strict comparison
        // asks for at least one character after the colon.
        if (len > sizeof kKey - 1 && std::strncmp(line, kKey, sizeof kKey - 1) == 0) {
            char* stop = nullptr;
            const double v = std::strtod(line + sizeof kKey - 1, &stop);
            // The first matching line decides: 143.6 gives 144, while 10 is out of range and gives
            // 0 without looking at later lines.
            if (stop != line + sizeof kKey - 1 && std::isfinite(v) && v >= 24 && v <= 960)
                return static_cast<int>(std::lround(v));
            return 0;
        }
        if (!end) break;
        line = end + 1;
    }
    return 0;
}

}  // namespace

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The bytes of the X settings the desktop's settings daemon owns (the
// _XSETTINGS_S<screen> selection); empty when nobody publishes them.
std::vector<unsigned char> XSettingsBytes(Display* display) {
    char selection[32];
    std::snprintf(selection, sizeof selection, "_XSETTINGS_S%d", DefaultScreen(display));
    const Atom sel = XInternAtom(display, selection, True);
    if (sel == 0) return {};
    const Window owner = XGetSelectionOwner(display, sel);
    if (owner == 0) return {};
    const Atom prop = XInternAtom(display, "_XSETTINGS_SETTINGS", True);
    if (prop == 0) return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, owner, prop, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success || !data)
        return {};
    std::vector<unsigned char> bytes(data, data + (format == 8 ? count : 0));
    XFree(data);
    return bytes;
}
// Before SDL's window gives us its connection, the questions asked of the
// desktop (its resolution, its colour scheme) share one connection of our
// own: each connection costs several round trips to the server, all before
// the first frame. It is closed once SDL's connection is known.
Display* gOwnDisplay = nullptr;
bool gOwnDisplayTried = false;

Display* OwnDisplay() {
    if (!gOwnDisplayTried) {
        gOwnDisplayTried = true;
        gOwnDisplay = XOpenDisplay(nullptr);
    }
    return gOwnDisplay;
}
#endif

}  // namespace

void SdlX11CloseOwnDisplay() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gOwnDisplay) XCloseDisplay(gOwnDisplay);
    gOwnDisplay = nullptr;
    gOwnDisplayTried = false;
#endif
}

std::vector<unsigned char> SdlX11Settings(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display) return XSettingsBytes(static_cast<Display*>(display));
    Display* own = OwnDisplay();
    return own ? XSettingsBytes(own) : std::vector<unsigned char>{};
#else
    (void)display;
    return {};
#endif
}

int SdlX11LogicalDpi(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display) return XftDpi(static_cast<Display*>(display));
    Display* own = OwnDisplay();
    return own ? XftDpi(own) : 0;
#else
    (void)display;
    return 0;
#endif
}

}  // namespace panelkit
