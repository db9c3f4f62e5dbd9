#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <panelkit/backend/Backend.h>
#include <panelkit/controls/CustomControl.h>
#include <panelkit/controls/FormHost.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A top-level window. Left and Top are its screen position, Width and Height
/// its outer size; the client area is smaller by the frame and caption bar.
/// The form keeps what belongs to its window: the dirty region, the mouse
/// capture, the control under the pointer and the focused control.
class PANELKIT_API TForm : public TCustomControl {
public:
    /// Creates a form owned by owner (usually Application, through CreateForm), hosted by the current host.
    /// Its window is made by ShowForm.
    explicit TForm(TComponent* owner);
    ~TForm() override;
    PANELKIT_CLASS(TForm);

    static constexpr int kFrameWidth = 4;     ///< left, right and bottom frame
    static constexpr int kCaptionHeight = 23;  ///< caption bar, top frame included

    TRect ClientRect() const override;
    ///@{
    /// Summed in 64 bits, so that a client size near the 32-bit limit is
    /// clamped like any other (to kMaxControlExtent outside) instead of wrapping.
    void SetClientWidth(int w) { SetWidth(OuterSize(w, 2 * kFrameWidth)); }
    void SetClientHeight(int h) { SetHeight(OuterSize(h, kCaptionHeight + kFrameWidth)); }
    ///@}

    /// Screen position of the client area's top-left corner.
    TPoint ScreenOrigin() const;

    /// The backend's id of the form's window; kNoWindow until it is made.
    WindowId Window() const { return FWindow; }
    /// Null while the form has no window.
    Surface* WindowSurface() const;
    /// The backend holding the form's window; null while it has none (not
    /// made yet, or a host without a backend), so that window calls need no
    /// other test.
    IBackend* BackendOfWindow() const;
    /// The program this form lives in.
    IFormHost& Host() const { return *FHost; }
    /// The host is going away: the form keeps its state but has no window
    /// from now on.
    void HostGone();
    ///@{
    /// A popup (a drop-down list, a hint) has no frame and belongs to the
    /// form it opened from.
    bool IsPopup() const { return FPopup; }
    TForm* PopupParent() const { return FPopupParent; }
    ///@}

    ///@{
    /// The control that gets every mouse message of this window, wherever
    /// the pointer is. ByButtons marks the capture a press takes on its own,
    /// which ends with the last button's release. A control that loses the
    /// capture to another one gets CM_CANCELMODE.
    TControl* CaptureControl() const { return FCaptureControl; }
    void SetCaptureControl(TControl* c, bool byButtons = false);
    bool CaptureByButtons() const { return FCaptureByButtons; }
    ///@}
    ///@{
    /// The control the pointer is over, as the loop's idle pass saw it;
    /// changing it sends CM_MOUSELEAVE to the old one and CM_MOUSEENTER to
    /// the new one. True if it changed.
    TControl* MouseControl() const { return FMouseControl; }
    bool SetMouseControl(TControl* c);
    ///@}
    /// Something outside the window took the user's attention (a click in
    /// another window, the keyboard gone to another program): the capture
    /// holder and the focused control get CM_CANCELMODE, so that open lists
    /// shut.
    void CancelMode();
    /// A control left this form's tree: nothing here may point into it.
    void ControlRemoved(TControl* c);

    /// Shows the window (creating it and its children's windows first).
    void ShowForm();
    /// Raises OnClose, then hides the form; closing the main form ends the application's Run.
    void Close();
    /// Frees the form once the message being handled is done, so that a
    /// handler of the form or of a control on it may end the form's life
    /// without freeing the object it runs in. Freeing at once (Free, delete)
    /// is safe too; Release also lets the rest of the current message reach
    /// the form. Asking twice frees once. See \ref lifetime.
    void Release();

    ///@{
    /// A form designed at another resolution (PixelsPerInch) than the
    /// screen's is scaled to the screen's once, within this range, while
    /// Scaled is on: a form read from a description when it is loaded, a
    /// form built in code when its window is created. PixelsPerInch is the
    /// screen's afterwards. SetPixelsPerInch clamps to this range, the one a
    /// description stores.
    static constexpr int kMinPixelsPerInch = 24;
    static constexpr int kMaxPixelsPerInch = 1200;
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = std::clamp(v, kMinPixelsPerInch, kMaxPixelsPerInch); }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool v) { FScaled = v; }
    ///@}
    ///@{
    /// Design-time facts a stored description carries along.
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int v) { FTextHeight = v; }
    ///@}
    ///@{
    /// Read from and written to descriptions as they come; the form does not use it.
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool v) { FOldCreateOrder = v; }
    ///@}
    ///@{
    /// Whether the user may resize the window (on by default).
    bool Resizable() const { return FResizable; }
    void SetResizable(bool v) { FResizable = v; }
    ///@}

    ///@{
    /// The control that has the keyboard focus in this form; setting it moves the focus there.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* c);
    ///@}
    /// Moves the focus to the next (or previous) tab stop, wrapping around.
    void SelectNext(bool forward);
    /// The form's tab stops in Tab order.
    std::vector<TWinControl*> TabStops() const;
    /// A mnemonic key (Alt+G for "&Go"; ASCII letters either case): the
    /// visible, enabled control whose caption marks it acts (TControl::
    /// MnemonicAction). When several share the key, it moves the focus to
    /// the next of them in tab order instead. False if none answered.
    bool DispatchMnemonic(char32_t key);
    ///@{
    /// Whether captions underline their mnemonics: always where the desktop
    /// says so (IBackend::AlwaysShowMnemonics), else only while the user
    /// holds Alt, which the application reports through SetAltHeld. A change
    /// repaints the form.
    bool AcceleratorsShown() const;
    void SetAltHeld(bool held);
    ///@}

    ///@{
    /// Whether the form's window has the keyboard, as the backend reports it
    /// (FocusGained, FocusLost). Assistive technology hears the window
    /// activated or deactivated, and after an activation the focused
    /// control's focus again, as a screen reader expects on arrival.
    bool WindowActive() const { return FWindowActive; }
    void SetWindowActive(bool active);
    ///@}

    TAccRole AccessibleRole() const override { return TAccRole::Frame; }
    TAccStates AccessibleStates() const override;

    ///@{
    /// Dirty region management and painting, in client coordinates.
    void InvalidateWindowRect(const TRect& r);
    bool HasDirty() const { return !FDirty.empty(); }
    const std::vector<TRect>& DirtyRects() const { return FDirty; }
    ///@}
    /// Paints the dirty region now and presents it.
    void UpdateWindow();
    /// Called when the OS resized the window's client area.
    void WindowResized(int clientWidth, int clientHeight);
    /// The window went to a display of another resolution: a Scaled form
    /// scales itself to it; either way the window is drawn anew.
    void DisplayDpiChanged(int dpi);

    /// Raised when the form is shown (ShowForm).
    TNotifyEvent OnShow;
    /// Raised once, while the whole form is alive, before it is freed (Free, Release, its owner's end).
    TNotifyEvent OnDestroy;
    /// Raised by Close, before the form hides; the handler may Release the form.
    TNotifyEvent OnClose;

    /// After a description is read: scales the form to the screen if Scaled.
    void Loaded() override;
    /// Raises OnDestroy (once), then lets the owned components know.
    void BeforeDestruction() override;

protected:
    /// A popup's form: no frame, its window a popup; keys and focus stay
    /// with `parent` (which may be null).
    TForm(TComponent* owner, IFormHost& host, TForm* parent);
    /// The client size (not the position), the font and the children.
    void ChangeScale(int m, int d) override;
    /// Makes the window through the host's backend, then the children's.
    void CreateWnd() override;
    void Paint() override;
    void CMTextChanged(TMessage& msg) override;
    void CMVisibleChanged(TMessage& msg) override;
    void BoundsChanged(const TRect& oldBounds) override;
    void ConstraintsChanged() override;
    /// Raises OnShow.
    virtual void DoShow();
    /// Scales the form from its PixelsPerInch to the screen's, if Scaled.
    void ScaleToScreen();

private:
    static int OuterSize(int client, int frame) {
        return static_cast<int>(std::min<int64_t>(int64_t{client} + frame, kMaxControlExtent));
    }

    WindowId FWindow = kNoWindow;
    std::vector<TRect> FDirty;
    std::vector<TRect> FPainting;
    int FPixelsPerInch = 96;
    bool FScaled = true;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    bool FResizable = true;
    bool FInUpdate = false;
    bool FDestroyRaised = false;
    TWinControl* FActiveControl = nullptr;
    TControl* FCaptureControl = nullptr;
    TControl* FMouseControl = nullptr;
    bool FCaptureByButtons = false;
    bool FAltHeld = false;
    bool FWindowActive = false;
    bool FPopup = false;
    TForm* FPopupParent = nullptr;
    IFormHost* FHost;
};

}  // namespace panelkit
