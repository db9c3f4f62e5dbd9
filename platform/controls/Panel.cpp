/*
 * Draws a panel as nested rings, from the outside in: outer bevel, border in the panel's own
 * colour, inner bevel, then the filled middle with a one-line caption. The setters store a value
 * and invalidate, even when it is unchanged, and Paint reads the fields afresh.
 */
#include "controls/Panel.h"

#include <algorithm>

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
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
    // Clamped to at least 1, so a bevel is turned off with bvNone, not with a width of 0.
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

void TCustomPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // Light falls from the top left: a lowered bevel has its shadow on top, any other style its
    // highlight.
    auto colors = [](TBevelCut k, TColor& top, TColor& bottom) {
        top = k == bvLowered ? clBtnShadow : clBtnHighlight;
        bottom = k == bvLowered ? clBtnHighlight : clBtnShadow;
    };
    TColor top, bottom;
    if (FBevelOuter != bvNone) {
        colors(FBevelOuter, top, bottom);
        Frame3D(c, r, top, bottom, FBevelWidth);
    }
    // The same r goes through each frame in turn, so this order sets the nesting.
    Frame3D(c, r, Color(), Color(), FBorderWidth);
    if (FBevelInner != bvNone) {
        colors(FBevelInner, top, bottom);
        Frame3D(c, r, top, bottom, FBevelWidth);
    }
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (!Caption().empty()) {
        c->Font()->Assign(*Font());
        // A clear brush keeps the text from painting a box over the fill.
        c->Brush()->SetStyle(bsClear);
        const unsigned align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
        TRect tr = r;
        // DT_VCENTER works only together with DT_SINGLELINE; the length -1 means the text ends at
        // its terminating null.
        DrawTextA(c->Handle(), Caption().c_str(), -1, &tr, align | DT_VCENTER | DT_SINGLELINE);
    }
}
