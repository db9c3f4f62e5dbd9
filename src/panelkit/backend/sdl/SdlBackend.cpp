// Index of this file; each section begins with a line "// [SECTION] <name>":
//   Keys, buttons, cursors and other small helpers
//   What the backend's other files provide
//   Starting and stopping SDL
//   Windows: creating, showing, sizing and placing them
//   Presenting the pixels
//   Window icon and size limits
//   Cursors and the mouse
//   The clock; reading and translating events
//   Text input and the clipboard
//   Waiting for events, on the X connection or in SDL
//   Message boxes
//   The desktop's resolution, colour scheme and timing
//   Making the backend

#include <panelkit/backend/internal/SdlBackend.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <iostream>
#include <new>
#include <thread>
#include <optional>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#include <vector>

#include <panelkit/backend/internal/DesktopScale.h>
#include <panelkit/core/CaseFold.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Messages.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

namespace {

// [SECTION] Keys, buttons, cursors and other small helpers

TShiftState ShiftFromMods(unsigned mods) {
    TShiftState s = 0;
    if (mods & KMOD_SHIFT) s |= ssShift;
    if (mods & KMOD_ALT) s |= ssAlt;
    if (mods & KMOD_CTRL) s |= ssCtrl;
    return s;
}

// Our virtual key codes for the keys the controls care about; 0 for the rest.
uint16_t VirtualKey(const SDL_Keysym& keysym) {
    const SDL_Keycode k = keysym.sym;
    // With NumLock off the keypad is the cursor block; with it on, its
    // digits come as text.
    if (!(keysym.mod & KMOD_NUM)) {
        switch (k) {
            case SDLK_KP_7: return VK_HOME;
            case SDLK_KP_8: return VK_UP;
            case SDLK_KP_9: return VK_PRIOR;
            case SDLK_KP_4: return VK_LEFT;
            case SDLK_KP_6: return VK_RIGHT;
            case SDLK_KP_1: return VK_END;
            case SDLK_KP_2: return VK_DOWN;
            case SDLK_KP_3: return VK_NEXT;
            case SDLK_KP_0: return VK_INSERT;
            case SDLK_KP_PERIOD: return VK_DELETE;
            default: break;
        }
    }
    switch (k) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        // Alt alone matters where mnemonics show only while it is held.
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        default: break;
    }
    // Function keys follow each other from F1; F4 is the one Alt+F4 needs.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<uint16_t>(VK_F4 - 3 + (k - SDLK_F1));
    // Letters and digits are their upper-case character codes.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint16_t>(k);
    // A layout without Latin letters (Cyrillic, Greek) gives the letter keys
    // other characters; Ctrl+C must still be Ctrl+C, so they go by position.
    if (k >= 0x80 && !(k & SDLK_SCANCODE_MASK) && keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z)
        return static_cast<uint16_t>('A' + (keysym.scancode - SDL_SCANCODE_A));
    return 0;
}

// The X key symbol of an SDL key, as assistive technology is told it (GDK's
// key values are X's key symbols); 0 for a key it has none for.
uint32_t XKeySym(const SDL_Keysym& keysym) {
    const SDL_Keycode k = keysym.sym;
    const bool numLock = (keysym.mod & KMOD_NUM) != 0;
    struct TPair {
        SDL_Keycode Sdl;
        uint32_t X;
    };
    // The keypad's digits and point mean numbers only with NumLock on.
    static constexpr TPair kKeypadOff[] = {
        {SDLK_KP_0, 0xFF9E}, {SDLK_KP_1, 0xFF9C}, {SDLK_KP_2, 0xFF99}, {SDLK_KP_3, 0xFF9B},
        {SDLK_KP_4, 0xFF96}, {SDLK_KP_5, 0xFF9D}, {SDLK_KP_6, 0xFF98}, {SDLK_KP_7, 0xFF95},
        {SDLK_KP_8, 0xFF97}, {SDLK_KP_9, 0xFF9A}, {SDLK_KP_PERIOD, 0xFF9F},
    };
    static constexpr TPair kSpecial[] = {
        {SDLK_BACKSPACE, 0xFF08}, {SDLK_TAB, 0xFF09},      {SDLK_RETURN, 0xFF0D},   {SDLK_ESCAPE, 0xFF1B},
        {SDLK_DELETE, 0xFFFF},    {SDLK_INSERT, 0xFF63},   {SDLK_HOME, 0xFF50},     {SDLK_END, 0xFF57},
        {SDLK_PAGEUP, 0xFF55},    {SDLK_PAGEDOWN, 0xFF56}, {SDLK_LEFT, 0xFF51},     {SDLK_UP, 0xFF52},
        {SDLK_RIGHT, 0xFF53},     {SDLK_DOWN, 0xFF54},     {SDLK_LSHIFT, 0xFFE1},   {SDLK_RSHIFT, 0xFFE2},
        {SDLK_LCTRL, 0xFFE3},     {SDLK_RCTRL, 0xFFE4},    {SDLK_CAPSLOCK, 0xFFE5}, {SDLK_LALT, 0xFFE9},
        {SDLK_RALT, 0xFFEA},      {SDLK_LGUI, 0xFFEB},     {SDLK_RGUI, 0xFFEC},     {SDLK_NUMLOCKCLEAR, 0xFF7F},
        {SDLK_SCROLLLOCK, 0xFF14}, {SDLK_PRINTSCREEN, 0xFF61}, {SDLK_PAUSE, 0xFF13}, {SDLK_APPLICATION, 0xFF67},
        {SDLK_KP_ENTER, 0xFF8D},  {SDLK_KP_DIVIDE, 0xFFAF}, {SDLK_KP_MULTIPLY, 0xFFAA}, {SDLK_KP_MINUS, 0xFFAD},
        {SDLK_KP_PLUS, 0xFFAB},   {SDLK_KP_0, 0xFFB0},     {SDLK_KP_1, 0xFFB1},     {SDLK_KP_2, 0xFFB2},
        {SDLK_KP_3, 0xFFB3},      {SDLK_KP_4, 0xFFB4},     {SDLK_KP_5, 0xFFB5},     {SDLK_KP_6, 0xFFB6},
        {SDLK_KP_7, 0xFFB7},      {SDLK_KP_8, 0xFFB8},     {SDLK_KP_9, 0xFFB9},     {SDLK_KP_PERIOD, 0xFFAE},
    };
    if (!numLock)
        for (const TPair& p : kKeypadOff)
            if (p.Sdl == k) return p.X;
    for (const TPair& p : kSpecial)
        if (p.Sdl == k) return p.X;
    if (k >= SDLK_F1 && k <= SDLK_F12) return 0xFFBE + static_cast<uint32_t>(k - SDLK_F1);
    if (k & SDLK_SCANCODE_MASK) return 0;
    // The rest are characters: Latin-1 ones are their own symbol, others
    // are the code point marked as Unicode. A letter is upper case when
    // Shift (or Caps Lock, but not both) is on, as X names it.
    uint32_t c = static_cast<uint32_t>(k);
    if (c < 0x20 || c == 0x7F) return 0;
    const bool upper = ((keysym.mod & KMOD_SHIFT) != 0) != ((keysym.mod & KMOD_CAPS) != 0);
    if (upper && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return c < 0x100 ? c : 0x01000000 | c;
}

// Whether text that came for a key pressed with Ctrl or Alt (mods, sym) is
// that shortcut's echo rather than typing: X11 types the key's own character
// for Alt+G and for Ctrl with a digit. Right Alt alone is AltGr on many
// layouts, and SDL cannot tell the two apart: its text counts as typed
// unless it is the key's own character (which is what plain Alt gives).
// KMOD_MODE (a Mode_switch key) chooses characters, too.
bool ShortcutText(int32_t sym, unsigned mods, std::string_view text) {
    if (!(mods & (KMOD_CTRL | KMOD_ALT))) return false;
    if (mods & KMOD_CTRL) return true;
    if (mods & KMOD_MODE) return false;
    if (mods & KMOD_LALT) return true;
    size_t pos = 0;
    char32_t cp = DecodeUtf8(text, pos);
    if (pos != text.size()) return false;
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    return static_cast<int32_t>(cp) == sym;
}

// The byte offset of the code point `chars` code points into text (its
// end at most).
int Utf8Offset(std::string_view text, int chars) {
    size_t pos = 0;
    for (int i = 0; i < chars && pos < text.size(); ++i) DecodeUtf8(text, pos);
    return static_cast<int>(pos);
}

// Text SDL handed over, which we must free; empty for none.
std::string TakeSdlText(char* text) {
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool MouseButton(uint8_t sdlButton, TMouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = mbLeft; return true;
        case SDL_BUTTON_RIGHT: out = mbRight; return true;
        case SDL_BUTTON_MIDDLE: out = mbMiddle; return true;
        default: return false;
    }
}

int SystemCursorId(TCursor c) {
    switch (c) {
        case crSizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
        case crSizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
        case crSizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case crSizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case crSizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
        case crHandPoint: return SDL_SYSTEM_CURSOR_HAND;
        case crIBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case crHourGlass: return SDL_SYSTEM_CURSOR_WAIT;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Descriptors a wait source may add to the display's.
constexpr int kMaxSourceFds = 16;

bool IsVirtualDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// The socket of the Wayland display a window is on, or -1. The client
// library is SDL's, already loaded: its one function is borrowed.
int WaylandConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display) return -1;
    void* lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return -1;
    using GetFd = int (*)(wl_display*);
    const auto getFd = reinterpret_cast<GetFd>(dlsym(lib, "wl_display_get_fd"));
    const int fd = getFd ? getFd(info.info.wl.display) : -1;
    dlclose(lib);
    return fd;
}

// Points that hold a length of pixels at a scale, rounded up.
int ToPoints(int pixels, int scale) { return scale > 1 ? (pixels + scale - 1) / scale : pixels; }

}  // namespace

// [SECTION] What the backend's other files provide

// SdlX11.cpp
void* SdlX11Display(SDL_Window* window);
int SdlX11ConnectionFd(void* display);
int SdlX11QueuedEvents(void* display);
int SdlX11LogicalDpi(void* display);
std::vector<unsigned char> SdlX11Settings(void* display);
void SdlX11CloseOwnDisplay();
uint16_t SdlX11KeyCode(void* display, uint32_t keysym);
// DesktopSettings.cpp
int PortalColorScheme();
bool DesktopAccessibilityEnabled();

// [SECTION] Starting and stopping SDL

SdlBackend::SdlBackend() : FEpoch(Clock::now()) {
    // The OpenGL presentation path costs several times the start-up time and
    // memory of the plain framebuffer one, for nothing we draw.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL would fall back to its off-screen driver without a display; we want
    // to say so instead. SDL_VIDEODRIVER in the environment still wins.
    const char* displayName = std::getenv("DISPLAY");
    const char* waylandName = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER")) {
        const bool x11 = displayName != nullptr;
        const bool wayland = waylandName != nullptr;
        // Asking a driver with nothing to connect to only adds noise on stderr.
        if (!x11 && !wayland) throw ENoDisplay("no display available: neither DISPLAY nor WAYLAND_DISPLAY is set");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    // The application decides what closing a window means.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A desktop window should stay under the compositor, not bypass it as a
    // game would.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // An input method's long compositions would otherwise be cut to SDL's
    // 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        // Name what was tried, so a wrong DISPLAY is seen at once.
        std::string tried;
        if (displayName) tried += "DISPLAY=" + std::string(displayName);
        if (waylandName) tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + waylandName;
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            tried += (tried.empty() ? "" : ", ") + std::string("SDL_VIDEODRIVER=") + driver;
        throw ENoDisplay("no display available: " + reason + (tried.empty() ? std::string() : " (tried " + tried + ")"));
    }
    FRealDisplay = !IsVirtualDriver(SDL_GetCurrentVideoDriver());
    // Wayland gives SDL no framebuffer of its own, and its texture stand-in
    // is sized in points, which an output's scale would enlarge.
    FPointWindows = DriverName() == "wayland";
    WatchFirstFrame();
    // SDL starts with text input on: off, keys do not feed the input method
    // and no text arrives until an edit with the focus asks for it.
    SDL_StopTextInput();
}

void SdlBackend::WaitOnX11(void* display) {
    if (!display) return;
    FX11Display = display;
    FX11Fd = SdlX11ConnectionFd(display);
    // SDL turns SIGINT and SIGTERM into a quit event when it next reads
    // events; they stay blocked except while waiting (see WaitOnConnection).
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quitSignals, &FRestoreSignals);
    FWaitSignals = FRestoreSignals;
    sigdelset(&FWaitSignals, SIGINT);
    sigdelset(&FWaitSignals, SIGTERM);
}

void SdlBackend::WatchFirstFrame() {
    // PANEL_FIRST_FRAME_FD names a pipe a start-up measurement reads: one
    // byte goes down it once the first frame is on its way to the screen.
    const char* v = std::getenv("PANEL_FIRST_FRAME_FD");
    if (!v || !*v) return;
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    if (*end != '\0' || fd < 3 || fd > 65535) return;
    FFirstFrameFd = static_cast<int>(fd);
}

SdlBackend::~SdlBackend() {
    SdlX11CloseOwnDisplay();
    if (FX11Display) pthread_sigmask(SIG_SETMASK, &FRestoreSignals, nullptr);
    for (auto& [id, w] : FWindows) {
        // The renderer takes its texture with it.
        if (w.Renderer) SDL_DestroyRenderer(w.Renderer);
        SDL_DestroyWindow(w.Handle);
    }
    FWindows.clear();
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
    FCursors.clear();
    SDL_Quit();
}

// [SECTION] Windows: creating, showing, sizing and placing them

SdlBackend::Window* SdlBackend::Find(WindowId w) {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? nullptr : &it->second;
}

SDL_Window* SdlBackend::NativeWindow(WindowId w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? nullptr : it->second.Handle;
}

std::string SdlBackend::DriverName() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

WindowId SdlBackend::CreateWindow(const WindowParams& in) {
    WindowParams params = in;
    const TPoint most = MaxClientSize();
    params.ClientWidth = std::clamp(params.ClientWidth, 0, most.x);
    params.ClientHeight = std::clamp(params.ClientHeight, 0, most.y);
    // The pixels come first, so that running out of memory leaves no window.
    Surface pixels;
    AllocateSurface(pixels, params.ClientWidth, params.ClientHeight);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (params.Resizable && !params.Popup) flags |= SDL_WINDOW_RESIZABLE;
    // On X11 a popup is an override-redirect window: no frame, never given
    // the keyboard by a window manager, above the others.
    if (params.Popup)
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP |
                 (FPointWindows ? 0 : SDL_WINDOW_POPUP_MENU);
    // Measured in points where the display does that; the buffer then has
    // the output's full resolution.
    const int scale = PixelScale();
    if (FPointWindows) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    // SDL wants at least one pixel; our surface keeps the size asked for.
    SDL_Window* handle = SDL_CreateWindow(
        ToValidUtf8(params.Title).c_str(), params.Left / scale, params.Top / scale,
        std::max(1, ToPoints(params.ClientWidth, scale)), std::max(1, ToPoints(params.ClientHeight, scale)), flags);
    if (!handle) throw EInvalidOperation(std::string("Cannot create window: ") + SDL_GetError());
    SDL_Renderer* renderer = nullptr;
    if (FPointWindows) {
        // Without vertical sync, so that presenting never waits for the
        // compositor's next frame.
        renderer = SDL_CreateRenderer(handle, -1, 0);
        if (!renderer) {
            const std::string reason = SDL_GetError();
            SDL_DestroyWindow(handle);
            throw EInvalidOperation("Cannot draw into a " + DriverName() + " window: " + reason +
                                    " (SDL presents there through OpenGL or OpenGL ES, such as Mesa's)");
        }
    }
    if (!FX11Display) {
        WaitOnX11(SdlX11Display(handle));
        SdlX11CloseOwnDisplay();
    }
    if (FPointWindows && FWaylandFd < 0) FWaylandFd = WaylandConnectionFd(handle);
    // Read now that the display is open: SDL counts clicks by it.
    DesktopInput();
    const WindowId id = SDL_GetWindowID(handle);
    Window& w = FWindows[id];
    w.Handle = handle;
    w.Pixels = std::move(pixels);
    w.Popup = params.Popup;
    w.Renderer = renderer;
    w.Scale = scale;
    return id;
}

void SdlBackend::DestroyWindow(WindowId w) {
    auto it = FWindows.find(w);
    if (it == FWindows.end()) return;
    if (FTextInputWindow == w) StopTextInput();
    if (it->second.Renderer) SDL_DestroyRenderer(it->second.Renderer);
    SDL_DestroyWindow(it->second.Handle);
    FWindows.erase(it);
}

void SdlBackend::ShowWindow(WindowId w, bool visible) {
    Window* win = Find(w);
    if (!win) return;
    if (visible) {
        SDL_Window* hadKeyboard = SDL_GetKeyboardFocus();
        SDL_ShowWindow(win->Handle);
        // Without a window manager nobody else gives a new window the
        // keyboard, and mouse capture follows the keyboard focus.
        if (!win->Popup) {
            SDL_RaiseWindow(win->Handle);
        } else if (hadKeyboard && hadKeyboard != win->Handle) {
            // A popup leaves the keyboard where it was. Without a window
            // manager SDL hands it to every window it maps, and once the
            // popup goes nobody would have it.
            SDL_SetWindowInputFocus(hadKeyboard);
        }
    } else {
        SDL_HideWindow(win->Handle);
    }
}

void SdlBackend::SetWindowTitle(WindowId w, const std::string& title) {
    if (Window* win = Find(w)) SDL_SetWindowTitle(win->Handle, ToValidUtf8(title).c_str());
}

Surface& SdlBackend::WindowSurface(WindowId w) {
    Window* win = Find(w);
    if (!win) throw EInvalidOperation("No such window");
    return win->Pixels;
}

void SdlBackend::ResizeWindow(WindowId w, int32_t width, int32_t height) {
    Window* win = Find(w);
    if (!win) return;
    const TPoint most = MaxClientSize();
    width = std::clamp(width, 0, most.x);
    height = std::clamp(height, 0, most.y);
    // Should the pixels not fit, the window keeps its size and surface.
    if (width != win->Pixels.Width || height != win->Pixels.Height) AllocateSurface(win->Pixels, width, height);
    SDL_SetWindowSize(win->Handle, std::max(1, ToPoints(width, win->Scale)), std::max(1, ToPoints(height, win->Scale)));
}

void SdlBackend::AllocateSurface(Surface& s, int32_t width, int32_t height) {
    const int64_t pixels = int64_t{std::max(0, width)} * std::max(0, height);
    try {
        if (pixels > FSurfaceLimit) throw std::bad_alloc();
        s.Resize(width, height);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("out of memory: cannot allocate the pixels of a " + std::to_string(width) + " x " +
                           std::to_string(height) + " window (" + std::to_string(pixels * 4) + " bytes)");
    }
}

TPoint SdlBackend::MaxClientSize() {
    // The area all displays cover together; without that knowledge, a limit
    // no real desktop reaches.
    if (FMaxClient.x > 0) return FMaxClient;
    const int displays = SDL_GetNumVideoDisplays();
    SDL_Rect all{0, 0, 0, 0};
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (all.w == 0)
            all = r;
        else
            SDL_UnionRect(&all, &r, &all);
    }
    const int scale = PixelScale();
    FMaxClient = all.w > 0 && all.h > 0 ? Point(all.w * scale, all.h * scale) : Point(16384, 16384);
    return FMaxClient;
}

TPoint SdlBackend::WindowPosition(WindowId w) {
    Window* win = Find(w);
    if (!win) return TPoint{};
    // On Wayland a client is never told where its window is: SDL gives the
    // origin of the output it went to (before that, where it was asked to be).
    int x = 0, y = 0;
    SDL_GetWindowPosition(win->Handle, &x, &y);
    return Point(x * win->Scale, y * win->Scale);
}

void SdlBackend::MoveWindow(WindowId w, TPoint screen) {
    if (Window* win = Find(w)) SDL_SetWindowPosition(win->Handle, screen.x / win->Scale, screen.y / win->Scale);
}

bool SdlBackend::SupportsPopups() {
    // SDL 2.26 makes its Wayland popup surfaces with an incomplete
    // positioner, which the compositor answers by closing the connection.
    if (FPointWindows) return false;
    if (const char* v = std::getenv("PANELKIT_POPUPS"); v && *v) return std::strcmp(v, "0") != 0;
    return DriverName() == "x11";
}

TRect SdlBackend::WorkArea() {
    // The display the first window is on, without panels and docks.
    int display = 0;
    if (!FWindows.empty()) display = std::max(0, SDL_GetWindowDisplayIndex(FWindows.begin()->second.Handle));
    SDL_Rect r{0, 0, 0, 0};
    const int k = PixelScale();
    if (SDL_GetDisplayUsableBounds(display, &r) == 0 && r.w > 0 && r.h > 0) return Bounds(r.x * k, r.y * k, r.w * k, r.h * k);
    if (SDL_GetDisplayBounds(display, &r) == 0 && r.w > 0 && r.h > 0) return Bounds(r.x * k, r.y * k, r.w * k, r.h * k);
    const TPoint most = MaxClientSize();
    return Rect(0, 0, most.x, most.y);
}

// [SECTION] Presenting the pixels

void SdlBackend::Present(WindowId w, const TRect* rects, int count) {
    Window* win = Find(w);
    if (!win || count <= 0) return;
    if (win->Renderer) {
        if (PresentRendered(*win, rects, count)) Presented(w, rects, count);
        return;
    }
    // Re-fetched every time: SDL replaces the surface after a resize.
    SDL_Surface* dst = SDL_GetWindowSurface(win->Handle);
    if (!dst) return;
    const Surface& src = win->Pixels;
    // During a resize the two may differ for a moment; copy what both hold.
    const TRect limit = Rect(0, 0, std::min(src.Width, dst->w), std::min(src.Height, dst->h));
    const Uint32 format = dst->format->format;
    // XRGB8888 has our byte layout; its unused top byte takes our alpha.
    const bool sameLayout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return;
    std::vector<SDL_Rect>& done = FPresentRects;
    done.clear();
    auto* base = static_cast<uint8_t*>(dst->pixels);
    const int bpp = dst->format->BytesPerPixel;
    for (int i = 0; i < count; ++i) {
        TRect r;
        if (!IntersectRect(r, rects[i], limit)) continue;
        const size_t width = static_cast<size_t>(r.Width());
        for (int y = r.Top; y < r.Bottom && sameLayout; ++y)
            std::memcpy(base + static_cast<size_t>(y) * static_cast<size_t>(dst->pitch) + static_cast<size_t>(r.Left) * 4,
                        src.Row(y) + r.Left, width * 4);
        if (!sameLayout) {
            uint8_t* out = base + static_cast<size_t>(r.Top) * static_cast<size_t>(dst->pitch) +
                           static_cast<size_t>(r.Left) * static_cast<size_t>(bpp);
            if (SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888, src.Row(r.Top) + r.Left,
                                  src.Width * 4, format, out, dst->pitch) != 0)
                continue;
        }
        done.push_back(SDL_Rect{r.Left, r.Top, r.Width(), r.Height()});
    }
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
    if (done.empty()) return;
    SDL_UpdateWindowSurfaceRects(win->Handle, done.data(), static_cast<int>(done.size()));
    Presented(w, rects, count);
}

void SdlBackend::Presented(WindowId w, const TRect* rects, int count) {
    if (FFirstFrameFd >= 0) {
        const char one = '1';
        (void)!::write(FFirstFrameFd, &one, 1);
        ::close(FFirstFrameFd);
        FFirstFrameFd = -1;
    }
    if (OnPresented) OnPresented(w, rects, count);
}

bool SdlBackend::PresentRendered(Window& win, const TRect* rects, int count) {
    const Surface& src = win.Pixels;
    if (src.Width <= 0 || src.Height <= 0) return false;
    // The texture follows the surface's size; a new one holds nothing yet.
    bool whole = false;
    if (!win.Texture || win.TextureWidth != src.Width || win.TextureHeight != src.Height) {
        if (win.Texture) SDL_DestroyTexture(win.Texture);
        // XRGB8888: our byte layout, our alpha byte ignored.
        win.Texture = SDL_CreateTexture(win.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, src.Width,
                                        src.Height);
        win.TextureWidth = win.Texture ? src.Width : 0;
        win.TextureHeight = win.Texture ? src.Height : 0;
        if (!win.Texture) return false;
        whole = true;
    }
    const int pitch = src.Width * 4;
    if (whole) {
        SDL_UpdateTexture(win.Texture, nullptr, src.Row(0), pitch);
    } else {
        const TRect limit = Rect(0, 0, src.Width, src.Height);
        for (int i = 0; i < count; ++i) {
            TRect r;
            if (!IntersectRect(r, rects[i], limit)) continue;
            const SDL_Rect area{r.Left, r.Top, r.Width(), r.Height()};
            SDL_UpdateTexture(win.Texture, &area, src.Row(r.Top) + r.Left, pitch);
        }
    }
    // The whole picture goes out each time: the renderer's buffers hold
    // older frames. Whatever the surface does not cover (a size that is no
    // whole number of points) is cleared.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(win.Renderer, &outW, &outH);
    if (outW != src.Width || outH != src.Height) {
        SDL_SetRenderDrawColor(win.Renderer, 0, 0, 0, 255);
        SDL_RenderClear(win.Renderer);
    }
    const SDL_Rect all{0, 0, src.Width, src.Height};
    SDL_RenderCopy(win.Renderer, win.Texture, nullptr, &all);
    SDL_RenderPresent(win.Renderer);
    return true;
}

// [SECTION] Window icon and size limits

void SdlBackend::SetWindowIcon(WindowId w, const Surface& icon) {
    Window* win = Find(w);
    if (!win || icon.Width <= 0 || icon.Height <= 0) return;
    // SDL copies the pixels; the surface only borrows ours for the call.
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(icon.Pixels.data()), icon.Width, icon.Height, 32,
                                              icon.Width * 4, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
    if (!s) return;
    SDL_SetWindowIcon(win->Handle, s);
    SDL_FreeSurface(s);
}

void SdlBackend::SetWindowSizeLimits(WindowId w, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    Window* win = Find(w);
    if (!win) return;
    // SDL takes 0 for no minimum; no maximum is its largest size.
    const int k = win->Scale;
    SDL_SetWindowMinimumSize(win->Handle, ToPoints(std::max(0, minWidth), k), ToPoints(std::max(0, minHeight), k));
    constexpr int kNoLimit = 16384;
    SDL_SetWindowMaximumSize(win->Handle, maxWidth > 0 ? std::max(1, maxWidth / k) : kNoLimit,
                             maxHeight > 0 ? std::max(1, maxHeight / k) : kNoLimit);
}

// [SECTION] Cursors and the mouse

SDL_Cursor* SdlBackend::SystemCursor(int id) {
    auto it = FCursors.find(id);
    if (it != FCursors.end()) return it->second;
    SDL_Cursor* c = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(id));
    if (c) FCursors[id] = c;
    return c;
}

void SdlBackend::SetCursor(TCursor cursor) {
    if (cursor == crNone) {
        SDL_ShowCursor(SDL_DISABLE);
        FCursorHidden = true;
        return;
    }
    if (FCursorHidden) {
        SDL_ShowCursor(SDL_ENABLE);
        FCursorHidden = false;
    }
    if (SDL_Cursor* c = SystemCursor(SystemCursorId(cursor))) SDL_SetCursor(c);
}

TPoint SdlBackend::CursorPos() {
    // Over one of our windows (or captured by it) SDL knows the client point
    // as of the events read so far, which keeps it in step with the mouse
    // messages; elsewhere ask for the global position.
    int x = 0, y = 0;
    if (SDL_Window* focus = SDL_GetMouseFocus()) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(focus, &wx, &wy);
        SDL_GetMouseState(&x, &y);
        const int k = Scale(SDL_GetWindowID(focus));
        return Point((wx + x) * k, (wy + y) * k);
    }
    SDL_GetGlobalMouseState(&x, &y);
    return Point(x * PixelScale(), y * PixelScale());
}

void SdlBackend::CaptureMouse(bool on) {
    // Unsupported on some drivers; a drag then simply ends at the edge.
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

// [SECTION] The clock; reading and translating events

uint64_t SdlBackend::NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - FEpoch).count());
}

bool SdlBackend::Translate(const SDL_Event& e, BackendEvent& ev) {
    ev = BackendEvent{};
    switch (e.type) {
        case SDL_QUIT: ev.Type = BackendEvent::Quit; return true;
        case SDL_WINDOWEVENT: {
            Window* win = Find(e.window.windowID);
            if (!win) return false;
            ev.Window = e.window.windowID;
            switch (e.window.event) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: return win->Renderer && TakeScale(*win, ev);
#endif
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // Points where the display counts them: our surface has
                    // the pixels, and a new scale first rescales the form.
                    if (win->Renderer && TakeScale(*win, ev)) return true;
                    const int w = e.window.data1 * win->Scale, h = e.window.data2 * win->Scale;
                    // Our own ResizeWindow already did this; only news counts.
                    if (w == win->Pixels.Width && h == win->Pixels.Height) return false;
                    // A size beyond memory keeps the last good surface: the
                    // program goes on and the window shows what it had.
                    try {
                        AllocateSurface(win->Pixels, w, h);
                    } catch (const EOutOfMemory&) {
                        return false;
                    }
                    ev.Type = BackendEvent::Resized;
                    ev.Width = w;
                    ev.Height = h;
                    return true;
                }
                case SDL_WINDOWEVENT_EXPOSED: ev.Type = BackendEvent::Exposed; return true;
                case SDL_WINDOWEVENT_LEAVE: ev.Type = BackendEvent::MouseLeaveWindow; return true;
                case SDL_WINDOWEVENT_CLOSE: ev.Type = BackendEvent::CloseRequest; return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The keyboard went to another of our windows (a popup
                    // that took it): the program still has it.
                    if (SDL_Window* now = SDL_GetKeyboardFocus(); now && Find(SDL_GetWindowID(now))) return false;
                    ev.Type = BackendEvent::FocusLost;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED: ev.Type = BackendEvent::FocusGained; return true;
                default: return false;
            }
        }
        case SDL_MOUSEMOTION:
            ev.Type = BackendEvent::MouseMove;
            ev.Window = e.motion.windowID;
            ev.X = e.motion.x * Scale(ev.Window);
            ev.Y = e.motion.y * Scale(ev.Window);
            ev.Shift = ShiftFromMods(SDL_GetModState());
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            FKeyHeld = false;
            if (!MouseButton(e.button.button, ev.Button)) return false;
            ev.Type = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::MouseDown : BackendEvent::MouseUp;
            ev.Window = e.button.windowID;
            ev.X = e.button.x * Scale(ev.Window);
            ev.Y = e.button.y * Scale(ev.Window);
            ev.Shift = ShiftFromMods(SDL_GetModState());
            // SDL counts multiple clicks with the desktop's own timing.
            ev.Clicks = std::max<uint8_t>(1, e.button.clicks);
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // High-resolution wheels send fractions of a notch; the
            // controls add them up to whole notches.
            float y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            const long delta = std::lround(static_cast<double>(y) * WHEEL_DELTA);
            if (delta == 0) return false;
            ev.Type = BackendEvent::MouseWheel;
            ev.Window = e.wheel.windowID;
            ev.X = e.wheel.mouseX * Scale(ev.Window);
            ev.Y = e.wheel.mouseY * Scale(ev.Window);
            ev.WheelDelta = static_cast<int32_t>(std::clamp(delta, -WHEEL_DELTA * 1000L, WHEEL_DELTA * 1000L));
            ev.Shift = ShiftFromMods(SDL_GetModState());
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            FKeyHeld = e.type == SDL_KEYDOWN;
            FKeySym = e.key.keysym.sym;
            FKeyMods = e.key.keysym.mod;
            const uint16_t key = VirtualKey(e.key.keysym);
            const uint32_t sym = XKeySym(e.key.keysym);
            if (key == 0 && sym == 0) return false;
            ev.Type = e.type == SDL_KEYDOWN ? BackendEvent::KeyDown : BackendEvent::KeyUp;
            ev.Window = e.key.windowID;
            ev.Key = key;
            ev.KeySym = sym;
            // The display's own code for the key, which a screen reader
            // matches its commands against.
            ev.KeyCode = FX11Display && sym ? SdlX11KeyCode(FX11Display, sym) : 0;
            // The modifiers as they were when this key went down, not as
            // they are after the rest of the queue was read.
            ev.Shift = ShiftFromMods(e.key.keysym.mod);
            // AltGr typing a character is no Alt shortcut (a mnemonic): SDL
            // queues a key's text right behind it, so the text tells.
            const unsigned mods = e.key.keysym.mod;
            if (e.type == SDL_KEYDOWN && (mods & KMOD_RALT) && !(mods & (KMOD_CTRL | KMOD_LALT)) &&
                FTextInputWindow != kNoWindow) {
                SDL_Event next;
                if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                    next.type == SDL_TEXTINPUT && !ShortcutText(FKeySym, mods, next.text.text))
                    ev.Shift = static_cast<TShiftState>(ev.Shift & ~ssAlt);
            }
            return true;
        }
        case SDL_TEXTINPUT: {
            if (FTextInputWindow == kNoWindow || e.text.windowID != FTextInputWindow) return false;
            const std::string_view text = e.text.text;
            if (FKeyHeld && ShortcutText(FKeySym, FKeyMods, text)) return false;
            ev.Type = BackendEvent::TextInput;
            ev.Window = FTextInputWindow;
            ev.Text = text;
            return true;
        }
        case SDL_TEXTEDITING:
            return TranslateEditing(e.edit.windowID, e.edit.text, e.edit.start, e.edit.length, ev);
#if SDL_VERSION_ATLEAST(2, 0, 22)
        case SDL_TEXTEDITING_EXT: {
            const bool taken = TranslateEditing(e.editExt.windowID, e.editExt.text, e.editExt.start, e.editExt.length, ev);
            SDL_free(e.editExt.text);
            return taken;
        }
#endif
        default: return false;  // the clipboard's news and the like
    }
}

int SdlBackend::Scale(WindowId w) const {
    auto it = FWindows.find(w);
    return it == FWindows.end() ? 1 : it->second.Scale;
}

bool SdlBackend::TakeScale(Window& win, BackendEvent& ev) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(win.Handle, &w, &h);
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(win.Handle, &pw, &ph);
#else
    SDL_GL_GetDrawableSize(win.Handle, &pw, &ph);
#endif
    if (w <= 0 || pw <= 0) return false;
    const int scale = WholePixelScale(static_cast<double>(pw) / w);
    if (scale == win.Scale) return false;
    // The form was laid out for the scale its window was made with.
    const int made = PixelScale();
    win.Scale = scale;
    ev.Type = BackendEvent::DpiChanged;
    ev.Dpi = ScreenDpi() * scale / made;
    return true;
}

bool SdlBackend::TranslateEditing(WindowId w, const char* text, int start, int length, BackendEvent& ev) {
    if (FTextInputWindow == kNoWindow || w != FTextInputWindow) return false;
    ev.Type = BackendEvent::TextEditing;
    ev.Window = FTextInputWindow;
    ev.Text = text ? text : "";
    // SDL counts code points; we count bytes. An input method that does
    // not say where its caret is (-1) has it at the end.
    ev.EditCursor = start < 0 ? static_cast<int>(ev.Text.size()) : Utf8Offset(ev.Text, start);
    const std::string_view rest = std::string_view(ev.Text).substr(static_cast<size_t>(ev.EditCursor));
    ev.EditLength = Utf8Offset(rest, std::max(0, length));
    return true;
}

bool SdlBackend::NeedPump() const {
    if (FForcePump) return true;
    const Clock::time_point now = Clock::now();
    if (FX11Display) {
        // Reading the connection costs several system calls, and the loop
        // asks after every pass: read only when Xlib holds events or bytes
        // are waiting, and now and then for SDL's own timed work.
        if (SdlX11QueuedEvents(FX11Display) > 0) return true;
        pollfd p{FX11Fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) return true;
        return now - FLastPump >= std::chrono::milliseconds(50);
    }
    return now - FLastPump >= std::chrono::milliseconds(1);
}

bool SdlBackend::PollEvent(BackendEvent& ev) {
    // SDL's own queue is always read; the display only when worth it.
    SDL_Event e;
    for (bool pumped = false;;) {
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            if (Translate(e, ev)) return true;
        if (pumped || !NeedPump()) return false;
        SDL_PumpEvents();
        FLastPump = Clock::now();
        FForcePump = false;
        pumped = true;
    }
}

// [SECTION] Text input and the clipboard

void SdlBackend::StartTextInput(WindowId w, const TRect& caret) {
    if (!Find(w)) return;
    // Again for the same window would reset a composition under way.
    const bool again = FTextInputWindow == w && SDL_IsTextInputActive();
    FTextInputWindow = w;
    if (!again) SDL_StartTextInput();
    SetTextInputRect(w, caret);
}

void SdlBackend::StopTextInput() {
    FTextInputWindow = kNoWindow;
    SDL_StopTextInput();
}

bool SdlBackend::TextInputActive() { return FTextInputWindow != kNoWindow && SDL_IsTextInputActive(); }

void SdlBackend::SetTextInputRect(WindowId w, const TRect& caret) {
    if (w != FTextInputWindow || w == kNoWindow) return;
    FTextInputRect = caret;
    const int k = Scale(w);
    SDL_Rect r{caret.Left / k, caret.Top / k, std::max(1, caret.Width() / k), std::max(1, caret.Height() / k)};
    SDL_SetTextInputRect(&r);
}

void SdlBackend::CancelComposition() {
    if (FTextInputWindow == kNoWindow) return;
    SDL_StopTextInput();
    SDL_StartTextInput();
    const int k = Scale(FTextInputWindow);
    SDL_Rect r{FTextInputRect.Left / k, FTextInputRect.Top / k, std::max(1, FTextInputRect.Width() / k),
               std::max(1, FTextInputRect.Height() / k)};
    SDL_SetTextInputRect(&r);
}

void SdlBackend::SetClipboardText(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return IBackend::SetClipboardText(text);
    SDL_SetClipboardText(ToValidUtf8(text).c_str());
}

std::string SdlBackend::ClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return IBackend::ClipboardText();
    return TakeSdlText(SDL_GetClipboardText());
}

void SdlBackend::SetPrimarySelectionText(const std::string& text) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetPrimarySelectionText(ToValidUtf8(text).c_str());
        return;
    }
#endif
    IBackend::SetPrimarySelectionText(text);
}

std::string SdlBackend::PrimarySelectionText() {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (SDL_WasInit(SDL_INIT_VIDEO)) return TakeSdlText(SDL_GetPrimarySelectionText());
#endif
    return IBackend::PrimarySelectionText();
}

// [SECTION] Waiting for events, on the X connection or in SDL

bool SdlBackend::WaitEvent(BackendEvent& ev, int64_t timeoutMs) {
    using namespace std::chrono;
    if (PollEvent(ev)) return true;
    if (timeoutMs == 0) return false;
    // Wake when NowMs() reaches now + timeout, which is when the caller's
    // next timer falls due, not timeout ms after some fraction of this one.
    const std::optional<Clock::time_point> deadline =
        timeoutMs < 0 ? std::nullopt
                      : std::optional(FEpoch + milliseconds(NowMs() + static_cast<uint64_t>(timeoutMs)));
    return FX11Display ? WaitOnConnection(ev, deadline) : WaitInSdl(ev, deadline);
}

bool SdlBackend::WaitOnConnection(BackendEvent& ev, std::optional<Clock::time_point> deadline) {
    // One sleep per wait, to the nanosecond: on the X connection itself,
    // once SDL has taken in everything already read from it. SIGINT and
    // SIGTERM are let through only while asleep, so that the quit SDL makes
    // of them is never left waiting for some other wake-up.
    for (;;) {
        if (PollEvent(ev)) return true;
        if (SdlX11QueuedEvents(FX11Display) > 0) {
            FForcePump = true;
            continue;
        }
        timespec ts{};
        if (deadline) {
            const Clock::time_point now = Clock::now();
            if (now >= *deadline) return false;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - now).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        pollfd p[1 + kMaxSourceFds] = {{FX11Fd, POLLIN, 0}};
        int count = 1;
        int sourceMs = -1;
        if (FWaitSource) count += FWaitSource->PrepareWait(p + 1, kMaxSourceFds, sourceMs);
        const bool sourceFirst =
            sourceMs >= 0 && (!deadline || *deadline - Clock::now() > std::chrono::milliseconds(sourceMs));
        if (sourceFirst) ts = timespec{sourceMs / 1000, static_cast<long>(sourceMs % 1000) * 1000000};
        // Bytes to read or a signal to turn into a quit: read at once.
        if (ppoll(p, static_cast<nfds_t>(count), deadline || sourceFirst ? &ts : nullptr, &FWaitSignals) != 0)
            FForcePump = true;
        // The source's work may have queued messages or timers: the loop
        // looks again before anyone sleeps.
        if (FWaitSource && FWaitSource->FinishWait(p + 1, count - 1)) return false;
    }
}

bool SdlBackend::WaitInSdl(BackendEvent& ev, std::optional<Clock::time_point> deadline) {
    using namespace std::chrono;
    if (FWaitSource && FWaylandFd >= 0) return WaitOnWayland(ev, deadline);
    // SDL cannot sleep on another source's descriptors: serve it in short
    // slices instead.
    if (FWaitSource) {
        const Clock::time_point slice = Clock::now() + milliseconds(10);
        const std::optional<Clock::time_point> until = deadline && *deadline < slice ? *deadline : slice;
        pollfd p[kMaxSourceFds];
        int sourceMs = -1;
        const int count = FWaitSource->PrepareWait(p, kMaxSourceFds, sourceMs);
        poll(p, static_cast<nfds_t>(count), 0);
        if (FWaitSource->FinishWait(p, count)) return false;
        return WaitInSdlPlain(ev, until);
    }
    return WaitInSdlPlain(ev, deadline);
}

bool SdlBackend::WaitOnWayland(BackendEvent& ev, std::optional<Clock::time_point> deadline) {
    using namespace std::chrono;
    // SIGINT and SIGTERM wait until the sleep: SDL turns them into a quit
    // when it next reads events, which must not be left for some later wake.
    sigset_t quit, running;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    for (;;) {
        if (PollEvent(ev)) return true;
        pthread_sigmask(SIG_BLOCK, &quit, &running);
        // SDL sends what is queued and takes in what the socket holds:
        // after this only the socket tells of news.
        SDL_PumpEvents();
        FLastPump = Clock::now();
        FForcePump = false;
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            pthread_sigmask(SIG_SETMASK, &running, nullptr);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline) {
            pthread_sigmask(SIG_SETMASK, &running, nullptr);
            return false;
        }
        pollfd p[1 + kMaxSourceFds] = {{FWaylandFd, POLLIN, 0}};
        int sourceMs = -1;
        const int count = 1 + FWaitSource->PrepareWait(p + 1, kMaxSourceFds, sourceMs);
        // SDL repeats a held key itself, on its own clock.
        std::optional<Clock::time_point> until = deadline;
        if (sourceMs >= 0 && (!until || *until > now + milliseconds(sourceMs))) until = now + milliseconds(sourceMs);
        if (FKeyHeld && (!until || *until > now + milliseconds(10))) until = now + milliseconds(10);
        timespec ts{};
        if (until) {
            const auto ns = duration_cast<nanoseconds>(*until - now).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        sigset_t sleeping = running;
        sigdelset(&sleeping, SIGINT);
        sigdelset(&sleeping, SIGTERM);
        if (ppoll(p, static_cast<nfds_t>(count), until ? &ts : nullptr, &sleeping) != 0) FForcePump = true;
        pthread_sigmask(SIG_SETMASK, &running, nullptr);
        if (FWaitSource->FinishWait(p + 1, count - 1)) return false;
    }
}

bool SdlBackend::WaitInSdlPlain(BackendEvent& ev, std::optional<Clock::time_point> deadline) {
    using namespace std::chrono;
    SDL_Event e;
    if (!deadline) {
        while (SDL_WaitEvent(&e)) {
            FLastPump = Clock::now();
            FForcePump = false;
            if (Translate(e, ev)) return true;
        }
        return false;
    }
    // SDL waits in whole milliseconds; a fraction left over is slept
    // precisely.
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= *deadline) return false;
        const auto whole = duration_cast<milliseconds>(*deadline - now).count();
        if (whole >= 1) {
            const bool got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(whole, 1 << 30)));
            FLastPump = Clock::now();  // the wait read the connection
            FForcePump = false;
            if (got && Translate(e, ev)) return true;
            continue;
        }
        std::this_thread::sleep_until(*deadline);
        FForcePump = true;  // look at the connection before the loop goes on
        return PollEvent(ev);
    }
}

// [SECTION] Message boxes

void SdlBackend::MessageBox(const std::string& title, const std::string& text) {
    if (FRealDisplay) {
        SDL_Window* parent = nullptr;
        for (auto& [id, w] : FWindows)
            if (SDL_GetWindowFlags(w.Handle) & SDL_WINDOW_SHOWN) {
                parent = w.Handle;
                break;
            }
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, ToValidUtf8(title).c_str(),
                                     ToValidUtf8(text).c_str(), parent) == 0) return;
    }
    // Nobody to show it to: the message still must not be lost.
    std::cerr << title << ": " << text << std::endl;
}

// [SECTION] The desktop's resolution and colour scheme

int SdlBackend::ScreenDpi() {
    // The resolution the desktop asks programs to draw at (the user's
    // scaling setting), not the monitor's physical one, which is all that
    // SDL_GetDisplayDPI reports: PANELKIT_SCALE, else on X11 the Xft.dpi
    // resource, elsewhere the compositor's scale, GDK_SCALE or
    // QT_SCALE_FACTOR (DesktopScale.h); by default 96.
    if (FDpi == 0) {
        TDesktopScaleSources s;
        s.Override = std::getenv("PANELKIT_SCALE");
        s.X11 = DriverName() == "x11";
        if (s.X11)
            s.XftDpi = SdlX11LogicalDpi(FX11Display);
        else
            s.PixelRatio = ProbePixelRatio();
        s.GdkScale = std::getenv("GDK_SCALE");
        s.QtScaleFactor = std::getenv("QT_SCALE_FACTOR");
        std::string warning;
        FDpi = DesktopDpi(s, &warning);
        if (!warning.empty()) std::cerr << warning << std::endl;
    }
    return FDpi;
}

int SdlBackend::PixelScale(WindowId w) {
    if (w != kNoWindow) return Scale(w);
    return FPointWindows ? WholePixelScale(ProbePixelRatio()) : 1;
}

double SdlBackend::ProbePixelRatio() {
    if (FPixelRatio >= 0) return FPixelRatio;
    FPixelRatio = 0;
    if (!FRealDisplay) return 0;
    // A window nobody sees, allowed the output's full resolution: its pixels
    // per window unit are the scale the compositor applies (on Wayland, the
    // output's scale), known before any of our windows exists.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!probe) return 0;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(probe, &w, &h);
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(probe, &pw, &ph);
#else
    SDL_GL_GetDrawableSize(probe, &pw, &ph);
#endif
    SDL_DestroyWindow(probe);
    FPixelRatio = w > 0 ? static_cast<double>(pw) / w : 0;
    return FPixelRatio;
}

bool SdlBackend::DesktopWantsAccessibility() { return DesktopAccessibilityEnabled(); }

TColorScheme SdlBackend::DesktopColorScheme() {
    if (const char* forced = std::getenv("PANELKIT_COLOR_SCHEME"); forced && *forced) {
        if (std::strcmp(forced, "dark") == 0) return TColorScheme::Dark;
        if (std::strcmp(forced, "light") == 0) return TColorScheme::Light;
        std::cerr << "PANELKIT_COLOR_SCHEME=" << forced << " is neither dark nor light; ignored" << std::endl;
    }
    switch (PortalColorScheme()) {
        case 1: return TColorScheme::Dark;
        case 2: return TColorScheme::Light;
        default: break;
    }
    if (DriverName() == "x11") {
        const std::vector<unsigned char> bytes = SdlX11Settings(FX11Display);
        const std::vector<TXSetting> settings = ParseXSettings(bytes.data(), bytes.size());
        const TXSetting* theme = FindXSetting(settings, "Net/ThemeName");
        if (theme && theme->Type == TXSetting::String && LowerCase(theme->Text).find("dark") != std::string::npos)
            return TColorScheme::Dark;
    }
    return TColorScheme::Light;
}

const TDesktopInput& SdlBackend::DesktopInput() {
    if (FDesktopInput) return *FDesktopInput;
    // The settings daemon's word first, as GTK takes it; then the files,
    // the user's before the system's. No tool is run: the caret's first
    // blink must not wait on one.
    TDesktopInputSettings s;
    if (DriverName() == "x11") {
        const std::vector<unsigned char> bytes = SdlX11Settings(FX11Display);
        AddXSettings(ParseXSettings(bytes.data(), bytes.size()), s);
    }
    for (const std::string& path :
         GtkSettingsIniPaths(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("XDG_CONFIG_DIRS")))
        AddGtkSettingsIni(ReadSettingsFile(path), s);
    FDesktopInput = ResolveDesktopInput(s);
    // SDL counts double clicks itself, by its own 500 ms unless told.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, std::to_string(FDesktopInput->DoubleClickTime).c_str());
    return *FDesktopInput;
}

// [SECTION] Making the backend

std::unique_ptr<IBackend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace panelkit
