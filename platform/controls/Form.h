#pragma once
#include <string>
#include <vector>

#include <panelkit/backend/Backend.h>
#include <panelkit/controls/CustomControl.h>

namespace panelkit {

// A top-level window. Left and Top are its screen position, Width and Height
// its outer size; the client area is smaller by the frame and caption bar.
class TForm : public TCustomControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }
    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    static constexpr int kFrameWidth = 4;     // left, right and bottom frame
    static constexpr int kCaptionHeight = 23;  // caption bar, top frame included

    TRect ClientRect() const override;
    void SetClientWidth(int w) { SetWidth(w + 2 * kFrameWidth); }
    void SetClientHeight(int h) { SetHeight(h + kCaptionHeight + kFrameWidth); }

    // Screen position of the client area's top-left corner.
    TPoint ScreenOrigin() const;

    WindowId Window() const { return FWindow; }
    Surface* WindowSurface() const;

    // Shows the window (creating it and its children's windows first).
    void ShowForm();
    void Close();

    // A form designed at another resolution (PixelsPerInch) than the
    // screen's is scaled to the screen's once, within this range, while
    // Scaled is on: a form read from a description when it is loaded, a
    // form built in code when its window is created. PixelsPerInch is the
    // screen's afterwards.
    static constexpr int kMinPixelsPerInch = 24;
    static constexpr int kMaxPixelsPerInch = 1200;
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool v) { FScaled = v; }
    // Design-time facts a stored description carries along.
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int v) { FTextHeight = v; }
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool v) { FOldCreateOrder = v; }
    bool Resizable() const { return FResizable; }
    void SetResizable(bool v) { FResizable = v; }

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* c);
    // Moves the focus to the next (or previous) tab stop, wrapping around.
    void SelectNext(bool forward);
    std::vector<TWinControl*> TabStops() const;

    TAccRole AccessibleRole() const override { return TAccRole::Frame; }
    TAccStates AccessibleStates() const override;

    // Dirty region management and painting, in client coordinates.
    void InvalidateWindowRect(const TRect& r);
    bool HasDirty() const { return !FDirty.empty(); }
    const std::vector<TRect>& DirtyRects() const { return FDirty; }
    // Paints the dirty region now and presents it.
    void UpdateWindow();
    // Called when the OS resized the window's client area.
    void WindowResized(int clientWidth, int clientHeight);

    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnClose;

    void Loaded() override;
    // Raises OnDestroy (once), then lets the owned components know.
    void BeforeDestruction() override;

protected:
    // The client size (not the position), the font and the children.
    void ChangeScale(int m, int d) override;
    void CreateWnd() override;
    void Paint() override;
    void CMTextChanged(TMessage& msg) override;
    void CMVisibleChanged(TMessage& msg) override;
    void BoundsChanged(const TRect& oldBounds) override;
    void ConstraintsChanged() override;
    virtual void DoShow();
    // Scales the form from its PixelsPerInch to the screen's, if Scaled.
    void ScaleToScreen();

private:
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
    friend class TApplication;
};

}  // namespace panelkit
