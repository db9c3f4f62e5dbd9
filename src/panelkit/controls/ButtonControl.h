#pragma once
#include <panelkit/controls/CustomControl.h>
#include <panelkit/core/Export.h>
#include <panelkit/graphics/Chrome.h>

namespace panelkit {

/// What push buttons, check boxes and radio buttons share: a left press
/// tracked while the pointer moves in and out, released over the control to
/// act (Pressed), and a caption whose accelerator is the mnemonic. The
/// control takes the focus and draws its own clicks.
class PANELKIT_API TButtonControl : public TCustomControl {
public:
    /// Creates the control, owned (and freed) by owner.
    explicit TButtonControl(TComponent* owner);
    PANELKIT_CLASS_NAME(TButtonControl);

    /// True while the left button is held with the pointer over it.
    bool Down() const { return FMouseDown && FMouseInside; }

    char32_t Mnemonic() const override { return CaptionMnemonic(Caption()); }

    void CMEnabledChanged(TMessage& msg) override;
    void WMKillFocus(TMessage& msg) override;

protected:
    /// A press released over the enabled control. Last thing done, so it may
    /// free the control.
    virtual void Pressed() = 0;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void SetPressState(bool down, bool inside);

    bool FMouseDown = false;
    bool FMouseInside = false;
};

}  // namespace panelkit
