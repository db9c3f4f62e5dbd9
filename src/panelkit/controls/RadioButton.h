#pragma once
#include <panelkit/controls/CheckBox.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A radio button: one of the radio buttons sharing its parent. Checking it
/// (by a click, Space, its mnemonic or in code) unchecks the others and
/// raises OnClick; it is never unchecked by the user.
class PANELKIT_API TRadioButton : public TCheckControl {
public:
    /// Creates a radio button, owned (and freed) by owner.
    explicit TRadioButton(TComponent* owner);
    PANELKIT_CLASS(TRadioButton);

    TAccRole AccessibleRole() const override { return TAccRole::RadioButton; }

protected:
    void Toggle() override { SetChecked(true); }
    bool ChangeClicks(bool nowChecked) const override { return nowChecked; }
    void DrawGlyph(TCanvas* c, const TRect& r, int s) override;
    void CheckedChanged() override;

private:
    /// A disc of diameter d chrome pixels at (x, y) of the glyph, its upper
    /// half in `top` and its lower half in `bottom`.
    static void Disc(TCanvas* c, TPoint o, int x, int y, int d, TColor top, TColor bottom, int s);
};

}  // namespace panelkit
