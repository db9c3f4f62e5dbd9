/*
 * Implements what visual controls share: a place in the parent chain, bounds, visibility, looks
 * taken from the parent, painting, mouse input and the published property tables. Many setters
 * store a value and then report it through Perform, which runs WndProc and its virtual handlers
 * before returning. A colour, font, hint or reading-order change in a windowed control goes down
 * to its children as a CM_PARENT message, which a child heeds only while its matching Parent flag
 * is on. FParent ties it together: repainting, mouse capture and screen coordinates climb it to
 * the form, so an area about to be vacated is invalidated before the parent, place or visibility
 * changes.
 */
#include <panelkit/controls/Control.h>

#include <algorithm>

#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>

#include <panelkit/controls/Form.h>
#include <panelkit/controls/FormHost.h>
#include <panelkit/controls/WinControl.h>
#include <panelkit/graphics/Chrome.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit {

IAccessibleSink* AccessibleSink = nullptr;

// The font and the constraints report their own changes here, so editing Font() or Constraints()
// directly has the same effect as a setter on the control. A changed limit re-applies the current
// bounds, which SetBounds then brings within it, before ConstraintsChanged runs.
TControl::TControl(TComponent* owner) : TComponent(owner) {
    FFont.OnChange = TNotifyEvent([this](TObject* s) { FontChanged(s); });
    FConstraints.OnChange = TNotifyEvent([this](TObject*) {
        SetBounds(FLeft, FTop, FWidth, FHeight);
        ConstraintsChanged();
    });
}

// The notice goes out first, while the parent link still stands. SetParent is virtual, but from a
// destructor the call reaches TControl's own version, as the descendant parts are already gone.
TControl::~TControl() {
    AccessibleNotify(this, TAccChange::Destroyed);
    if (FParent) SetParent(nullptr);
}

namespace {

// Names a control for error text: 'OkButton' in quotes when it has a name, otherwise "a " and its
// class name.
std::string Describe(const TControl* c) {
    return c->Name().empty() ? std::string("a ") + c->ClassName() : "'" + c->Name() + "'";
}

}  // namespace

// Both checks run before anything changes, so a throw leaves the control with its old parent.
// FParent is not assigned here: that falls to TWinControl, a friend class, in RemoveControl and
// InsertControl.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // Every walk up the parent chain relies on it ending.
    for (const TControl* p = parent; p; p = p->FParent)
        if (p == this)
            throw EInvalidOperation("Cannot make " + Describe(parent) + " the parent of " + Describe(this) +
                                    ": it lies inside " + Describe(this));
    if (FParent) {
        // Must precede the removal, since Invalidate climbs through FParent to find the form and
        // the area to redraw.
        Invalidate();
        FParent->RemoveControl(this);
    }
    if (parent) {
        parent->InsertControl(this);
        // The handlers behind these messages read the new parent's values through FParent, so they
        // come after the insertion. A control whose flag is off keeps its own value.
        if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
        if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
        if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        // A windowed child needs its handle now only if the parent already has one.
        if (IsWindowed() && parent->HandleAllocated()) static_cast<TWinControl*>(this)->HandleNeeded();
        Invalidate();
    }
}

// Climbs to the top of the chain and gives null when that is not a form, as for a control on a
// panel that has no parent yet. A parentless form returns itself.
TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->FParent) c = c->FParent;
    return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

IFormHost& TControl::Host() const {
    const TForm* f = ParentForm();
    return f ? f->Host() : NullFormHost();
}

int TControl::ChromeScale() const {
    const TForm* form = ParentForm();
    return form ? ChromeScaleFor(form->PixelsPerInch()) : 1;
}

unsigned TControl::AcceleratorFlags() const {
    const TForm* form = ParentForm();
    return form && !form->AcceleratorsShown() ? DT_HIDEPREFIX : 0u;
}

// Constraints are applied first and the extent clamp second, so the clamp has the last word. With
// MinWidth 300, a width of 100 becomes 300; a left of 2000000 becomes 1000000. Bounds that come
// out unchanged return early, with no repaint, layout or notice.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::clamp(FConstraints.ConstrainWidth(width), 0, kMaxControlExtent);
    height = std::clamp(FConstraints.ConstrainHeight(height), 0, kMaxControlExtent);
    left = std::clamp(left, -kMaxControlExtent, kMaxControlExtent);
    top = std::clamp(top, -kMaxControlExtent, kMaxControlExtent);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    const TRect old = BoundsRect();
    // The area the control leaves must be redrawn by its parent.
    Invalidate();
    // The fields change between the two Invalidate calls: the first marks the old area, the second
    // the new one. The parent's layout is told only once the new values are in place.
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (FParent) FParent->ChildLayoutChanged();
    Invalidate();
    AccessibleNotify(this, TAccChange::Bounds);
    // Comes last and hands over the old rectangle, so an override can compare it with the current
    // bounds and tell a move from a resize.
    BoundsChanged(old);
}

// A zero or negative factor is ignored, which also keeps a zero divisor away from MulDiv.
void TControl::ScaleBy(int m, int d) {
    if (m > 0 && d > 0 && m != d) ChangeScale(m, d);
}

// The limits are scaled before the bounds, because SetBounds applies them. At 144 / 96 a width of
// 100 becomes 150 and a MaxWidth of 120 becomes 180; against the unscaled limit the width would be
// cut to 120.
void TControl::ChangeScale(int m, int d) {
    const bool limited = !FConstraints.Empty();
    FConstraints.ChangeScale(m, d);
    SetBounds(MulDiv(FLeft, m, d), MulDiv(FTop, m, d), MulDiv(FWidth, m, d), MulDiv(FHeight, m, d));
    // A font that follows the parent's is left alone here, since its new size arrives with
    // CM_PARENTFONTCHANGED.
    if (!FParentFont) FFont.SetHeight(MulDiv(FFont.Height(), m, d));
    // Scaling the limits does not raise their OnChange, so the hook is called by hand.
    if (limited) ConstraintsChanged();
}

void TControl::BoundsChanged(const TRect& oldBounds) {
    (void)oldBounds;
}

// Adds up the offsets of the control and its ancestors below the top one. A button at (5, 6) on a
// panel at (10, 20) in a form gives (15, 26). The sums are 64-bit so that a long chain of large
// offsets cannot overflow while adding.
TPoint TControl::WindowOrigin() const {
    int64_t x = 0, y = 0;
    for (const TControl* c = this; c; c = c->FParent) {
        if (!c->FParent) break;  // the top-level form's client origin is (0, 0)
        x += c->FLeft;
        y += c->FTop;
    }
    return Point(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Outside a form the window's screen origin counts as (0, 0), so the result is then relative to
// the topmost parent.
TPoint TControl::ClientToScreen(TPoint p) const {
    const TPoint o = WindowOrigin();
    TPoint w{0, 0};
    if (TForm* f = ParentForm()) w = f->ScreenOrigin();
    return Point(WrapAdd(WrapAdd(p.x, o.x), w.x), WrapAdd(WrapAdd(p.y, o.y), w.y));
}

// Finds where this control's (0, 0) lies on the screen and subtracts it, which makes it the
// inverse of ClientToScreen.
TPoint TControl::ScreenToClient(TPoint p) const {
    const TPoint s = ClientToScreen(Point(0, 0));
    return Point(WrapSub(p.x, s.x), WrapSub(p.y, s.y));
}

// Invalidate marks nothing for a hidden child control, so it runs before FVisible is cleared when
// hiding and after it is set when showing.
void TControl::SetVisible(bool v) {
    if (v == FVisible) return;
    if (!v) {
        Invalidate();
        // A hidden control cannot keep the mouse: release a capture held by
        // it or by anything inside it.
        if (TForm* form = ParentForm())
            for (TControl* c = form->CaptureControl(); c; c = c->FParent)
                if (c == this) {
                    form->SetCaptureControl(nullptr);
                    break;
                }
    }
    FVisible = v;
    if (FParent) FParent->ChildLayoutChanged();
    if (v) Invalidate();
    Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
    AccessibleNotify(this, TAccChange::State);
}

// Any hidden link in the chain gives false, and so does a chain that does not end in a form: a
// visible button without a parent is not showing.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->FParent) {
        if (!c->FVisible) return false;
        if (!c->FParent) return dynamic_cast<const TForm*>(c) != nullptr;
    }
    return false;
}

void TControl::SetEnabled(bool v) {
    if (v == FEnabled) return;
    FEnabled = v;
    if (FParent) FParent->ChildLayoutChanged();
    Perform(CM_ENABLEDCHANGED, 0, 0);
    AccessibleNotify(this, TAccChange::State);
}

// The host is told even when the cursor is the same as before.
void TControl::SetCursor(TCursor c) {
    FCursor = c;
    Host().CursorChanged();
}

// Setting a colour detaches the control from its parent's colour even if the value is the same,
// and CM_COLORCHANGED goes out each time.
void TControl::SetColor(TColor c) {
    FColor = c;
    FParentColor = false;
    Perform(CM_COLORCHANGED, 0, 0);
}

// Turning the flag on takes the parent's colour at once. Without a parent the current colour stays
// until SetParent sends the message.
void TControl::SetParentColor(bool v) {
    if (v == FParentColor) return;
    FParentColor = v;
    if (v && FParent) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    // The writer leaves out a colour of the control's own that equals the
    // declared default: read without one, the control has that default,
    // not the parent's colour it was following. A stored Color after this
    // overrides it; one before it turned ParentColor off already.
    if (!v && (ComponentState() & csLoading)) {
        // ClassInfo is asked rather than TControl's own table, so a descendant's different default
        // is the one found.
        const TPropInfo* color = ClassInfo().FindProperty("Color");
        if (color && color->Default && FColor != std::get<int64_t>(*color->Default)) {
            FColor = static_cast<TColor>(std::get<int64_t>(*color->Default));
            Perform(CM_COLORCHANGED, 0, 0);
        }
    }
}

void TControl::SetParentFont(bool v) {
    if (v == FParentFont) return;
    FParentFont = v;
    if (v && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

// The font reports a change the same way whoever made it. FApplyingParentFont tells a copy of the
// parent's font from a change by the program, and only the latter ends ParentFont.
void TControl::FontChanged(TObject*) {
    if (!FApplyingParentFont) FParentFont = false;
    Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetCaption(const std::string& s) {
    if (s == FText) return;
    FText = s;
    Perform(CM_TEXTCHANGED, 0, 0);
    AccessibleNotify(this, TAccChange::Name);
}

void TControl::SetHint(const std::string& h) {
    if (h == FHint) return;
    FHint = h;
    AccessibleNotify(this, TAccChange::Description);
}

// The flag is cleared before the comparison, so setting the value the control already has still
// fixes it as the control's own.
void TControl::SetShowHint(bool v) {
    FParentShowHint = false;
    if (v == FShowHint) return;
    FShowHint = v;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool v) {
    if (v == FParentShowHint) return;
    FParentShowHint = v;
    if (v && FParent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// Only a windowed control has children to tell. Those not following their parent ignore the
// message, which ends the spread in that branch.
void TControl::CMShowHintChanged(TMessage&) {
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i) w->Controls(i)->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

// A value that already matches stops here, so nothing below this control is visited. Otherwise the
// CM_SHOWHINTCHANGED sent from here carries the change on to this control's own children.
void TControl::CMParentShowHintChanged(TMessage&) {
    if (!FParentShowHint || !FParent || FShowHint == FParent->ShowHint()) return;
    // Written to the field directly, because SetShowHint would turn ParentShowHint off.
    FShowHint = FParent->ShowHint();
    Perform(CM_SHOWHINTCHANGED, 0, 0);
}

// As with SetShowHint, the control stops following its parent even when the mode stays the same.
void TControl::SetBiDiMode(TBiDiMode v) {
    FParentBiDiMode = false;
    if (v == FBiDiMode) return;
    FBiDiMode = v;
    Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool v) {
    if (v == FParentBiDiMode) return;
    FParentBiDiMode = v;
    if (v && FParent) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// Alignment and reading order are decided separately: bdRightToLeftNoAlign adds DT_RTLREADING but
// keeps the text on its side.
unsigned TControl::DrawTextBiDiModeFlags(unsigned flags) const {
    if (UseRightToLeftAlignment()) {
        // DT_LEFT is zero and cannot be tested for, so left alignment shows as neither DT_CENTER
        // nor DT_RIGHT. Under mirroring such flags gain DT_RIGHT, flags with DT_RIGHT lose it, and
        // DT_CENTER alone stays.
        if ((flags & (DT_CENTER | DT_RIGHT)) == 0)
            flags |= DT_RIGHT;
        else if (flags & DT_RIGHT)
            flags &= ~DT_RIGHT;
    }
    if (UseRightToLeftReading()) flags |= DT_RTLREADING;
    return flags;
}

TAlignment TControl::BiDiAlignment(TAlignment a) const {
    if (!UseRightToLeftAlignment() || a == taCenter) return a;
    return a == taLeftJustify ? taRightJustify : taLeftJustify;
}

void TControl::CMBiDiModeChanged(TMessage&) {
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        // The children take the new mode before they are realigned below.
        for (int i = 0; i < w->ControlCount(); ++i) w->Controls(i)->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        // Left and right aligned children trade sides.
        w->AlignControls();
    }
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
    if (!FParentBiDiMode || !FParent || FBiDiMode == FParent->BiDiMode()) return;
    // SetBiDiMode would end ParentBiDiMode, so the field is set directly.
    FBiDiMode = FParent->BiDiMode();
    Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetAccessibleName(const std::string& s) {
    if (s == FAccessibleName) return;
    FAccessibleName = s;
    AccessibleNotify(this, TAccChange::Name);
}

// asVisible reflects this control's own flag, while the enabled states and asShowing depend on its
// ancestors too. A visible, enabled button on a hidden, disabled panel reports asVisible alone.
TAccStates TControl::AccessibleStates() const {
    TAccStates s = 0;
    bool enabled = true;
    for (const TControl* c = this; c; c = c->FParent) enabled = enabled && c->FEnabled;
    if (enabled) s |= asEnabled | asSensitive;
    if (FVisible) s |= asVisible;
    if (Showing()) s |= asShowing;
    return s;
}

TAccAction TControl::AccessibleAction(int) const { return TAccAction{nullptr, nullptr}; }

bool TControl::DoAccessibleAction(int) { return false; }

std::string TControl::AccessibleItem(int) const { return std::string(); }

bool TControl::SelectAccessibleItem(int) { return false; }

void TControl::SetAlign(TAlign a) {
    if (a == FAlign) return;
    FAlign = a;
    if (FParent) FParent->AlignControls();
}

// Turning it off leaves the size as it is; turning it on fits the control at once, unless it is
// still loading.
void TControl::SetAutoSize(bool v) {
    if (v == FAutoSize) return;
    FAutoSize = v;
    if (v) AdjustSize();
}

// Unchanged bounds return early in TControl::SetBounds unless a constraint alters them, so the
// call mainly serves descendants that work out their size in an override.
void TControl::AdjustSize() {
    if (!(ComponentState() & csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::Resize() { OnResize(this); }

void TControl::Invalidate() {
    if (!FVisible || !FParent) {
        // With no visible place in a parent, only a form has a window area of its own to mark. Any
        // other control returns without marking anything.
        if (auto* self = dynamic_cast<TForm*>(this)) self->InvalidateWindowRect(self->ClientRect());
        return;
    }
    // A windowless control draws in its parent's window, so that window's
    // redraw switch decides; a windowed control has its own switch.
    const TWinControl* window = IsWindowed() ? static_cast<const TWinControl*>(this) : FParent;
    if (!window->RedrawEnabled()) return;
    TForm* form = ParentForm();
    if (!form) return;
    // Clip to every ancestor's client area; a hidden ancestor hides us.
    TRect r = Bounds(0, 0, FWidth, FHeight);
    // Each turn of the loop moves the rectangle into the next ancestor's coordinates and trims it
    // there. A 50 by 20 control at (90, 10) on a 100 by 100 panel is cut to a width of 10; with
    // the panel at (10, 10) in the form, the area marked runs from (100, 20) to (110, 40).
    TPoint o = Point(FLeft, FTop);
    for (const TWinControl* p = FParent; p; p = p->FParent) {
        if (!p->FVisible) return;
        OffsetRect(r, o.x, o.y);
        if (!IntersectRect(r, r, p->ClientRect())) return;
        // The topmost parent's own position is not added, as window coordinates start at its
        // client origin.
        if (!p->FParent) break;
        o = Point(p->FLeft, p->FTop);
    }
    form->InvalidateWindowRect(r);
}

void TControl::Repaint() {
    Invalidate();
    if (TForm* f = ParentForm()) f->UpdateWindow();
}

// Result starts at 0, so that is what the caller gets for a message no handler answers.
intptr_t TControl::Perform(uint32_t msg, intptr_t wparam, intptr_t lparam) {
    TMessage m{msg, wparam, lparam, 0};
    WndProc(m);
    return m.Result;
}

// The handlers are virtual, so a descendant can change one message without overriding this switch.
// A message not listed passes through with its Result untouched.
void TControl::WndProc(TMessage& msg) {
    switch (msg.Msg) {
        case WM_LBUTTONDOWN: WMLButtonDown(msg); break;
        case WM_LBUTTONUP: WMLButtonUp(msg); break;
        case WM_RBUTTONDOWN: WMRButtonDown(msg); break;
        case WM_RBUTTONUP: WMRButtonUp(msg); break;
        case WM_MBUTTONDOWN: WMMButtonDown(msg); break;
        case WM_MBUTTONUP: WMMButtonUp(msg); break;
        case WM_MOUSEMOVE: WMMouseMove(msg); break;
        case WM_MOUSEWHEEL: WMMouseWheel(msg); break;
        case CM_MOUSEENTER: CMMouseEnter(msg); break;
        case CM_MOUSELEAVE: CMMouseLeave(msg); break;
        case CM_ENABLEDCHANGED: CMEnabledChanged(msg); break;
        case CM_VISIBLECHANGED: CMVisibleChanged(msg); break;
        case CM_COLORCHANGED: CMColorChanged(msg); break;
        case CM_FONTCHANGED: CMFontChanged(msg); break;
        case CM_TEXTCHANGED: CMTextChanged(msg); break;
        case CM_PARENTCOLORCHANGED: CMParentColorChanged(msg); break;
        case CM_BIDIMODECHANGED: CMBiDiModeChanged(msg); break;
        case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(msg); break;
        case CM_PARENTFONTCHANGED: CMParentFontChanged(msg); break;
        case CM_CANCELMODE: CMCancelMode(msg); break;
        case CM_SHOWHINTCHANGED: CMShowHintChanged(msg); break;
        case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(msg); break;
        default: break;
    }
}

void TControl::PaintTo(Surface& surface, TPoint windowOrigin, const TRect& clip) {
    TCanvas* canvas = ControlCanvas();
    if (!canvas) return;
    canvas->Attach(&surface, windowOrigin, clip);
    // A paint handler may free the control, and its canvas with it.
    struct DetachGuard {
        TCanvas* c;
        TComponentTracker alive;
        ~DetachGuard() {
            if (!alive.Deleted()) c->Detach();
        }
    } guard{canvas, TComponentTracker(this)};
    // The guard above is already in place, so the canvas is detached even if Paint throws.
    Paint();
}

bool TControl::MouseCapture() const {
    const TForm* form = ParentForm();
    return form && form->CaptureControl() == this;
}

// Turning capture off gives up only a capture this control holds, so it cannot take the mouse away
// from another one. Outside a form the call does nothing.
void TControl::SetMouseCapture(bool on) {
    TForm* form = ParentForm();
    if (!form) return;
    if (on)
        form->SetCaptureControl(this);
    else if (form->CaptureControl() == this)
        form->SetCaptureControl(nullptr);
}

void TControl::DoMouseDown(TMessage& msg, TMouseButton button) {
    MouseDown(button, ShiftFromWParam(msg.WParam), PointX(msg.LParam), PointY(msg.LParam));
}

void TControl::DoMouseUp(TMessage& msg, TMouseButton button) {
    MouseUp(button, ShiftFromWParam(msg.WParam), PointX(msg.LParam), PointY(msg.LParam));
}

void TControl::WMLButtonDown(TMessage& msg) {
    // The capture of a press, which its release ends.
    if (FControlStyle & csCaptureMouse)
        if (TForm* form = ParentForm()) form->SetCaptureControl(this, true);
    // Set before the program's handler runs. DoMouseDown comes last, so no member is touched here
    // after that handler returns.
    if (FControlStyle & csClickEvents) FClicked = true;
    DoMouseDown(msg, mbLeft);
}

// The order is fixed: the capture ends, then Click runs, then MouseUp. A click handler therefore
// finds the press's capture already released and can take a new one.
void TControl::WMLButtonUp(TMessage& msg) {
    // A capture the control asked for itself (SetMouseCapture) outlasts
    // the press.
    if (FControlStyle & csCaptureMouse)
        if (TForm* form = ParentForm(); form && form->CaptureControl() == this && form->CaptureByButtons())
            form->SetCaptureControl(nullptr);
    // A release outside the client area makes no click but still ends the press and reaches
    // MouseUp. FClicked is cleared before Click, so a release handled while the click handler is
    // still running cannot click a second time.
    if (FClicked) {
        FClicked = false;
        if (ClientRect().Contains(Point(PointX(msg.LParam), PointY(msg.LParam)))) {
            // The click handler may free this control (a dialog's own button
            // closing it); the release is then nobody's to report.
            const TComponentTracker alive(this);
            Click();
            if (alive.Deleted()) return;
        }
    }
    DoMouseUp(msg, mbLeft);
}

// The right and middle buttons neither take the capture nor make clicks; they only raise the mouse
// events.
void TControl::WMRButtonDown(TMessage& msg) { DoMouseDown(msg, mbRight); }
void TControl::WMRButtonUp(TMessage& msg) { DoMouseUp(msg, mbRight); }
void TControl::WMMButtonDown(TMessage& msg) { DoMouseDown(msg, mbMiddle); }
void TControl::WMMButtonUp(TMessage& msg) { DoMouseUp(msg, mbMiddle); }

void TControl::WMMouseMove(TMessage& msg) {
    MouseMove(ShiftFromWParam(msg.WParam), PointX(msg.LParam), PointY(msg.LParam));
}

// The wheel's point is in screen coordinates, unlike the client coordinates of the other mouse
// messages, and is passed on unconverted.
void TControl::WMMouseWheel(TMessage& msg) {
    const TPoint screen = Point(PointX(msg.LParam), PointY(msg.LParam));
    msg.Result = DoMouseWheel(ShiftFromWParam(msg.WParam), WheelDeltaOf(msg.WParam), screen) ? 1 : 0;
}

// The parent's base handler passes the message on in turn with itself as the child. For a label on
// a panel in a form, the panel is told of the label and the form of the panel.
void TControl::CMMouseEnter(TMessage& msg) {
    // Tell the parent that the pointer entered one of its children.
    if (FParent) FParent->Perform(CM_MOUSEENTER, 0, reinterpret_cast<intptr_t>(this));
    (void)msg;
}

void TControl::CMMouseLeave(TMessage& msg) {
    if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<intptr_t>(this));
    (void)msg;
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
// Nothing to redraw here, as SetVisible has already invalidated the area.
void TControl::CMVisibleChanged(TMessage&) {}
// Children that follow this colour take it and send CM_COLORCHANGED themselves, so the change
// travels down the tree until it meets controls with a colour of their own.
void TControl::CMColorChanged(TMessage&) {
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i) w->Controls(i)->Perform(CM_PARENTCOLORCHANGED, 0, 0);
}
void TControl::CMFontChanged(TMessage&) {
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < w->ControlCount(); ++i) w->Controls(i)->Perform(CM_PARENTFONTCHANGED, 0, 0);
}
void TControl::CMTextChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage&) {
    if (!FParentColor || !FParent) return;
    // Assigned directly, as SetColor would turn ParentColor off and the control would stop
    // following after the first change.
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
}

// CM_FONTCHANGED is not sent from here: it comes from FontChanged when Assign reports the change
// through the font's OnChange. The flag has to be up during that call, or taking the parent's font
// would itself end ParentFont.
void TControl::CMParentFontChanged(TMessage&) {
    if (!FParentFont || !FParent) return;
    FApplyingParentFont = true;
    FFont.Assign(*FParent->Font());
    FApplyingParentFont = false;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    OnMouseUp(this, button, shift, x, y);
}
void TControl::Click() {
    // A copy: the handler may free this control, and its own closure with it.
    const TNotifyEvent handler = OnClick;
    handler(this);
}

// The table is built on the first call and shared afterwards. Its range is wider than what the
// setters keep: SetMaxWidth(5000000) stores 1000000.
const TClassInfo& TSizeConstraints::StaticClassInfo() {
    static const TClassInfo info(
        TPublished<TSizeConstraints>("TSizeConstraints", nullptr)
            .Int("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Range(0, INT32_MAX).Default(0)
            .Int("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Range(0, INT32_MAX).Default(0)
            .Int("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Range(0, INT32_MAX).Default(0)
            .Int("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Range(0, INT32_MAX).Default(0));
    return info;
}

// In "A&&B &Go" the doubled pair is skipped as a whole and the later '&' yields 'G'. The loop
// stops one short of the end, so a trailing '&' marks nothing and an empty caption gives 0.
char32_t CaptionMnemonic(std::string_view caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        size_t at = i + 1;
        // Decodes a whole code point rather than one byte, so a letter outside ASCII can be a
        // mnemonic too.
        return DecodeUtf8(caption, at);
    }
    return 0;
}

// Lower-case ASCII is raised before comparing: 'g' is 103, and 103 - 97 + 65 is 71, 'G'. A
// mnemonic of 0 means none and matches nothing, not even a key of 0.
bool MnemonicMatches(char32_t mnemonic, char32_t key) {
    auto fold = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    return mnemonic != 0 && fold(mnemonic) == fold(key);
}

const TClassInfo& TControl::StaticClassInfo() {
    // Every control publishes its place, cursor and hint; the rest is
    // declared here and published by the classes that want it. Positions
    // and sizes have the range SetBounds clamps to.
    constexpr int64_t kMaxStoredExtent = kMaxControlExtent;
    // Colour, font, reading mode and ShowHint are stored only while the control does not follow
    // its parent for them. Their setters, or a change to the font, turn the matching Parent flag
    // off, so writing a followed value would cut the tie when it is read back.
    static const TClassInfo info(
        TPublished<TControl>(&TComponent::StaticClassInfo())
            .Int("Left", &TControl::Left, &TControl::SetLeft).Range(-kMaxStoredExtent, kMaxStoredExtent)
            .Int("Top", &TControl::Top, &TControl::SetTop).Range(-kMaxStoredExtent, kMaxStoredExtent)
            .Int("Width", &TControl::Width, &TControl::SetWidth).Range(0, kMaxStoredExtent)
            .Int("Height", &TControl::Height, &TControl::SetHeight).Range(0, kMaxStoredExtent)
            .Cursor("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault)
            .Str("Hint", &TControl::Hint, &TControl::SetHint).DefaultText("")
            .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true).Protected()
            .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
            .StoredIf([](const TControl& c) { return !c.ParentShowHint(); }).Protected()
            .Enum("Align", &TControl::Align, &TControl::SetAlign, AlignType).Default(alNone).Protected()
            .SetOf("Anchors", &TControl::Anchors, &TControl::SetAnchors, AnchorsType).Default(akLeft | akTop).Protected()
            .Boolean("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false).Protected()
            // A mode of the control's own is written whatever it is: read
            // back without it, the control would take its parent's.
            .Enum("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode, BiDiModeType)
            .StoredIf([](const TControl& c) { return !c.ParentBiDiMode(); }).Protected()
            .Str("Caption", &TControl::Caption, &TControl::SetCaption).DefaultText("").Protected()
            .Color("Color", &TControl::Color, &TControl::SetColor).Default(clWindow)
            .StoredIf([](const TControl& c) { return !c.ParentColor(); }).Protected()
            .Object("Constraints", [](TControl& c) { return c.Constraints(); }, &TSizeConstraints::StaticClassInfo)
            .StoredIf([](const TControl& c) { return !c.Constraints()->Empty(); }).Protected()
            .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true).Protected()
            .Object("Font", [](TControl& c) { return c.Font(); }, &TFont::StaticClassInfo)
            .StoredIf([](const TControl& c) { return !c.ParentFont(); }).Protected()
            .Boolean("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true).Protected()
            .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true).Protected()
            .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true).Protected()
            .Boolean("Visible", &TControl::Visible, &TControl::SetVisible).Default(true).Protected()
            .Event("OnClick", &TControl::OnClick).Protected()
            .Event("OnMouseDown", &TControl::OnMouseDown).Protected()
            .Event("OnMouseMove", &TControl::OnMouseMove).Protected()
            .Event("OnMouseUp", &TControl::OnMouseUp).Protected()
            .Event("OnResize", &TControl::OnResize).Protected());
    return info;
}

}  // namespace panelkit
