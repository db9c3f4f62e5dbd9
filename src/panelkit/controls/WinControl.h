#pragma once
#include <utility>
#include <vector>

#include <panelkit/controls/Control.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A control with a window of its own: it holds child controls, receives
/// WM_SIZE once its window exists, can take the keyboard focus, and honours
/// WM_SETREDRAW.
class PANELKIT_API TWinControl : public TControl {
public:
    /// Creates the control, owned (and freed) by owner.
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    PANELKIT_CLASS(TWinControl);

    bool IsWindowed() const override { return true; }

    ///@{
    /// The child controls, windowed and windowless, in insertion order (the order Align lays them out in).
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int i) const { return FControls[static_cast<size_t>(i)]; }
    ///@}

    ///@{
    /// The window exists once the control sits in a parent chain that ends
    /// in a form whose window has been created.
    bool HandleAllocated() const { return FHandleAllocated; }
    void HandleNeeded();
    ///@}

    /// False while WM_SETREDRAW turned drawing off: invalidations are dropped.
    bool RedrawEnabled() const { return FRedraw; }

    ///@{
    /// Keyboard focus order: Tab moves through the controls whose TabStop is on, by TabOrder within each
    /// parent (SetTabOrder renumbers the siblings). CanFocus: visible and enabled, up to the form.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int v);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v) { FTabStop = v; }
    bool CanFocus() const;
    ///@}
    ///@{
    /// Whether a press of a mouse button on the control (or a windowless
    /// child) moves the focus to it; a control reached only from the keyboard
    /// says no.
    virtual bool FocusOnClick() const { return true; }
    ///@}
    ///@{
    /// Whether the control has the keyboard focus; SetFocus moves it here.
    bool Focused() const;
    void SetFocus();
    ///@}
    TAccStates AccessibleStates() const override;
    /// Children in tab order.
    std::vector<TWinControl*> TabList() const;

    /// The innermost control at a client point: windowed children above
    /// windowless ones, later ones above earlier ones. Disabled controls are
    /// skipped unless allowDisabled.
    TControl* ControlAtPos(TPoint p, bool allowDisabled, bool recursive) const;

    void WndProc(TMessage& msg) override;
    ///@{
    /// Handlers of the window messages: WM_SIZE realigns the children (and raises OnResize), WM_SETREDRAW
    /// turns drawing on or off, WM_SETFOCUS and WM_KILLFOCUS raise OnEnter and OnExit, WM_KEYDOWN calls
    /// KeyDown. Descendants call the base first.
    virtual void WMSize(TMessage& msg);
    virtual void WMSetRedraw(TMessage& msg);
    virtual void WMSetFocus(TMessage& msg);
    virtual void WMKillFocus(TMessage& msg);
    virtual void WMKeyDown(TMessage& msg);
    ///@}

    /// Raised for a key going down while the control has the focus; setting key to 0 stops it there.
    TKeyEvent OnKeyDown;
    ///@{
    /// Raised when the control gets the focus, and when it loses it.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    ///@}

    /// Painting pass over this window and its children, clipped to `clip`
    /// (window coordinates).
    void PaintTree(Surface& surface, const TRect& clip);

protected:
    /// A key went down while the control has the focus; the base raises OnKeyDown. Setting key to 0 swallows
    /// it.
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    /// Lays out aligned and anchored children after a size change. In a
    /// right-to-left window (UseRightToLeftAlignment) alLeft children take
    /// the right edge and alRight ones the left, and a child anchored to one
    /// side keeps its distance to the other.
    virtual void AlignControls();
    ///@{
    /// Align and Anchors as this control's children see them: mirrored left for right in a right-to-left
    /// window.
    TAlign MirroredAlign(TAlign a) const;
    TAnchors MirroredAnchors(TAnchors a) const;
    ///@}
    /// Makes the control's window (once its parent chain ends in a shown form) and its children's; the window
    /// then gets a first WM_SIZE.
    virtual void CreateWnd();
    void BoundsChanged(const TRect& oldBounds) override;
    void ChangeScale(int m, int d) override;
    /// Scales each child by m / d.
    void ScaleChildren(int m, int d);
    /// Runs `scale` (the control's own scaling and its children's) with the
    /// children's layout held, then lays them out once in the scaled client
    /// area: laid out at each step, an aligned child would take the new size
    /// and then be scaled again.
    template <class F>
    void ScaleHoldingLayout(F&& scale) {
        ++FLayoutHeld;
        try {
            scale();
        } catch (...) {
            --FLayoutHeld;
            throw;
        }
        --FLayoutHeld;
        AlignScaled();
    }

private:
    friend class TControl;
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);

    /// What the hit test and the painting pass need of each visible child,
    /// sorted by top edge, so that a query touches only the children near the
    /// point or rectangle instead of all of them. Rebuilt lazily after a
    /// child moves, shows, hides, is enabled or disabled, comes or goes.
    struct TChildSlot {
        TRect Bounds;
        TControl* Control;
        uint32_t Z;  ///< index in FControls: higher is above
        bool Enabled;
        bool Windowed;
    };
    void ChildLayoutChanged() { FSlotsDirty = true; ++FLayoutSerial; }
    void UpdateSlots() const;
    void AlignScaled();
    /// Slots whose Top lies where a child could still reach `r`.
    std::pair<size_t, size_t> SlotRange(const TRect& r) const;

    std::vector<TControl*> FControls;
    mutable std::vector<TChildSlot> FSlots;
    mutable int64_t FSlotsMaxHeight = 0;
    mutable bool FSlotsDirty = true;
    uint64_t FLayoutSerial = 0;
    uint64_t FChildrenSerial = 0;  ///< counts children coming and going
    std::vector<TChildSlot> FPaintScratch;
    std::vector<TControl*> FAlignScratch;
    bool FHandleAllocated = false;
    bool FRedraw = true;
    bool FTabStop = false;
    int FTabOrder = -1;
    int FAlignedWidth = -1;
    int FAlignedHeight = -1;
    int FLayoutHeld = 0;
};

}  // namespace panelkit
