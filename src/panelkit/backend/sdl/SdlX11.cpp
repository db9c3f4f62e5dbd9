// Apart from SdlBackend.cpp: the X11 headers behind SDL_syswm.h define
// macros (None, Bool, Status, ...) that clash with names used there.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cmath>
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
// "Net/ThemeName" from the X settings the desktop's settings daemon owns
// (the _XSETTINGS_S0 selection); empty when nobody publishes it.
std::string XSettingsThemeName(Display* display) {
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
    // The length is in 32-bit units, so this asks for at most 262144 bytes.
    if (XGetWindowProperty(display, owner, prop, 0, 1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success || !data)
        return {};
    // With a copy, Xlib's buffer is freed in one place and the returns below need no cleanup. A
    // format other than 8 leaves it empty, so the entry count reads as 0.
    const std::vector<unsigned char> bytes(data, data + (format == 8 ? count : 0));
    XFree(data);
    const bool big = !bytes.empty() && bytes[0] == 'B';
    auto u32 = [&](size_t at) -> uint32_t {
        if (at + 4 > bytes.size()) return 0;
        const uint32_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
        return big ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3 : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    };
    auto u16 = [&](size_t at) -> uint32_t {
        if (at + 2 > bytes.size()) return 0;
        return big ? (uint32_t{bytes[at]} << 8) | bytes[at + 1] : bytes[at] | (uint32_t{bytes[at + 1]} << 8);
    };
    auto pad4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const uint32_t n = u32(8);
    size_t at = 12;
    for (uint32_t i = 0; i < n && at + 4 <= bytes.size(); ++i) {
        const unsigned kind = bytes[at];
        const size_t nameLen = u16(at + 2);
        const size_t nameAt = at + 4;
        if (nameAt + nameLen > bytes.size()) break;
        const std::string name(bytes.begin() + static_cast<long>(nameAt), bytes.begin() + static_cast<long>(nameAt + nameLen));
        // "Net/ThemeName" has 13 characters, padded to 16: in a record at 12 the name starts at 16
        // and the value at 36.
        at = nameAt + pad4(nameLen) + 4;  // the name, then its last-change serial
        if (kind == 0) {
            at += 4;
        } else if (kind == 1) {
            const size_t len = u32(at);
            if (at + 4 + len > bytes.size()) break;
            if (name == "Net/ThemeName")
                return std::string(bytes.begin() + static_cast<long>(at + 4), bytes.begin() + static_cast<long>(at + 4 + len));
            at += 4 + pad4(len);
        } else if (kind == 2) {
            at += 8;
        } else {
            // The size of an unknown kind is unknown, so the next record cannot be found.
            break;
        }
    }
    return {};
}
#endif

}  // namespace

std::string SdlX11ThemeName(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display) return XSettingsThemeName(static_cast<Display*>(display));
    Display* own = XOpenDisplay(nullptr);
    if (!own) return {};
    std::string name = XSettingsThemeName(own);
    XCloseDisplay(own);
    return name;
#else
    (void)display;
    return {};
#endif
}

int SdlX11LogicalDpi(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (display) return XftDpi(static_cast<Display*>(display));
    // No window yet: ask on a connection of our own.
    Display* own = XOpenDisplay(nullptr);
    if (!own) return 0;
    const int dpi = XftDpi(own);
    XCloseDisplay(own);
    return dpi;
#else
    (void)display;
    return 0;
#endif
}

}  // namespace panelkit
