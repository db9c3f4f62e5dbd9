/*
 * Keeps a window's list of child controls and does the work that hangs on it: creating windows
 * from the parent down, laying children out, finding the control under a point and painting the
 * tree. WndProc sends WM_SIZE to WMSize, which runs AlignControls and then Resize. Hit testing and
 * painting both go through SlotRange, which searches a list of visible children sorted by top edge
 * and rebuilt when ChildLayoutChanged has marked it stale. Event handlers run in the middle of
 * these loops, so serial counters reveal a changed child list and a TComponentTracker reveals that
 * the control itself is gone.
 */
#include <panelkit/controls/WinControl.h>

#include <algorithm>
#include <iterator>

#include <panelkit/controls/Caret.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/FormHost.h>
#include <panelkit/core/Published.h>

namespace panelkit {

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    CaretOwnerGone(this);
    // Child controls go with their parent window, whoever owns them.
    while (!FControls.empty()) delete FControls.back();
}

void TWinControl::InsertControl(TControl* c) {
    // The index in FControls is both the layout order and the Z order, so a new child lies above
    // its siblings of the same kind.
    FControls.push_back(c);
    c->FParent = this;
    // AlignControls watches this counter, which moves only when children come or go; PaintTree
    // watches FLayoutSerial, which ChildLayoutChanged moves as well.
    ++FChildrenSerial;
    ChildLayoutChanged();
    AccessibleNotify(this, TAccChange::Children);
}

void TWinControl::RemoveControl(TControl* c) {
    // Searched from the back: a parent going away frees its children last
    // first, so tearing down N children stays linear.
    auto it = std::find(FControls.rbegin(), FControls.rend(), c);
    // The base of a reverse iterator lies one past its element, hence the step. With A, B, C and c
    // being B, it.base() is at C and next(it).base() is at B.
    if (it != FControls.rend()) FControls.erase(std::next(it).base());
    c->FParent = nullptr;
    ++FChildrenSerial;
    ChildLayoutChanged();
    // The form is looked up from this window, since c has already lost its parent link.
    if (TForm* form = ParentForm()) form->ControlRemoved(c);
    AccessibleNotify(this, TAccChange::Children);
}

void TWinControl::HandleNeeded() {
    if (FHandleAllocated) return;
    CreateWnd();
}

void TWinControl::CreateWnd() {
    // Set before any handler runs, so that a nested HandleNeeded returns at once instead of
    // creating the window twice.
    FHandleAllocated = true;
    // Takes the present size as the starting point: the layout run by the first WM_SIZE then finds
    // no difference and leaves anchored children where they stand.
    FAlignedWidth = ClientWidth();
    FAlignedHeight = ClientHeight();
    // A window that comes into existence learns its size once; OnResize
    // may free this control there, or in a child's.
    const TComponentTracker alive(this);
    Perform(WM_SIZE, 0, 0);
    // The tracker is tested before FControls is read, and the size is read anew each turn, because
    // creating a child can run handlers that change the list.
    for (size_t i = 0; !alive.Deleted() && i < FControls.size(); ++i)
        if (FControls[i]->IsWindowed()) static_cast<TWinControl*>(FControls[i])->HandleNeeded();
}

void TWinControl::BoundsChanged(const TRect& oldBounds) {
    // A pure move sends nothing, and a size change before the window exists is covered by the
    // first WM_SIZE from CreateWnd.
    if (FHandleAllocated && (oldBounds.Width() != Width() || oldBounds.Height() != Height()))
        Perform(WM_SIZE, 0, 0);
}

void TWinControl::SetTabOrder(int v) { FTabOrder = v; }

bool TWinControl::CanFocus() const {
    // The walk includes this control and ends where there is no parent, so one hidden or disabled
    // ancestor is enough for a no.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    const TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    if (TForm* form = ParentForm()) form->SetActiveControl(this);
}

TAccStates TWinControl::AccessibleStates() const {
    TAccStates s = TControl::AccessibleStates();
    if (FTabStop) s |= asFocusable;
    const TForm* form = ParentForm();
    if (form && form->ActiveControl() == this) s |= asFocused;
    return s;
}

std::vector<TWinControl*> TWinControl::TabList() const {
    std::vector<TWinControl*> list;
    for (TControl* c : FControls)
        if (c->IsWindowed()) list.push_back(static_cast<TWinControl*>(c));
    // Negative orders sort last, and the stable sort keeps ties in insertion order: 2, -1, 0, -1
    // becomes 0, 2 and then the two -1 children as inserted.
    std::stable_sort(list.begin(), list.end(), [](const TWinControl* a, const TWinControl* b) {
        const int ta = a->FTabOrder < 0 ? INT32_MAX : a->FTabOrder;
        const int tb = b->FTabOrder < 0 ? INT32_MAX : b->FTabOrder;
        return ta < tb;
    });
    return list;
}

void TWinControl::UpdateSlots() const {
    if (!FSlotsDirty) return;
    FSlotsDirty = false;
    FSlots.clear();
    FSlotsMaxHeight = 0;
    for (size_t i = 0; i < FControls.size(); ++i) {
        TControl* c = FControls[i];
        if (!c->Visible()) continue;
        const TRect b = c->BoundsRect();
        // A child without area can be neither hit nor painted, so it gets no slot.
        if (b.IsEmpty()) continue;
        // Z is the index in the full list, hidden children counted, so it still compares correctly
        // although some children are left out.
        FSlots.push_back(TChildSlot{b, c, static_cast<uint32_t>(i), c->Enabled(), c->IsWindowed()});
        FSlotsMaxHeight = std::max<int64_t>(FSlotsMaxHeight, int64_t{b.Bottom} - b.Top);
    }
    // SlotRange does binary searches on Top and depends on this order.
    std::sort(FSlots.begin(), FSlots.end(), [](const TChildSlot& a, const TChildSlot& b) {
        return a.Bounds.Top != b.Bounds.Top ? a.Bounds.Top < b.Bounds.Top : a.Z < b.Z;
    });
}

std::pair<size_t, size_t> TWinControl::SlotRange(const TRect& r) const {
    UpdateSlots();
    // A child meets r only if Top < r.Bottom and Top + height > r.Top.
    const int64_t lowest = int64_t{r.Top} - FSlotsMaxHeight;
    // With a tallest child of 50 and r from 100 to 101, lowest is 50: a child with Top 50 or less
    // ends by 100 and is dropped, while tops 51 to 100 stay. Shorter children in that range may
    // still miss r, so callers must test the bounds themselves.
    auto first = std::partition_point(FSlots.begin(), FSlots.end(),
                                      [&](const TChildSlot& s) { return s.Bounds.Top <= lowest; });
    auto last = std::partition_point(first, FSlots.end(), [&](const TChildSlot& s) { return s.Bounds.Top < r.Bottom; });
    return {static_cast<size_t>(first - FSlots.begin()), static_cast<size_t>(last - FSlots.begin())};
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool recursive) const {
    // Windowed children lie above windowless ones; within each kind, later
    // ones lie above earlier ones.
    const TChildSlot* best = nullptr;
    const auto [first, last] = SlotRange(TRect{p.x, p.y, WrapAdd(p.x, 1), WrapAdd(p.y, 1)});
    for (size_t i = first; i < last; ++i) {
        const TChildSlot& s = FSlots[i];
        // A skipped disabled child takes its whole subtree with it, and a sibling lying beneath it
        // can be found instead.
        if (!s.Bounds.Contains(p) || (!allowDisabled && !s.Enabled)) continue;
        // Slots come in order of top edge, not of depth, so each hit is compared with the best so
        // far. A windowed child with Z 1 beats a windowless one with Z 5.
        if (!best || s.Windowed > best->Windowed || (s.Windowed == best->Windowed && s.Z > best->Z)) best = &s;
    }
    if (!best) return nullptr;
    TControl* c = best->Control;
    if (recursive && best->Windowed) {
        // Moves the point into the child's coordinates: (120, 45) in a child at (100, 40) becomes
        // (20, 5). If nothing inside is hit, the child itself is the answer.
        const TPoint q = Point(WrapSub(p.x, c->Left()), WrapSub(p.y, c->Top()));
        if (TControl* inner = static_cast<TWinControl*>(c)->ControlAtPos(q, allowDisabled, true)) return inner;
    }
    return c;
}

void TWinControl::ChangeScale(int m, int d) {
    ScaleHoldingLayout([&] {
        TControl::ChangeScale(m, d);
        ScaleChildren(m, d);
    });
}

void TWinControl::AlignScaled() {
    // Anchored children were scaled where they stand: there is no change
    // of size left for them to follow.
    FAlignedWidth = ClientWidth();
    FAlignedHeight = ClientHeight();
    // Must follow the two assignments: with the sizes equal, only children with an alignment get
    // new bounds.
    AlignControls();
}

void TWinControl::ScaleChildren(int m, int d) {
    for (size_t i = 0; i < FControls.size(); ++i) FControls[i]->ChangeScale(m, d);
}

void TWinControl::WndProc(TMessage& msg) {
    switch (msg.Msg) {
        case WM_SIZE: WMSize(msg); return;
        case WM_SETREDRAW: WMSetRedraw(msg); return;
        case WM_SETFOCUS: WMSetFocus(msg); return;
        case WM_KILLFOCUS: WMKillFocus(msg); return;
        case WM_KEYDOWN: WMKeyDown(msg); return;
        default: TControl::WndProc(msg);
    }
}

void TWinControl::WMSize(TMessage&) {
    // A child's OnResize may free this control.
    const TComponentTracker alive(this);
    // Children are laid out first, so an OnResize handler sees them in their new places.
    AlignControls();
    if (!alive.Deleted()) Resize();
}

void TWinControl::WMSetRedraw(TMessage& msg) { FRedraw = msg.WParam != 0; }

void TWinControl::WMSetFocus(TMessage&) {
    // Done before the event, since the handler may free this control.
    Invalidate();
    OnEnter(this);
}

void TWinControl::WMKillFocus(TMessage&) {
    Invalidate();
    OnExit(this);
}

void TWinControl::WMKeyDown(TMessage& msg) {
    auto key = static_cast<uint16_t>(msg.WParam);
    KeyDown(key, static_cast<TShiftState>(msg.LParam));
    // KeyDown takes key by reference, so a handler that set it to 0 shows up here as Result 1.
    msg.Result = key == 0 ? 1 : 0;
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); }

TAlign TWinControl::MirroredAlign(TAlign a) const {
    if (!UseRightToLeftAlignment()) return a;
    return a == alLeft ? alRight : a == alRight ? alLeft : a;
}

TAnchors TWinControl::MirroredAnchors(TAnchors a) const {
    if (!UseRightToLeftAlignment()) return a;
    const TAnchors sides = a & (akLeft | akRight);
    // Flipping both bits swaps a lone side, so left and top becomes right and top; a child with
    // both sides or neither is symmetric already.
    if (sides == akLeft || sides == akRight) a ^= akLeft | akRight;
    return a;
}

void TWinControl::AlignControls() {
    // Leaves before the aligned size is recorded, so a held layout does not lose track of the size
    // it last worked with.
    if (FLayoutHeld) return;
    const TRect client = ClientRect();
    // A negative recorded size means no layout has taken place yet, so there is no difference to
    // pass on.
    const int64_t dw = FAlignedWidth < 0 ? 0 : int64_t{client.Width()} - FAlignedWidth;
    const int64_t dh = FAlignedHeight < 0 ? 0 : int64_t{client.Height()} - FAlignedHeight;
    // Recorded before any child is touched: if a handler resizes this control, the nested layout
    // sees only the further change and anchored children do not follow the same one twice.
    FAlignedWidth = client.Width();
    FAlignedHeight = client.Height();
    // The room left to aligned children shrinks as they take their edges;
    // worked in 64 bits and clamped, since stored sizes may add up past
    // what 32 bits hold.
    int64_t left = client.Left, top = client.Top, right = client.Right, bottom = client.Bottom;
    auto clamp = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // A copy, since a child's size handling may add or remove controls; kept
    // in a reused buffer because this runs on every size change.
    std::vector<TControl*> controls = std::move(FAlignScratch);
    // The scratch buffer was moved out of the member, so a nested call builds its own list and
    // cannot overwrite this one.
    controls.assign(FControls.begin(), FControls.end());
    const uint64_t serial = FChildrenSerial;
    const TComponentTracker alive(this);
    for (TControl* c : controls) {
        // A child's OnResize freed this control, the list's owner.
        if (alive.Deleted()) return;
        // Once a handler changed the children, only the live list is trusted.
        if (FChildrenSerial != serial && std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
        // Read before SetBounds, whose handlers may free c; the room is then reduced from these
        // copies.
        const int64_t h = c->Height(), w = c->Width();
        // Never negative: in a client width of 100, left-aligned children of 70 and 50 bring left
        // to 120, and a later alClient child gets width 0.
        const int restWidth = clamp(std::max<int64_t>(0, right - left));
        const int restHeight = clamp(std::max<int64_t>(0, bottom - top));
        switch (MirroredAlign(c->Align())) {
            case alTop:
                c->SetBounds(clamp(left), clamp(top), restWidth, c->Height());
                top += h;
                break;
            case alBottom:
                c->SetBounds(clamp(left), clamp(bottom - h), restWidth, c->Height());
                bottom -= h;
                break;
            case alLeft:
                c->SetBounds(clamp(left), clamp(top), c->Width(), restHeight);
                left += w;
                break;
            case alRight:
                c->SetBounds(clamp(right - w), clamp(top), c->Width(), restHeight);
                right -= w;
                break;
            case alClient:
                // Takes the room without using it up, so a second alClient child gets the same
                // bounds.
                c->SetBounds(clamp(left), clamp(top), restWidth, restHeight);
                break;
            case alNone: {
                if (dw == 0 && dh == 0) break;
                const TAnchors a = MirroredAnchors(c->Anchors());
                int64_t l = c->Left(), t = c->Top(), nw = w, nh = h;
                // If the width grew by 60, a child anchored right only moves by 60, one anchored
                // to both sides widens by 60, and one without akRight stays put.
                if (a & akRight) {
                    if (a & akLeft)
                        nw += dw;
                    else
                        l += dw;
                }
                if (a & akBottom) {
                    if (a & akTop)
                        nh += dh;
                    else
                        t += dh;
                }
                c->SetBounds(clamp(l), clamp(t), clamp(nw), clamp(nh));
                break;
            }
        }
    }
    controls.clear();
    if (FAlignScratch.capacity() < controls.capacity()) FAlignScratch = std::move(controls);
}

void TWinControl::PaintTree(Surface& surface, const TRect& clip) {
    const TPoint origin = WindowOrigin();
    TRect mine = ClientRect();
    OffsetRect(mine, origin.x, origin.y);
    TRect area;
    if (!IntersectRect(area, clip, mine)) return;
    // A paint handler may free this control or what holds it.
    const TComponentTracker alive(this);
    // An exception derived from std::exception goes to the form host and painting carries on;
    // Host() may be asked only while this control is alive.
    try {
        PaintTo(surface, origin, area);
    } catch (const std::exception& e) {
        (alive.Deleted() ? CurrentFormHost() : Host()).HandleException(e);
    }
    if (alive.Deleted()) return;
    // The children that meet the area, bottom first, windowless before
    // windowed. Taken into a reused buffer so painting does not allocate and
    // a paint handler that changes the layout cannot pull the list away.
    TRect local = area;
    OffsetRect(local, -origin.x, -origin.y);
    std::vector<TChildSlot> todo = std::move(FPaintScratch);
    todo.clear();
    const auto [first, last] = SlotRange(local);
    for (size_t i = first; i < last; ++i) {
        TRect unused;
        // SlotRange judges by top edges alone, so the exact overlap is tested here.
        if (IntersectRect(unused, FSlots[i].Bounds, local)) todo.push_back(FSlots[i]);
    }
    // Back to front, the reverse of the preference in ControlAtPos, so the child painted last is
    // the one a click finds.
    std::sort(todo.begin(), todo.end(), [](const TChildSlot& a, const TChildSlot& b) {
        return a.Windowed != b.Windowed ? b.Windowed : a.Z < b.Z;
    });
    const uint64_t serial = FLayoutSerial;
    for (const TChildSlot& s : todo) {
        TControl* c = s.Control;
        // A handler changed the children: trust only the live list.
        if (FLayoutSerial != serial &&
            (std::find(FControls.begin(), FControls.end(), c) == FControls.end() || !c->Visible()))
            continue;
        try {
            if (s.Windowed) {
                static_cast<TWinControl*>(c)->PaintTree(surface, area);
            } else {
                // The bounds are read afresh rather than taken from the slot, since an earlier
                // handler may have moved the child.
                TRect r = c->BoundsRect();
                OffsetRect(r, origin.x, origin.y);
                TRect cr;
                if (IntersectRect(cr, r, area)) c->PaintTo(surface, Point(r.Left, r.Top), cr);
            }
        } catch (const std::exception& e) {
            (alive.Deleted() ? CurrentFormHost() : Host()).HandleException(e);
        }
        if (alive.Deleted()) return;
    }
    todo.clear();
    // A nested paint may have left a buffer of its own in the member; the larger of the two is
    // kept.
    if (FPaintScratch.capacity() < todo.capacity()) FPaintScratch = std::move(todo);
}

const TClassInfo& TWinControl::StaticClassInfo() {
    // The defaults repeat the initial values of FTabOrder and FTabStop, so change them together.
    static const TClassInfo info(TPublished<TWinControl>(&TControl::StaticClassInfo())
                                     .Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
                                     .Default(-1).Protected()
                                     .Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
                                     .Default(false).Protected()
                                     .Event("OnEnter", &TWinControl::OnEnter).Protected()
                                     .Event("OnExit", &TWinControl::OnExit).Protected()
                                     .Event("OnKeyDown", &TWinControl::OnKeyDown).Protected());
    return info;
}

}  // namespace panelkit
