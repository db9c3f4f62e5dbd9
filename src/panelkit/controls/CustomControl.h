#pragma once
#include <panelkit/controls/WinControl.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A windowed control that paints itself through Canvas.
class PANELKIT_API TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    PANELKIT_CLASS_NAME(TCustomControl);

    TCanvas* Canvas() { return &FCanvas; }
    TCanvas* ControlCanvas() override { return &FCanvas; }

protected:
    void Paint() override {}

private:
    TCanvas FCanvas;
};

}  // namespace panelkit
