#pragma once
#include <algorithm>
#include <string>
#include <string_view>

#include <panelkit/core/Component.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>
#include <panelkit/core/Messages.h>
#include <panelkit/core/Types.h>
#include <panelkit/controls/Accessibility.h>
#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/Font.h>

namespace panelkit {

class TWinControl;
class TForm;
class IFormHost;

/// The ControlStyle flags: which behaviours the platform gives a control.
using TControlStyle = uint16_t;
enum : TControlStyle {
    csCaptureMouse = 1 << 0,  ///< The control takes the mouse capture while a button is down.
    csClickEvents = 1 << 1,  ///< Presses and releases make Click and OnClick.
    csOpaque = 1 << 2,  ///< Paint covers the whole area (panels).
    csSetCaption = 1 << 3,  ///< The caption is the control's own text (edits and combo boxes hold other text).
    csAcceptsControls = 1 << 4,  ///< The control may hold child controls (panels, forms).
};

/// The farthest a control's position goes either way from its parent's
/// origin, and its largest size and size limit: what a description stores.
/// The setters clamp to it, so that whatever is set writes out as a value
/// that reads back, and layout sums over many controls stay far from the
/// 32-bit limits.
inline constexpr int kMaxControlExtent = 1000000;

/// Limits on a control's size in pixels; 0 leaves a limit off. A minimum
/// above the maximum wins, so a control never gets smaller than asked. Stored
/// in a description as a property block (Constraints { MinWidth = 300 }).
/// A limit below 0 is taken as 0, one above kMaxControlExtent as that.
class PANELKIT_API TSizeConstraints : public TObject {
public:
    /// The published properties, for descriptions.
    static const TClassInfo& StaticClassInfo();
    /// True when no limit is set.
    bool Empty() const { return !FMinWidth && !FMinHeight && !FMaxWidth && !FMaxHeight; }
    ///@{
    /// The limits in pixels; 0 leaves a limit off. A change raises OnChange.
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int v) { Set(FMinWidth, v); }
    void SetMinHeight(int v) { Set(FMinHeight, v); }
    void SetMaxWidth(int v) { Set(FMaxWidth, v); }
    void SetMaxHeight(int v) { Set(FMaxHeight, v); }
    ///@}
    ///@{
    /// The size these limits allow for the one asked for.
    int ConstrainWidth(int w) const { return Constrain(w, FMinWidth, FMaxWidth); }
    int ConstrainHeight(int h) const { return Constrain(h, FMinHeight, FMaxHeight); }
    ///@}
    /// Scales every limit by m / d without telling anyone: the control that
    /// scales them applies them with its own scaled size. A form's limits
    /// hold its frame, which keeps its size: only the rest is scaled.
    void ChangeScale(int m, int d, int frameWidth = 0, int frameHeight = 0) {
        auto scale = [&](int& v, int frame) {
            if (v > 0)
                v = std::clamp(MulDiv(std::max(0, v - frame), m, d), 1 - frame, kMaxControlExtent - frame) + frame;
        };
        scale(FMinWidth, frameWidth);
        scale(FMaxWidth, frameWidth);
        scale(FMinHeight, frameHeight);
        scale(FMaxHeight, frameHeight);
    }

    /// Raised when a limit changes; the owning control applies the limits.
    TNotifyEvent OnChange;

private:
    static int Constrain(int v, int lo, int hi) {
        if (hi > 0 && v > hi) v = hi;
        if (lo > 0 && v < lo) v = lo;
        return v;
    }
    void Set(int& field, int v) {
        v = std::clamp(v, 0, kMaxControlExtent);
        if (v == field) return;
        field = v;
        OnChange(nullptr);
    }
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

/// Base of every visual control: bounds in the parent's client coordinates,
/// visibility, enabled state, cursor, colour, font, caption, message dispatch
/// and the mouse methods.
class PANELKIT_API TControl : public TComponent {
public:
    /// Creates the control, owned (and freed) by owner. It shows once it has a parent.
    explicit TControl(TComponent* owner);
    ~TControl() override;
    PANELKIT_CLASS(TControl);

    ///@{
    /// The windowed control this one is drawn in (null for none), and the form at the top of that chain.
    /// SetParent moves the control into another parent's list.
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);
    TForm* ParentForm() const;
    ///@}
    /// The outside world, through the form this control sits in (a host
    /// without windows when it sits in none).
    IFormHost& Host() const;

    ///@{
    /// Position in the parent's client coordinates and outer size, in pixels. The writers apply at once
    /// through SetBounds.
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    ///@}
    ///@{
    /// Applies at once; a windowed control whose window exists receives
    /// WM_SIZE before this returns when its size changed. The size is brought
    /// within the constraints, then position and size are clamped to
    /// kMaxControlExtent (a size to 0 at least).
    virtual void SetBounds(int left, int top, int width, int height);
    ///@}
    /// The bounds as a rectangle, in the parent's client coordinates.
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    ///@{
    /// The area children and painting use, in the control's own coordinates; a form's is its area inside the
    /// frame.
    virtual TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    ///@}

    /// Where this control's client origin lies in its top-level window, and
    /// on the screen.
    TPoint WindowOrigin() const;
    ///@{
    /// Convert a point between this control's client coordinates and the screen.
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    ///@}

    ///@{
    /// Whether the control is shown; a hidden one is not painted and gets no input. Show and Hide set it.
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    ///@}
    /// Visible, and every parent up to a shown form is too.
    bool Showing() const;

    ///@{
    /// Whether the control takes input; a disabled one draws greyed.
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool v);
    ///@}

    ///@{
    /// The mouse cursor shown while the pointer is over the control.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);
    ///@}

    ///@{
    /// The background colour (a TColor, system colours included). With ParentColor the control takes its
    /// parent's colour, and setting Color turns ParentColor off.
    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    ///@}

    ///@{
    /// The font captions are drawn in. SetFont copies the font; with ParentFont the control follows its
    /// parent's font, and changing the font turns ParentFont off.
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(const TFont* f) {
        if (f) FFont.Assign(*f);
    }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool v);
    ///@}

    ///@{
    /// The caption (for edits and combo boxes the text); a change sends CM_TEXTCHANGED and repaints.
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& s);
    ///@}

    ///@{
    /// Sticks the control to a side of its parent, or fills what is left (see the Align and Anchors page);
    /// changing it realigns the parent's children.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign a);
    ///@}
    ///@{
    /// The sides of the parent whose distance the control keeps when the parent is resized (akLeft
    /// akTop by default); see the Align and Anchors page.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors a) { FAnchors = a; }
    ///@}
    ///@{
    /// Sizes the control to its content (a label to its text), now and when the content changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    ///@}

    ///@{
    /// The limits on the control's size.
    TSizeConstraints* Constraints() { return &FConstraints; }
    const TSizeConstraints* Constraints() const { return &FConstraints; }
    ///@}

    ///@{
    /// The tooltip text; "short|long" shows the part before the bar (GetShortHint).
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& h);
    ///@}
    ///@{
    /// Whether the pointer resting on the control shows its Hint. Setting it
    /// turns ParentShowHint off; with ParentShowHint on the control takes its
    /// parent's value.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool v);
    ///@}

    ///@{
    /// Right-to-left reading and mirroring (TBiDiMode). With ParentBiDiMode
    /// on (the default) the control takes its parent's mode; setting
    /// BiDiMode turns it off. A change repaints the control and realigns the
    /// children of a windowed one.
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode v);
    bool ParentBiDiMode() const { return FParentBiDiMode; }
    void SetParentBiDiMode(bool v);
    ///@}
    /// bdRightToLeft: alignment, Align, anchors and the sides of parts mirror.
    bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    /// Anything but bdLeftToRight: text reads right to left.
    bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
    /// bdRightToLeft and bdRightToLeftNoAlign: scroll bars and drop-down
    /// buttons go on the left.
    bool UseRightToLeftScrollBar() const { return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign; }
    /// The text flags as this control's mode draws them: DT_LEFT and
    /// DT_RIGHT swap with right-to-left alignment, and right-to-left reading
    /// adds DT_RTLREADING.
    unsigned DrawTextBiDiModeFlags(unsigned flags) const;
    /// An alignment as this control shows it: taLeftJustify and
    /// taRightJustify swap with right-to-left alignment.
    TAlignment BiDiAlignment(TAlignment a) const;

    ///@{
    /// What assistive technology is told (Accessibility.h). The name is the
    /// program's AccessibleName when it set one, else a label's that points
    /// here (TLabel::FocusControl), else AccessibleDefaultName; the hint is
    /// the description.
    const std::string& AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(const std::string& s);
    virtual TAccRole AccessibleRole() const { return TAccRole::Unknown; }
    virtual std::string AccessibleDefaultName() const { return FText; }
    ///@}
    /// Descendants add their own states to their base's.
    virtual TAccStates AccessibleStates() const;
    /// What assistive technology is told has the focus while this control
    /// has it: the control itself, or a part that stands for it (a tool
    /// panel's caption bar).
    virtual TControl* AccessibleFocus() { return this; }
    ///@{
    /// The item highlighted in an open list, which the keyboard moves
    /// through before one is chosen; -1 for none.
    virtual int AccessibleHotItem() const { return -1; }
    virtual int AccessibleActionCount() const { return 0; }
    virtual TAccAction AccessibleAction(int i) const;
    ///@}
    /// Does action i as a user's click or key would; false if there is none.
    virtual bool DoAccessibleAction(int i);
    ///@{
    /// The items of a control that holds a list (a combo box's); the
    /// selected one is -1 when there is none.
    virtual int AccessibleItemCount() const { return 0; }
    virtual std::string AccessibleItem(int i) const;
    virtual int AccessibleItemIndex() const { return -1; }
    ///@}
    /// Selects item i as a user's choice does; false if it cannot.
    virtual bool SelectAccessibleItem(int i);
    ///@{
    /// The text a control shows for reading and editing (an edit's, a
    /// label's), for the bus's text interfaces. Offsets are bytes of the
    /// UTF-8 text, -1 for none; each setter returns false if it cannot. A
    /// masked edit gives its mask characters, never the text. Changes are
    /// told with AccessibleTextNotify.
    virtual bool AccessibleHasText() const { return false; }
    virtual std::string AccessibleText() const { return {}; }
    virtual int AccessibleCaretOffset() const { return -1; }
    virtual bool SetAccessibleCaretOffset(int offset) { (void)offset; return false; }
    ///@}
    ///@{
    /// The selected span [start, end); false when nothing is selected.
    virtual bool AccessibleTextSelection(int& start, int& end) const { (void)start, (void)end; return false; }
    virtual bool SetAccessibleTextSelection(int start, int end) { (void)start, (void)end; return false; }
    ///@}
    /// Whether the text can be edited now (not read-only, enabled).
    virtual bool AccessibleTextEditable() const { return false; }
    /// Replaces [start, end) with text, as typing would (the undo history and
    /// OnChange included): an insert replaces an empty span, a delete puts
    /// nothing in. Offsets that split a character are refused.
    virtual bool ReplaceAccessibleText(int start, int end, std::string_view text) {
        (void)start, (void)end, (void)text;
        return false;
    }
    /// Copy or cut [start, end), or paste at start, through the clipboard.
    virtual bool AccessibleTextCommand(TAccTextCommand cmd, int start, int end) {
        (void)cmd, (void)start, (void)end;
        return false;
    }

    /// Keyboard mnemonics (TForm::DispatchMnemonic): the character a lone
    /// '&' in the caption marks, for a control that acts on it; 0 for none.
    /// The base takes no part, so panels and forms never answer.
    virtual char32_t Mnemonic() const { return 0; }
    /// What the mnemonic does (a click, a toggle, the focus moved); the
    /// control may be gone when it returns.
    virtual void MnemonicAction() {}

    ///@{
    /// The control's ControlStyle flags (csCaptureMouse, csClickEvents, ...).
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle s) { FControlStyle = s; }
    ///@}

    /// Requests a repaint of the control's area; drawn later by the loop.
    virtual void Invalidate();
    /// Repaints at once.
    virtual void Repaint();

    /// Delivers a message synchronously through WndProc and returns its result.
    intptr_t Perform(uint32_t msg, intptr_t wparam, intptr_t lparam);
    /// Routes a message to its handler (WM_SIZE to WMSize, and so on); descendants override it to catch more,
    /// and pass the rest on.
    virtual void WndProc(TMessage& msg);

    /// True for TWinControl and its descendants.
    virtual bool IsWindowed() const { return false; }
    /// Pixels per line of chrome (frames, bevels, focus outlines, arrows,
    /// glyphs): whole, from the resolution the control's form is shown at
    /// (its PixelsPerInch), 1 without a form.
    int ChromeScale() const;
    /// DT_HIDEPREFIX while the control's form hides mnemonic underlines
    /// (TForm::AcceleratorsShown), else 0: what a caption's DrawTextA adds.
    unsigned AcceleratorFlags() const;
    /// Scales the control (and what it holds) by m / d, as when a form
    /// designed at d pixels per inch is shown at m; nothing unless m and d
    /// are positive and differ.
    void ScaleBy(int m, int d);
    /// The canvas this control paints on, if it paints at all.
    virtual TCanvas* ControlCanvas() { return nullptr; }
    /// Runs Paint with the canvas attached; the platform's painting pass calls it.
    void PaintTo(Surface& surface, TPoint windowOrigin, const TRect& clip);

    ///@{
    /// Whether this control holds its form's mouse capture, getting every mouse message wherever the pointer
    /// is.
    bool MouseCapture() const;
    void SetMouseCapture(bool on);
    ///@}

    /// Raised by a click (press and release inside, or the keyboard's equivalent).
    TNotifyEvent OnClick;
    ///@{
    /// Raised for mouse presses, moves and releases, with the point in client coordinates.
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    ///@}
    /// Raised after the control's size changed.
    TNotifyEvent OnResize;

    ///@{
    /// Hooks for the message dispatch; descendants call the base first.
    virtual void WMLButtonDown(TMessage& msg);
    virtual void WMLButtonUp(TMessage& msg);
    ///@}
    ///@{
    /// The other mouse messages, turned into MouseDown, MouseMove and MouseUp; descendants call the base
    /// first.
    virtual void WMRButtonDown(TMessage& msg);
    virtual void WMRButtonUp(TMessage& msg);
    virtual void WMMButtonDown(TMessage& msg);
    virtual void WMMButtonUp(TMessage& msg);
    virtual void WMMouseMove(TMessage& msg);
    ///@}
    /// Result 1 when the control used the wheel; otherwise its parent gets it.
    virtual void WMMouseWheel(TMessage& msg);
    ///@{
    /// Control messages, sent when the state they name changes (the pointer entering or leaving, Enabled,
    /// Visible, Color, Font, Caption, the parent's colour, font, reading order or hint setting), and
    /// CM_CANCELMODE when the user's attention went elsewhere. Each repaints or passes the change on to the
    /// children; descendants call the base first.
    virtual void CMMouseEnter(TMessage& msg);
    virtual void CMMouseLeave(TMessage& msg);
    virtual void CMEnabledChanged(TMessage& msg);
    virtual void CMVisibleChanged(TMessage& msg);
    virtual void CMColorChanged(TMessage& msg);
    virtual void CMFontChanged(TMessage& msg);
    virtual void CMTextChanged(TMessage& msg);
    virtual void CMParentColorChanged(TMessage& msg);
    virtual void CMParentFontChanged(TMessage& msg);
    virtual void CMBiDiModeChanged(TMessage& msg);
    virtual void CMParentBiDiModeChanged(TMessage& msg);
    virtual void CMCancelMode(TMessage& msg) { (void)msg; }
    virtual void CMShowHintChanged(TMessage& msg);
    virtual void CMParentShowHintChanged(TMessage& msg);
    ///@}

protected:
    /// Draws the control on its canvas; the loop's painting pass calls it, clipped to the dirty area.
    virtual void Paint() {}
    ///@{
    /// A mouse button went down, the pointer moved, a button came up; the point is in client coordinates. The
    /// base raises OnMouseDown, OnMouseMove and OnMouseUp.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    ///@}
    /// A click; the base raises OnClick.
    virtual void Click();
    /// The wheel turned by delta (WHEEL_DELTA a notch) with the pointer at a
    /// screen point; true when the control used it.
    virtual bool DoMouseWheel(TShiftState shift, int delta, TPoint screenPos) {
        (void)shift, (void)delta, (void)screenPos;
        return false;
    }
    /// Outside form loading, re-applies the current bounds; descendants size
    /// themselves to their content.
    virtual void AdjustSize();
    /// After the size changed; the base raises OnResize.
    virtual void Resize();
    /// Called after the bounds changed (for windowless controls too).
    virtual void BoundsChanged(const TRect& oldBounds);
    /// ScaleBy's work: position, size and (unless it follows the parent's)
    /// font. Descendants with more sizes of their own scale them too.
    virtual void ChangeScale(int m, int d);
    /// After Constraints changed and the bounds were brought within them.
    virtual void ConstraintsChanged() {}

    /// A press began inside the control and has not been released yet.
    bool FClicked = false;

private:
    friend class TWinControl;
    void FontChanged(TObject*);
    void DoMouseDown(TMessage& msg, TMouseButton button);
    void DoMouseUp(TMessage& msg, TMouseButton button);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    bool FParentColor = true;
    bool FParentFont = true;
    bool FParentBiDiMode = true;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FAutoSize = false;
    bool FApplyingParentFont = false;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TColor FColor = clWindow;
    TFont FFont;
    TSizeConstraints FConstraints;
    std::string FText;
    std::string FHint;
    std::string FAccessibleName;
    TAlign FAlign = alNone;
    TAnchors FAnchors = akLeft | akTop;
    TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption;
};

/// The character after the first lone '&' of a caption ("&Go" gives 'G';
/// "&&" stands for an ampersand), as a code point; 0 when there is none.
PANELKIT_API char32_t CaptionMnemonic(std::string_view caption);
/// Whether a mnemonic answers a key's character: ASCII letters either case,
/// any other code point as it is.
PANELKIT_API bool MnemonicMatches(char32_t mnemonic, char32_t key);

/// The shift state a mouse message carries in its wparam.
inline TShiftState ShiftFromWParam(intptr_t w) { return static_cast<TShiftState>(w & 0xFF); }

}  // namespace panelkit
