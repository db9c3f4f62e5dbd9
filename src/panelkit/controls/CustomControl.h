#pragma once
#include <panelkit/controls/WinControl.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A windowed control that paints itself through Canvas.
class PANELKIT_API TCustomControl : public TWinControl {
public:
    /// Creates the control, owned (and freed) by owner.
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    PANELKIT_CLASS_NAME(TCustomControl);

    /// The canvas Paint draws on.
    TCanvas* Canvas() { return &FCanvas; }
    TCanvas* ControlCanvas() override { return &FCanvas; }

protected:
    void Paint() override {}

private:
    TCanvas FCanvas;
};

}  // namespace panelkit
