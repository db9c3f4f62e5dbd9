/*
 * Follows a left-button press from start to release and calls Pressed when the release falls
 * inside an enabled control. Two flags, button held and pointer inside, are updated through
 * SetPressState, which also decides on repainting. Disabling the control or losing the focus
 * clears both, so a later release does not count as a press.
 */
#include <panelkit/controls/ButtonControl.h>

namespace panelkit {

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner) {
    // Clicks come from our own press tracking, which also serves the keyboard.
    SetControlStyle(static_cast<TControlStyle>((ControlStyle() | csCaptureMouse | csSetCaption) & ~csClickEvents));
    SetTabStop(true);
}

void TButtonControl::SetPressState(bool down, bool inside) {
    if (down == FMouseDown && inside == FMouseInside) return;
    const bool was = Down();
    FMouseDown = down;
    FMouseInside = inside;
    // Dragging out of a held button changes its look and repaints; flag changes that leave Down
    // the same do not.
    if (was != Down()) Invalidate();
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TCustomControl::MouseDown(button, shift, x, y);
    if (alive.Deleted()) return;
    if (button == mbLeft && Enabled()) SetPressState(true, ClientRect().Contains(Point(x, y)));
}

void TButtonControl::MouseMove(TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TCustomControl::MouseMove(shift, x, y);
    if (alive.Deleted()) return;
    if (FMouseDown) SetPressState(true, ClientRect().Contains(Point(x, y)));
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != mbLeft || !FMouseDown) {
        TCustomControl::MouseUp(button, shift, x, y);
        return;
    }
    // Settled before the inherited call, whose handlers may resize or disable the control. On a 75
    // by 25 button, a release at (80, 10) gives false.
    const bool act = ClientRect().Contains(Point(x, y)) && Enabled();
    // Cleared first, so handlers already see the button up.
    SetPressState(false, false);
    const TComponentTracker alive(this);
    TCustomControl::MouseUp(button, shift, x, y);
    if (alive.Deleted()) return;
    if (act) Pressed();
}

void TButtonControl::CMEnabledChanged(TMessage& msg) {
    TCustomControl::CMEnabledChanged(msg);
    if (!Enabled()) SetPressState(false, false);
}

void TButtonControl::WMKillFocus(TMessage& msg) {
    const TComponentTracker alive(this);
    TCustomControl::WMKillFocus(msg);
    if (alive.Deleted()) return;
    SetPressState(false, false);
}

}  // namespace panelkit
