#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>

#include <panelkit/backend/Backend.h>
#include <panelkit/backend/SdlWindow.h>
#include <panelkit/backend/internal/DesktopSettings.h>

// The backend's own header, for its implementation and tests; programs use
// SdlWindow.h. Kept opaque here: only SdlBackend.cpp (and the backend's own
// tests) see SDL's headers.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;
struct SDL_Rect;

namespace panelkit {

// Real windows through SDL2: one top-level window per form, presented from
// our surface through SDL's plain framebuffer window surface. On Wayland,
// where SDL has no such surface and windows are measured in the output's
// points, windows are high-resolution, presented through an SDL renderer,
// and everything the backend reports is in the window's pixels: the form
// is laid out and drawn at the output's scale (PixelScale), and the
// compositor never enlarges it.
class SdlBackend : public IBackend {
public:
    // Starts SDL's video subsystem. Without a usable display it throws
    // ENoDisplay and leaves SDL shut down. Unless SDL_VIDEODRIVER names one,
    // only drivers that show windows to a user (X11, Wayland) are tried, so a
    // missing display is an error instead of a silent off-screen run.
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    WindowId CreateWindow(const WindowParams& params) override;
    void DestroyWindow(WindowId w) override;
    void ShowWindow(WindowId w, bool visible) override;
    void SetWindowTitle(WindowId w, const std::string& title) override;
    Surface& WindowSurface(WindowId w) override;
    void ResizeWindow(WindowId w, int32_t width, int32_t height) override;
    TPoint WindowPosition(WindowId w) override;
    void MoveWindow(WindowId w, TPoint screen) override;
    // On X11, where SDL makes override-redirect popup windows; elsewhere
    // (Wayland, the virtual drivers) lists and hints stay inside their
    // form. PANELKIT_POPUPS=0 turns them off, =1 on (not on Wayland, where
    // SDL 2.26's popup surfaces end the program's connection).
    bool SupportsPopups() override;
    void Present(WindowId w, const TRect* rects, int count) override;
    void SetWindowIcon(WindowId w, const Surface& icon) override;
    void SetWindowSizeLimits(WindowId w, int minWidth, int minHeight, int maxWidth, int maxHeight) override;

    void SetCursor(TCursor cursor) override;
    TPoint CursorPos() override;
    void CaptureMouse(bool on) override;

    uint64_t NowMs() override;
    bool PollEvent(BackendEvent& ev) override;
    bool WaitEvent(BackendEvent& ev, int64_t timeoutMs) override;

    void MessageBox(const std::string& title, const std::string& text) override;
    int ScreenDpi() override;
    // The scale a compositor applies to high-resolution windows, 0 when
    // there is no real display to ask; asked once.
    double ProbePixelRatio();
    // Pixels per window unit of a window (1 where the display counts in
    // pixels, as X11 does); kNoWindow: of windows about to be made.
    int PixelScale(WindowId w = kNoWindow);
    TPoint MaxClientSize() override;
    TRect WorkArea() override;

    // The most pixels a window surface may take; a larger one is refused
    // as if memory had run out (a resize by the user then keeps the last
    // surface, one asked for by the program raises EOutOfMemory).
    void SetSurfaceLimit(int64_t pixels) { FSurfaceLimit = pixels; }
    // PANELKIT_COLOR_SCHEME=dark or light wins; then the settings portal's
    // colour scheme; then the X settings theme name ("...-dark").
    TColorScheme DesktopColorScheme() override;
    bool DesktopWantsAccessibility() override;
    void SetWaitSource(IWaitSource* source) override { FWaitSource = source; }

    // SDL's text input is one for the whole program; its events carry the
    // window with the keyboard, and those for another window are dropped.
    // The caret's client coordinates are the window's own: windows are made
    // without high-resolution scaling, so one pixel of the surface is one
    // window unit.
    void StartTextInput(WindowId w, const TRect& caret) override;
    void StopTextInput() override;
    bool TextInputActive() override;
    void SetTextInputRect(WindowId w, const TRect& caret) override;
    // SDL has no call for it: text input goes off and on again, which
    // resets the X input method and IBus and flushes queued editing events.
    void CancelComposition() override;
    // Through SDL (the display's selections on X11); without SDL's video,
    // the text the base keeps to itself.
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void SetPrimarySelectionText(const std::string& text) override;
    std::string PrimarySelectionText() override;
    // From the X settings on X11, then GTK's settings.ini files
    // (DesktopSettings.h), read once: when the first window opens, or at a
    // question before that.
    int CaretBlinkTime() override { return DesktopInput().CaretBlinkTime; }
    int CaretBlinkTimeout() override { return DesktopInput().CaretBlinkTimeout; }
    int DoubleClickTime() override { return DesktopInput().DoubleClickTime; }
    bool AlwaysShowMnemonics() override { return DesktopInput().AlwaysShowMnemonics; }

    // The SDL window behind one of ours (nullptr if unknown), for tests and
    // diagnostics.
    SDL_Window* NativeWindow(WindowId w) const;
    // The video driver SDL runs on ("x11", "wayland", "offscreen", ...).
    std::string DriverName() const;

    // Called after each present has been handed to the display, with the
    // rectangles that went out; for measurements and diagnostics.
    std::function<void(WindowId, const TRect* rects, int count)> OnPresented;

private:
    struct Window {
        SDL_Window* Handle = nullptr;
        Surface Pixels;
        bool Popup = false;
        // Where windows are measured in points (Wayland): what presents
        // them, and their pixels per point.
        SDL_Renderer* Renderer = nullptr;
        SDL_Texture* Texture = nullptr;
        int TextureWidth = 0;
        int TextureHeight = 0;
        int Scale = 1;
    };
    using Clock = std::chrono::steady_clock;

    Window* Find(WindowId w);
    bool PresentRendered(Window& win, const TRect* rects, int count);
    // A frame reached the screen: the first-frame signal and OnPresented.
    void Presented(WindowId w, const TRect* rects, int count);
    // After a size or display change: true, with ev a DpiChanged event, if
    // the window's pixels per point changed.
    bool TakeScale(Window& win, BackendEvent& ev);
    int Scale(WindowId w) const;
    void AllocateSurface(Surface& s, int32_t width, int32_t height);
    // Turns an SDL event into ours; false for events we do not pass on.
    bool Translate(const SDL_Event& e, BackendEvent& ev);
    SDL_Cursor* SystemCursor(int id);
    bool TranslateEditing(WindowId w, const char* text, int start, int length, BackendEvent& ev);
    const TDesktopInput& DesktopInput();
    void WatchFirstFrame();
    bool NeedPump() const;
    // From the first window on an X display on, waits sleep on its connection.
    void WaitOnX11(void* display);
    bool WaitOnConnection(BackendEvent& ev, std::optional<Clock::time_point> deadline);
    bool WaitInSdl(BackendEvent& ev, std::optional<Clock::time_point> deadline);
    bool WaitInSdlPlain(BackendEvent& ev, std::optional<Clock::time_point> deadline);
    // On Wayland with a wait source: sleeps on the display's socket and the
    // source's descriptors together.
    bool WaitOnWayland(BackendEvent& ev, std::optional<Clock::time_point> deadline);

    std::map<WindowId, Window> FWindows;
    std::map<int, SDL_Cursor*> FCursors;  // by SDL_SystemCursor, created on first use
    Clock::time_point FEpoch;
    Clock::time_point FLastPump;  // when SDL last read the display
    std::vector<SDL_Rect> FPresentRects;  // reused: presenting must not allocate
    int FFirstFrameFd = -1;
    void* FX11Display = nullptr;  // the X display, once a window exists on one
    int FX11Fd = -1;              // and its connection
    int FWaylandFd = -1;          // the Wayland display's socket, once a window exists on one
    bool FForcePump = true;       // read the display at the next chance
    int FDpi = 0;                 // the logical resolution, once asked
    TPoint FMaxClient{0, 0};      // the desktop's extent, once asked
    int64_t FSurfaceLimit = INT64_MAX;
    sigset_t FWaitSignals{};   // the signal mask while waiting
    sigset_t FRestoreSignals{};
    bool FCursorHidden = false;
    bool FRealDisplay = true;  // false on SDL's off-screen and dummy drivers
    bool FPointWindows = false;  // windows measured in points, presented by a renderer
    double FPixelRatio = -1;     // ProbePixelRatio's answer, once asked
    IWaitSource* FWaitSource = nullptr;
    WindowId FTextInputWindow = kNoWindow;
    TRect FTextInputRect;
    // The last key pressed, until it is released: text that comes for a
    // key pressed with Ctrl or Alt is a shortcut's, not typing.
    bool FKeyHeld = false;
    int32_t FKeySym = 0;
    uint16_t FKeyMods = 0;
    std::optional<TDesktopInput> FDesktopInput;
};

}  // namespace panelkit
