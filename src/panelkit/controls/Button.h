#pragma once
#include <panelkit/controls/CustomControl.h>
#include <panelkit/graphics/Chrome.h>

namespace panelkit {

// A push button. It looks sunken while the left button is held with the
// pointer over it, and clicks when the button is released over it; with the
// focus it wears a dark outer border and a dotted focus outline, and Space or
// Enter click it.
class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* owner);
    PANELKIT_CLASS(TButton);

    // True while it is drawn pushed in.
    bool Down() const { return FMouseDown && FMouseInside; }

    TAccRole AccessibleRole() const override { return TAccRole::PushButton; }
    int AccessibleActionCount() const override { return 1; }
    TAccAction AccessibleAction(int i) const override;
    // Clicks, as Space does.
    bool DoAccessibleAction(int i) override;

    char32_t Mnemonic() const override { return CaptionMnemonic(Caption()); }
    // Clicks, without taking the focus.
    void MnemonicAction() override;

    void CMEnabledChanged(TMessage& msg) override;
    void WMKillFocus(TMessage& msg) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;

private:
    void SetPressState(bool down, bool inside);

    bool FMouseDown = false;
    bool FMouseInside = false;
};

}  // namespace panelkit
