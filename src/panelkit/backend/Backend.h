#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/Surface.h>

struct pollfd;

namespace panelkit {

/// Work besides the display's that the loop's wait must sleep on (the
/// accessibility bus): its descriptors are polled along with the display's.
class PANELKIT_API IWaitSource {
public:
    /// Fills at most `capacity` descriptors and returns how many; may shorten
    /// timeoutMs (-1: no limit).
    virtual int PrepareWait(pollfd* fds, int capacity, int& timeoutMs) = 0;
    /// Called after every PrepareWait, with the poll's results: does what is
    /// due and returns true if it did anything.
    virtual bool FinishWait(pollfd* fds, int count) = 0;

protected:
    ~IWaitSource() = default;
};

/// A backend's name for a top-level window.
using WindowId = uint32_t;
/// No window.
constexpr WindowId kNoWindow = 0;

/// What the OS tells the application. Coordinates are the window's client
/// coordinates.
struct PANELKIT_API BackendEvent {
    /// What happened.
    enum Kind : uint8_t {
        NoEvent,  ///< nothing (PollEvent found none)
        MouseMove,  ///< the pointer moved to X, Y
        MouseDown,  ///< Button went down at X, Y
        MouseUp,  ///< Button came up at X, Y
        MouseLeaveWindow,  ///< the pointer left the window's client area
        MouseWheel,        ///< WheelDelta in 1/120 notches, positive away from the user
        FocusLost,         ///< the program no longer has the keyboard (it left this window for another program)
        FocusGained,       ///< this window has the keyboard (the desktop made it the active window)
        KeyDown,  ///< Key went down (auto-repeat included)
        KeyUp,  ///< Key came up
        CloseRequest,      ///< close box, Alt+F4 and the like
        Resized,           ///< the user resized the window: Width x Height
        Exposed,           ///< the window needs presenting again
        Quit,  ///< the program is asked to end (the last window closed, a signal)
        /// While text input is on: Text was typed or committed by an input
        /// method (UTF-8, after the key's KeyDown).
        TextInput,
        /// While text input is on: an input method's unfinished composition
        /// is Text, with its caret at byte EditCursor and EditLength bytes
        /// from there highlighted; empty Text ends it.
        TextEditing,
        // The window went to a display of another resolution: it is drawn
        // at Dpi pixels per inch from now on (Wayland's output scales).
        DpiChanged,
    };
    /// The event's kind.
    Kind Type = NoEvent;
    /// The window it concerns; kNoWindow for Quit.
    WindowId Window = kNoWindow;
    ///@{
    /// The pointer, in the window's client coordinates.
    int32_t X = 0;
    int32_t Y = 0;
    ///@}
    /// MouseDown, MouseUp: which button.
    TMouseButton Button = mbLeft;
    uint16_t Key = 0;          ///< virtual key code (Messages.h)
    ///@{
    /// KeyDown, KeyUp: the key as the display names it, an X key symbol, and
    /// its hardware code; 0 where the backend has none. A key with a symbol
    /// but no virtual key of ours (Shift alone, a punctuation key) comes with
    /// Key 0, for assistive technology only.
    uint32_t KeySym = 0;
    uint16_t KeyCode = 0;
    ///@}
    /// The modifier keys and buttons held (ssShift and the like).
    TShiftState Shift = 0;
    ///@{
    /// Resized: the new client size.
    int32_t Width = 0;
    int32_t Height = 0;
    ///@}
    /// MouseWheel: the turn, WHEEL_DELTA a notch.
    int32_t WheelDelta = 0;
    uint8_t Clicks = 1;  ///< MouseDown: which click of a multiple click (2: double)
    ///@{
    /// TextEditing: the composition's caret byte and highlighted length.
    int32_t EditCursor = 0;
    int32_t EditLength = 0;
    ///@}
    /// DpiChanged: the window's new pixels per inch.
    int32_t Dpi = 0;
    /// TextInput, TextEditing: the text, UTF-8.
    std::string Text;
};

/// What a top-level window is made with.
struct PANELKIT_API WindowParams {
    /// The caption bar's text.
    std::string Title;
    int32_t Left = 0;  ///< screen position of the client area
    int32_t Top = 0;  ///< see Left
    ///@{
    /// The size of the client area.
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    ///@}
    /// Whether the user may resize the window.
    bool Resizable = true;
    /// A popup (a drop-down list, a hint): no frame, above other windows,
    /// never takes the keyboard, not in the task bar.
    bool Popup = false;
};

/// The seam to the OS. One implementation keeps everything in memory for
/// tests, the other opens real windows through SDL2.
class PANELKIT_API IBackend {
public:
    virtual ~IBackend() = default;

    /// Makes a hidden window and returns its id.
    virtual WindowId CreateWindow(const WindowParams& params) = 0;
    /// Destroys a window; its id is not used again.
    virtual void DestroyWindow(WindowId w) = 0;
    /// Shows or hides a window.
    virtual void ShowWindow(WindowId w, bool visible) = 0;
    /// Sets the caption bar's text (UTF-8).
    virtual void SetWindowTitle(WindowId w, const std::string& title) = 0;
    /// The window's pixels; the application paints here, then presents.
    virtual Surface& WindowSurface(WindowId w) = 0;
    /// Sets the client size (the surface follows).
    virtual void ResizeWindow(WindowId w, int32_t width, int32_t height) = 0;
    /// Screen position of the client area's top-left corner.
    virtual TPoint WindowPosition(WindowId w) = 0;
    /// Moves the client area's top-left corner to a screen point.
    virtual void MoveWindow(WindowId w, TPoint screen) = 0;
    /// Whether CreateWindow can make popups (WindowParams::Popup); where it
    /// cannot, controls keep such things inside their form.
    virtual bool SupportsPopups() { return false; }
    /// Copies these rectangles of the window's surface to the screen (client coordinates).
    virtual void Present(WindowId w, const TRect* rects, int count) = 0;
    /// Sets the window's icon (the task bar's and the caption bar's).
    virtual void SetWindowIcon(WindowId w, const Surface& icon) = 0;
    /// The client sizes the user may resize the window to; 0 leaves a limit off.
    virtual void SetWindowSizeLimits(WindowId w, int minWidth, int minHeight, int maxWidth, int maxHeight) = 0;

    /// Shows a cursor shape while the pointer is over the program's windows.
    virtual void SetCursor(TCursor cursor) = 0;
    /// Pointer position in screen coordinates.
    virtual TPoint CursorPos() = 0;
    /// Captures the pointer: mouse events keep coming to the program while a button is held outside its
    /// windows.
    virtual void CaptureMouse(bool on) = 0;

    /// Milliseconds on a monotonic clock.
    virtual uint64_t NowMs() = 0;
    /// Takes the next pending event without waiting.
    virtual bool PollEvent(BackendEvent& ev) = 0;
    /// Sleeps until an event arrives or timeoutMs passes (-1: no limit).
    /// Returns false on time-out.
    virtual bool WaitEvent(BackendEvent& ev, int64_t timeoutMs) = 0;

    /// A modal message box; returns when the user dismisses it.
    virtual void MessageBox(const std::string& title, const std::string& text) = 0;
    /// The resolution the desktop asks programs to draw at, in pixels per
    /// inch (96 unless the user scales the desktop).
    virtual int ScreenDpi() = 0;
    /// The largest client area a window may have on this desktop; a form
    /// asking for more keeps its bounds and gets a window clipped to this.
    virtual TPoint MaxClientSize() = 0;
    /// The part of the screen windows may cover (without panels and docks),
    /// in screen coordinates.
    virtual TRect WorkArea() = 0;
    /// Whether the desktop asks for light or dark colours.
    virtual TColorScheme DesktopColorScheme() { return TColorScheme::Light; }
    /// Whether the desktop has assistive technology on (a screen reader or
    /// another tool). Asked once, and only when the environment leaves it
    /// open (runtime/Accessible.h); false where there is nobody to ask.
    virtual bool DesktopWantsAccessibility() { return false; }

    ///@{
    /// Text input. While on, typed characters come as TextInput events and an
    /// input method's composition as TextEditing; `caret` (client coordinates
    /// of w) is where the input method puts its candidate window. Off, only
    /// key events come.
    virtual void StartTextInput(WindowId w, const TRect& caret) { (void)w, (void)caret; }
    virtual void StopTextInput() {}
    virtual bool TextInputActive() { return false; }
    ///@}
    /// Moves the candidate window with the caret.
    virtual void SetTextInputRect(WindowId w, const TRect& caret) { (void)w, (void)caret; }
    /// Drops the input method's unfinished composition.
    virtual void CancelComposition() {}

    ///@{
    /// The desktop's clipboard, and the X11 primary selection (what was last
    /// selected, pasted with the middle button); UTF-8. A backend without
    /// them keeps the text to itself.
    virtual void SetClipboardText(const std::string& text) { FClipboard = text; }
    virtual std::string ClipboardText() { return FClipboard; }
    ///@}
    ///@{
    /// The X11 primary selection (what was last selected, pasted with the middle button); UTF-8.
    virtual void SetPrimarySelectionText(const std::string& text) { FPrimary = text; }
    virtual std::string PrimarySelectionText() { return FPrimary; }
    ///@}

    ///@{
    /// The desktop's timing: how long the text caret stays shown and then
    /// hidden (0: it does not blink), for how long it blinks after the last
    /// input before it stays shown (0: for ever), and the most time between
    /// the clicks of a double click.
    virtual int CaretBlinkTime() { return 530; }
    virtual int CaretBlinkTimeout() { return 10000; }
    ///@}
    /// The most milliseconds between the clicks of a double click.
    virtual int DoubleClickTime() { return 500; }
    /// Whether the keyboard's mnemonics are underlined in captions at all
    /// times (true) or only while Alt is held (false), as the desktop asks.
    virtual bool AlwaysShowMnemonics() { return true; }

    /// Sleeps on `source` too while waiting (null: no more). A backend that
    /// never sleeps may ignore it.
    virtual void SetWaitSource(IWaitSource* source) { (void)source; }

private:
    std::string FClipboard;
    std::string FPrimary;
};

}  // namespace panelkit
