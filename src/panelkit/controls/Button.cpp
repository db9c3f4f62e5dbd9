/*
 * Paints a push button and turns keys, the mnemonic and accessibility actions into one Click call,
 * each after its own Enabled test. Mouse presses come in through TButtonControl, whose Down state
 * selects the sunken look here. Click may run a handler that frees the button, so these methods
 * touch no member after it.
 */
#include <panelkit/controls/Button.h>
#include <panelkit/core/Published.h>

namespace panelkit {

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

TAccAction TButton::AccessibleAction(int i) const {
    return i == 0 ? TAccAction{"click", "Clicks the button"} : TAccAction{nullptr, nullptr};
}

bool TButton::DoAccessibleAction(int i) {
    if (i != 0 || !Enabled()) return false;
    Click();
    return true;
}

void TButton::MnemonicAction() {
    if (Enabled()) Click();
}

void TButton::KeyDown(uint16_t& key, TShiftState shift) {
    const TComponentTracker alive(this);
    TButtonControl::KeyDown(key, shift);
    if (alive.Deleted()) return;
    // Shift alone still clicks; with Alt or Ctrl the key stays unconsumed.
    if (!Enabled() || (shift & (ssAlt | ssCtrl))) return;
    if (key == VK_SPACE || key == VK_RETURN) {
        // Zeroed first to mark the key as handled, since nothing of the button may be used once
        // Click returns.
        key = 0;
        Click();
    }
}

void TButton::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const int s = ChromeScale();
    const bool focused = Focused() && Enabled();
    // Each Frame3D call shrinks r by its width, so FillRect gets only the face: at 75 by 25 and
    // scale 1, a raised button with the focus fills (3, 3, 72, 22), one without it (2, 2, 73, 23).
    if (focused) Frame3D(c, r, cl3DDkShadow, cl3DDkShadow, s);
    if (Down()) {
        Frame3D(c, r, clBtnShadow, clBtnShadow, s);
    } else {
        Frame3D(c, r, clBtnHighlight, cl3DDkShadow, s);
        Frame3D(c, r, cl3DLight, clBtnShadow, s);
    }
    c->Brush()->SetColor(Color());
    c->FillRect(r);

    c->Font()->Assign(*Font());
    c->Brush()->SetStyle(bsClear);
    const unsigned flags =
        DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS) | AcceleratorFlags();
    // Starts from the full client area, not the shrunken r, so gaining the focus does not move the
    // caption.
    TRect text = ClientRect();
    if (Down()) OffsetRect(text, s, s);
    if (Enabled())
        DrawTextA(c->Handle(), Caption().c_str(), -1, &text, flags);
    else
        DrawEmbossedText(c, Caption(), text, flags, s);
    if (focused) {
        TRect f = ClientRect();
        // The frames take at most 3 * s, which leaves a line of face outside the outline.
        InflateRect(f, -4 * s, -4 * s);
        DrawFocusRect(c, f, s);
    }
}

const TClassInfo& TButton::StaticClassInfo() {
    static const TClassInfo info(TPublished<TButton>(&TWinControl::StaticClassInfo())
                                     .Publish("Anchors")
                                     .Publish("BiDiMode")
                                     .Publish("Caption")
                                     .Publish("Constraints")
                                     .Publish("Enabled")
                                     .Publish("Font")
                                     .Publish("ParentBiDiMode")
                                     .Publish("ParentFont")
                                     .Publish("ParentShowHint")
                                     .Publish("ShowHint")
                                     .Publish("TabOrder")
                                     .Publish("TabStop")
                                     .Override("TabStop").Default(true)
                                     .Publish("Visible")
                                     .Publish("OnClick")
                                     .Publish("OnEnter")
                                     .Publish("OnExit")
                                     .Publish("OnKeyDown"));
    return info;
}

}  // namespace panelkit
