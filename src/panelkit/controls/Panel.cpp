/*
 * Paints a container as nested frames around a filled middle with a one-line caption, and
 * describes its properties for published use. The setters store a value, limited where needed, and
 * invalidate; sizes and colours are worked out only in Paint. TCustomPanel holds the state and
 * registers the properties as protected, and TPanel adds no behaviour but publishes them.
 */
#include <panelkit/controls/Panel.h>

#include <algorithm>

#include <panelkit/core/Published.h>

namespace panelkit {

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    // The new bits are added to the inherited style rather than replacing it. csOpaque is a
    // promise that Paint covers the whole client area, so a change that leaves part of it
    // unpainted must drop the flag.
    SetControlStyle(static_cast<TControlStyle>(ControlStyle() | csAcceptsControls | csOpaque));
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TBevelCut v) {
    FBevelInner = v;
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
    FBevelOuter = v;
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int v) {
    // Zero and negative widths become 1, matching the range published below; a bevel is removed
    // with bvNone, not with a width of 0.
    FBevelWidth = std::max(1, v);
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int v) {
    FBorderWidth = std::max(0, v);
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment v) {
    FAlignment = v;
    Invalidate();
}

// Works from the outside in: each Frame3D call draws along the edge of r and shrinks r by the
// frame's width, so the order of the calls is the order of the rings. With unscaled chrome, a 185
// x 41 panel with both bevels 1 wide and a border of 4 loses 6 pixels on each side, leaving 173 x
// 29 for the fill and the caption.
void TCustomPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    const int s = ChromeScale();
    const int bevel = ScaledChrome(FBevelWidth, s);
    TColor top, bottom;
    // Only bvNone skips the frame, so bvSpace still takes up the bevel's width.
    if (FBevelOuter != bvNone) {
        BevelColors(FBevelOuter, top, bottom);
        Frame3D(c, r, top, bottom, bevel);
    }
    Frame3D(c, r, Color(), Color(), ScaledChrome(FBorderWidth, s));
    if (FBevelInner != bvNone) {
        BevelColors(FBevelInner, top, bottom);
        Frame3D(c, r, top, bottom, bevel);
    }
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (!Caption().empty()) {
        c->Font()->Assign(*Font());
        c->Brush()->SetStyle(bsClear);
        TRect tr = r;
        // DT_VCENTER works only together with DT_SINGLELINE, so a caption here never wraps. It is
        // centred in what the frames left over, not in the whole panel.
        DrawTextA(c->Handle(), Caption().c_str(), -1, &tr, DrawTextBiDiModeFlags(AlignmentFlags(FAlignment) | DT_VCENTER | DT_SINGLELINE));
    }
}

namespace {
// These names are how a bevel is written in a description, so they must stay in step with the
// enumerators.
constexpr TEnumIdent kBevelCutIdents[] = {
    {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
constexpr TEnumType kBevelCutType{"TBevelCut", kBevelCutIdents};
}  // namespace

// Protected keeps these properties unpublished at this level, so that a descendant can choose
// which ones to offer. The ranges repeat the limits the setters enforce and should change with
// them.
const TClassInfo& TCustomPanel::StaticClassInfo() {
    // The defaults are what the constructor leaves, so a panel stores only
    // what differs from a new one.
    static const TClassInfo info(
        TPublished<TCustomPanel>(&TWinControl::StaticClassInfo())
            .Enum("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, kBevelCutType)
            .Default(bvNone).Protected()
            .Enum("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, kBevelCutType)
            .Default(bvRaised).Protected()
            .Int("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth)
            .Range(1, INT32_MAX).Default(1).Protected()
            .Int("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth)
            .Range(0, INT32_MAX).Default(0).Protected()
            .Enum("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, AlignmentType)
            .Default(taCenter).Protected()
            .Override("Color").Default(clBtnFace)
            .Override("ParentColor").Default(false));
    return info;
}

// Names alone are enough here, since accessors, ranges and defaults come from the inherited
// tables. A property added to TCustomPanel as protected stays unpublished in TPanel until it is
// named in this list.
const TClassInfo& TPanel::StaticClassInfo() {
    static const TClassInfo info(TPublished<TPanel>(&TCustomPanel::StaticClassInfo())
                                     .Publish("Align")
                                     .Publish("Alignment")
                                     .Publish("Anchors")
                                     .Publish("AutoSize")
                                     .Publish("BiDiMode")
                                     .Publish("BevelInner")
                                     .Publish("BevelOuter")
                                     .Publish("BevelWidth")
                                     .Publish("BorderWidth")
                                     .Publish("Caption")
                                     .Publish("Color")
                                     .Publish("Constraints")
                                     .Publish("Enabled")
                                     .Publish("Font")
                                     .Publish("ParentBiDiMode")
                                     .Publish("ParentColor")
                                     .Publish("ParentFont")
                                     .Publish("ParentShowHint")
                                     .Publish("ShowHint")
                                     .Publish("TabOrder")
                                     .Publish("TabStop")
                                     .Publish("Visible")
                                     .Publish("OnClick")
                                     .Publish("OnEnter")
                                     .Publish("OnExit")
                                     .Publish("OnMouseDown")
                                     .Publish("OnMouseMove")
                                     .Publish("OnMouseUp")
                                     .Publish("OnResize"));
    return info;
}

}  // namespace panelkit
