#pragma once
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/backend/Backend.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// Everything in memory: windows are surfaces, time is a virtual clock that
/// tests advance, input is scripted in screen coordinates, message boxes are
/// recorded instead of shown.
class PANELKIT_API HeadlessBackend : public IBackend {
public:
    /// A window as the backend keeps it.
    struct Window {
        WindowParams Params;  ///< what it was made with, Title and size kept current
        Surface Pixels;  ///< the client area's pixels as last painted
        bool Visible = false;  ///< shown (ShowWindow)
        std::vector<TRect> Presented;  ///< every rectangle presented, in order
        Surface Icon;  ///< the last icon set, empty for none
        TRect SizeLimits;  ///< min width, min height, max width, max height
    };
    /// A message box the program showed.
    struct MessageRecord {
        ///@{
        /// Its title and text.
        std::string Title;
        std::string Text;
        ///@}
    };

    WindowId CreateWindow(const WindowParams& params) override;
    void DestroyWindow(WindowId w) override;
    void ShowWindow(WindowId w, bool visible) override;
    void SetWindowTitle(WindowId w, const std::string& title) override;
    Surface& WindowSurface(WindowId w) override;
    void ResizeWindow(WindowId w, int32_t width, int32_t height) override;
    TPoint WindowPosition(WindowId w) override;
    void MoveWindow(WindowId w, TPoint screen) override;
    bool SupportsPopups() override { return FPopups; }
    void Present(WindowId w, const TRect* rects, int count) override;
    void SetWindowIcon(WindowId w, const Surface& icon) override;
    void SetWindowSizeLimits(WindowId w, int minWidth, int minHeight, int maxWidth, int maxHeight) override;
    void SetCursor(TCursor cursor) override { FCursor = cursor; }
    TPoint CursorPos() override { return FPointer; }
    void CaptureMouse(bool on) override { FCaptured = on; }
    uint64_t NowMs() override { return FNow; }
    bool PollEvent(BackendEvent& ev) override;
    bool WaitEvent(BackendEvent& ev, int64_t timeoutMs) override;
    void MessageBox(const std::string& title, const std::string& text) override;
    int ScreenDpi() override { return FDpi; }
    TPoint MaxClientSize() override { return FMaxClient; }
    TRect WorkArea() override { return FWorkArea; }
    TColorScheme DesktopColorScheme() override { return FScheme; }
    void StartTextInput(WindowId w, const TRect& caret) override;
    void StopTextInput() override;
    bool TextInputActive() override { return FTextInputWindow != kNoWindow; }
    void SetTextInputRect(WindowId w, const TRect& caret) override;
    void CancelComposition() override;
    int CaretBlinkTime() override { return FCaretBlinkMs; }
    int CaretBlinkTimeout() override { return FCaretBlinkTimeoutMs; }
    int DoubleClickTime() override { return FDoubleClickMs; }
    bool AlwaysShowMnemonics() override { return FAlwaysShowMnemonics; }

    /// Scripted input, in screen coordinates. Each queues the events; the
    /// application handles them at its next ProcessMessages.
    void MoveMouse(int x, int y, TShiftState shift = 0);
    ///@{
    /// Presses or releases a mouse button where the pointer is.
    void PressMouse(TMouseButton b = mbLeft, TShiftState shift = 0);
    void ReleaseMouse(TMouseButton b = mbLeft, TShiftState shift = 0);
    ///@}
    /// A key's press and release (KeyDown, KeyUp).
    void PressKey(uint16_t key, TShiftState shift = 0);
    ///@{
    /// The two halves of PressKey, for a key held across other input (Alt).
    void HoldKey(uint16_t key, TShiftState shift = 0);
    void ReleaseKey(uint16_t key, TShiftState shift = 0);
    ///@}
    /// Types UTF-8 text one character at a time: the key (for letters,
    /// digits and space) and the character, which reaches the program only
    /// if text input is on when it is read.
    void TypeText(std::string_view text, TShiftState shift = 0);
    ///@{
    /// An input method's composition: shows `preedit` with its caret at byte
    /// `cursor` (-1: the end); empty ends it. CommitComposition ends it and
    /// types `text`.
    void Compose(std::string_view preedit, int cursor = -1, int selLength = 0);
    void CommitComposition(std::string_view text);
    ///@}
    /// Turns the wheel under the pointer by delta (WHEEL_DELTA a notch;
    /// smaller steps are a high-resolution wheel).
    void TurnWheel(int delta, TShiftState shift = 0);
    /// The keyboard goes to another program, and comes back to w. Showing a
    /// window that is no popup gives it the keyboard, as a desktop does.
    void LoseFocus(WindowId w);
    void GainFocus(WindowId w);  ///< see LoseFocus
    /// The user asks to close w (its close box).
    void RequestClose(WindowId w);
    /// The user resizes w to this client size, as far as the window's limits let it; the program hears
    /// Resized.
    void UserResize(WindowId w, int width, int height);

    /// The virtual clock; runtime/HeadlessLoop.h moves it with the
    /// application's loop.
    void SetNow(uint64_t ms) { FNow = ms; }
    /// The resolution the screen reports (96 unless set).
    void SetDpi(int dpi) { FDpi = dpi; }
    /// The desktop's limit on a window's client area (8192 x 8192 unless set).
    void SetMaxClientSize(TPoint size) { FMaxClient = size; }
    /// The desktop's colour scheme (light unless set).
    void SetColorScheme(TColorScheme s) { FScheme = s; }
    ///@{
    /// What the desktop answers when asked whether assistive technology is
    /// on, and how often it was asked.
    void SetDesktopAccessibility(bool on) { FDesktopAccessibility = on; }
    bool DesktopWantsAccessibility() override {
        ++FAccessibilityAsked;
        return FDesktopAccessibility;
    }
    ///@}
    /// How often DesktopWantsAccessibility was asked.
    int AccessibilityAsked() const { return FAccessibilityAsked; }
    /// The screen's work area ((0, 0) to (1920, 1080) unless set).
    void SetWorkArea(const TRect& r) { FWorkArea = r; }
    ///@{
    /// The desktop's caret blink, blink timeout and double-click times.
    void SetCaretBlinkTime(int ms) { FCaretBlinkMs = ms; }
    void SetCaretBlinkTimeout(int ms) { FCaretBlinkTimeoutMs = ms; }
    void SetDoubleClickTime(int ms) { FDoubleClickMs = ms; }
    ///@}
    /// Whether mnemonics are underlined always (the default) or only while
    /// Alt is held.
    void SetAlwaysShowMnemonics(bool v) { FAlwaysShowMnemonics = v; }
    /// Whether popups are offered (they are unless turned off).
    void SetSupportsPopups(bool v) { FPopups = v; }

    /// Read-back.
    const Window* FindWindow(WindowId w) const;
    /// The topmost visible window.
    WindowId TopWindow() const;
    /// The topmost visible window that is not a popup: the one keys go to.
    WindowId KeyWindow() const;
    /// Every visible popup, bottom first.
    std::vector<WindowId> VisiblePopups() const;
    ///@{
    /// The cursor last set, and whether the pointer is captured.
    TCursor CurrentCursor() const { return FCursor; }
    bool Captured() const { return FCaptured; }
    ///@}
    /// Whether a button is held: the pointer then reports to the window it
    /// went down in, captured or not.
    bool ButtonHeld() const { return FCaptureWindow != kNoWindow; }
    ///@{
    /// The message boxes shown, oldest first; ClearMessages forgets them.
    const std::vector<MessageRecord>& Messages() const { return FMessages; }
    void ClearMessages() { FMessages.clear(); }
    ///@}
    ///@{
    /// The window text input is on for (kNoWindow: off), where the
    /// candidate window goes, and whether a composition was left unfinished
    /// (neither committed nor cancelled).
    WindowId TextInputWindow() const { return FTextInputWindow; }
    const TRect& TextInputRect() const { return FTextInputRect; }
    ///@}
    /// Whether a composition was left unfinished (neither committed nor cancelled).
    bool Composing() const { return FComposing; }
    /// Pixel of a window in client coordinates, as 0x00BBGGRR.
    int32_t PixelAt(WindowId w, int x, int y) const;

private:
    static uint8_t ButtonMask(TMouseButton b) { return static_cast<uint8_t>(1u << static_cast<unsigned>(b)); }
    WindowId WindowAt(TPoint screen, TPoint& client) const;
    /// Queues a pointer event for `target` at the pointer's position there.
    BackendEvent& QueuePointerEvent(BackendEvent::Kind type, WindowId target, TShiftState shift);

    std::map<WindowId, Window> FWindows;
    std::vector<WindowId> FZOrder;  ///< last is topmost
    WindowId FNextId = 1;
    std::deque<BackendEvent> FEvents;
    std::vector<MessageRecord> FMessages;
    TPoint FPointer{-10000, -10000};
    WindowId FPointerWindow = kNoWindow;
    WindowId FCaptureWindow = kNoWindow;
    uint8_t FButtonsHeld = 0;
    uint64_t FNow = 0;
    TCursor FCursor = 0;
    bool FCaptured = false;
    int FDpi = 96;
    TPoint FMaxClient{8192, 8192};
    TColorScheme FScheme = TColorScheme::Light;
    bool FDesktopAccessibility = false;
    int FAccessibilityAsked = 0;
    TRect FWorkArea{0, 0, 1920, 1080};
    bool FPopups = true;
    WindowId FTextInputWindow = kNoWindow;
    TRect FTextInputRect;
    bool FComposing = false;
    int FCaretBlinkMs = 530;
    int FCaretBlinkTimeoutMs = 10000;
    int FDoubleClickMs = 500;
    bool FAlwaysShowMnemonics = true;
    int FClicks = 0;
    TMouseButton FLastClickButton = mbLeft;
    WindowId FLastClickWindow = kNoWindow;
    uint64_t FLastClickTime = 0;
    TPoint FLastClickPos;
};

}  // namespace panelkit
