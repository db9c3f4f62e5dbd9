#pragma once
#include <panelkit/controls/CustomControl.h>
#include <panelkit/graphics/Chrome.h>

namespace panelkit {

// What a check box and a radio button share: a glyph beside the caption, a
// Checked state, and a press tracked like a push button's that ends in
// Toggle. Alignment places the caption: taRightJustify (the default) to the
// right of the glyph, taLeftJustify to its left.
class TCheckControl : public TCustomControl {
public:
    explicit TCheckControl(TComponent* owner);
    PANELKIT_CLASS(TCheckControl);

    bool Checked() const { return FChecked; }
    // A change repaints, tells assistive technology and raises OnClick as
    // the class decides (ChangeClicks). Raising it is the last thing done,
    // so the handler may free the control.
    virtual void SetChecked(bool v);
    TAlignment Alignment() const { return FAlignment; }
    // taCenter counts as taRightJustify.
    void SetAlignment(TAlignment v);

    // True while the left button is held with the pointer over it.
    bool Down() const { return FMouseDown && FMouseInside; }

    char32_t Mnemonic() const override { return CaptionMnemonic(Caption()); }
    void MnemonicAction() override;

    TAccStates AccessibleStates() const override;
    int AccessibleActionCount() const override { return 1; }
    TAccAction AccessibleAction(int i) const override;
    bool DoAccessibleAction(int i) override;

    void CMEnabledChanged(TMessage& msg) override;
    void WMKillFocus(TMessage& msg) override;

protected:
    // What a click, Space or the mnemonic does.
    virtual void Toggle() = 0;
    // Whether this change of Checked raises OnClick.
    virtual bool ChangeClicks(bool nowChecked) const = 0;
    // The glyph in r (a square of 13 chrome pixels at scale s).
    virtual void DrawGlyph(TCanvas* c, const TRect& r, int s) = 0;
    // Called with Checked already changed, before OnClick.
    virtual void CheckedChanged() {}

    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;

private:
    void SetPressState(bool down, bool inside);

    bool FChecked = false;
    bool FMouseDown = false;
    bool FMouseInside = false;
    TAlignment FAlignment = taRightJustify;
};

// A check box: a click, Space or its mnemonic toggles it, and every change
// of Checked (the user's or the program's) raises OnClick once.
class TCheckBox : public TCheckControl {
public:
    explicit TCheckBox(TComponent* owner);
    PANELKIT_CLASS(TCheckBox);

    TAccRole AccessibleRole() const override { return TAccRole::CheckBox; }

protected:
    void Toggle() override { SetChecked(!Checked()); }
    bool ChangeClicks(bool) const override { return true; }
    void DrawGlyph(TCanvas* c, const TRect& r, int s) override;
};

}  // namespace panelkit
