#pragma once
#include <panelkit/controls/ButtonControl.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A push button. It looks sunken while the left button is held with the
/// pointer over it, and clicks when the button is released over it; with the
/// focus it wears a dark outer border and a dotted focus outline, and Space or
/// Enter click it.
class PANELKIT_API TButton : public TButtonControl {
public:
    /// Creates a push button, owned (and freed) by owner.
    explicit TButton(TComponent* owner);
    PANELKIT_CLASS(TButton);

    TAccRole AccessibleRole() const override { return TAccRole::PushButton; }
    int AccessibleActionCount() const override { return 1; }
    TAccAction AccessibleAction(int i) const override;
    /// Clicks, as Space does.
    bool DoAccessibleAction(int i) override;

    /// Clicks, without taking the focus.
    void MnemonicAction() override;

protected:
    void Pressed() override { Click(); }
    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
};

}  // namespace panelkit
