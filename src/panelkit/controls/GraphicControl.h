#pragma once
#include <panelkit/controls/Control.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A windowless control that paints on its parent's window through Canvas.
class PANELKIT_API TGraphicControl : public TControl {
public:
    /// Creates the control, owned (and freed) by owner.
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    PANELKIT_CLASS_NAME(TGraphicControl);

    /// The canvas Paint draws on (the parent's window, clipped to this control).
    TCanvas* Canvas() { return &FCanvas; }
    TCanvas* ControlCanvas() override { return &FCanvas; }

protected:
    void Paint() override {}

private:
    TCanvas FCanvas;
};

}  // namespace panelkit
