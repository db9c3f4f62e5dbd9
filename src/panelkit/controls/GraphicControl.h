#pragma once
#include <panelkit/controls/Control.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// A windowless control that paints on its parent's window through Canvas.
class PANELKIT_API TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    PANELKIT_CLASS_NAME(TGraphicControl);

    TCanvas* Canvas() { return &FCanvas; }
    TCanvas* ControlCanvas() override { return &FCanvas; }

protected:
    void Paint() override {}

private:
    TCanvas FCanvas;
};

}  // namespace panelkit
