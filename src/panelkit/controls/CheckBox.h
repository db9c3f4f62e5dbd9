#pragma once
#include <panelkit/controls/ButtonControl.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// What a check box and a radio button share: a glyph beside the caption, a
/// Checked state, and a press that ends in Toggle. Alignment places the caption: taRightJustify (the default)
/// to the
/// right of the glyph, taLeftJustify to its left.
class PANELKIT_API TCheckControl : public TButtonControl {
public:
    /// Creates the control, owned (and freed) by owner; unchecked.
    explicit TCheckControl(TComponent* owner);
    PANELKIT_CLASS(TCheckControl);

    /// Whether the control is checked.
    bool Checked() const { return FChecked; }
    /// A change repaints, tells assistive technology and raises OnClick as
    /// the class decides (ChangeClicks). Raising it is the last thing done,
    /// so the handler may free the control.
    virtual void SetChecked(bool v);
    /// Which side of the glyph the caption is on.
    TAlignment Alignment() const { return FAlignment; }
    /// taCenter counts as taRightJustify.
    void SetAlignment(TAlignment v);

    void MnemonicAction() override;

    TAccStates AccessibleStates() const override;
    int AccessibleActionCount() const override { return 1; }
    TAccAction AccessibleAction(int i) const override;
    bool DoAccessibleAction(int i) override;

protected:
    /// What a click, Space or the mnemonic does.
    virtual void Toggle() = 0;
    /// Whether this change of Checked raises OnClick.
    virtual bool ChangeClicks(bool nowChecked) const = 0;
    /// The glyph in r (a square of 13 chrome pixels at scale s).
    virtual void DrawGlyph(TCanvas* c, const TRect& r, int s) = 0;
    /// Called with Checked already changed, before OnClick.
    virtual void CheckedChanged() {}
    /// Fills w x h chrome pixels at (x, y) of a glyph whose top-left is o.
    static void GlyphPixels(TCanvas* c, TPoint o, int x, int y, int w, int h, int s);

    void Pressed() override { Toggle(); }
    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;

private:
    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
};

/// A check box: a click, Space or its mnemonic toggles it, and every change
/// of Checked (the user's or the program's) raises OnClick once.
class PANELKIT_API TCheckBox : public TCheckControl {
public:
    /// Creates a check box, owned (and freed) by owner.
    explicit TCheckBox(TComponent* owner);
    PANELKIT_CLASS(TCheckBox);

    TAccRole AccessibleRole() const override { return TAccRole::CheckBox; }

protected:
    void Toggle() override { SetChecked(!Checked()); }
    bool ChangeClicks(bool) const override { return true; }
    void DrawGlyph(TCanvas* c, const TRect& r, int s) override;
};

}  // namespace panelkit
