#pragma once
#include <panelkit/controls/CustomControl.h>
#include <panelkit/core/Export.h>
#include <panelkit/graphics/Chrome.h>

namespace panelkit {

/// The platform panel: optional outer and inner bevels around a border, a
/// fill in Color and a caption drawn in the middle.
class PANELKIT_API TCustomPanel : public TCustomControl {
public:
    /// Creates a panel, owned (and freed) by owner: a raised outer bevel, the caption centred.
    explicit TCustomPanel(TComponent* owner);
    PANELKIT_CLASS(TCustomPanel);

    ///@{
    /// The bevels drawn inside and outside the border: none, lowered or raised.
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut v);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut v);
    ///@}
    ///@{
    /// Each bevel's width in pixels.
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int v);
    ///@}
    ///@{
    /// The gap between the bevels, in the panel's colour.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int v);
    ///@}
    ///@{
    /// Where the caption sits across the panel.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    ///@}

    TRect ClientRect() const override { return Rect(0, 0, Width(), Height()); }
    TAccRole AccessibleRole() const override { return TAccRole::Panel; }

protected:
    void Paint() override;

private:
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

/// The panel as programs and descriptions use it.
class PANELKIT_API TPanel : public TCustomPanel {
public:
    /// Creates a panel, owned (and freed) by owner.
    explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
    PANELKIT_CLASS(TPanel);
};

}  // namespace panelkit
