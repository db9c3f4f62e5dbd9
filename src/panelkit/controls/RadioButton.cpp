#include <panelkit/controls/RadioButton.h>
#include <panelkit/core/Published.h>

namespace panelkit {

// Rows are spans of the circle: a pixel belongs to the disc when its centre
// does, worked in half pixels.
void TRadioButton::Disc(TCanvas* c, TPoint o, int x, int y, int d, TColor top, TColor bottom, int s) {
    auto inside = [d](int px, int row) {
        const int dx = 2 * px + 1 - d, dy = 2 * row + 1 - d;
        return dx * dx + dy * dy <= d * d;
    };
    for (int row = 0; row < d; ++row) {
        int left = 0;
        while (left < d / 2 && !inside(left, row)) ++left;
        c->Brush()->SetColor(2 * row < d ? top : bottom);
        GlyphPixels(c, o, x + left, y + row, d - 2 * left, 1, s);
    }
}

TRadioButton::TRadioButton(TComponent* owner) : TCheckControl(owner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::DrawGlyph(TCanvas* c, const TRect& r, int s) {
    // A sunken ring, the well, and the dot when checked.
    const TPoint o = Point(r.Left, r.Top);
    Disc(c, o, 0, 0, 12, clBtnShadow, clBtnHighlight, s);
    Disc(c, o, 1, 1, 10, cl3DDkShadow, cl3DLight, s);
    const TColor well = Enabled() && !Down() ? clWindow : clBtnFace;
    Disc(c, o, 2, 2, 8, well, well, s);
    if (!Checked()) return;
    const TColor dot = Enabled() ? clWindowText : clBtnShadow;
    Disc(c, o, 4, 4, 4, dot, dot, s);
}

void TRadioButton::CheckedChanged() {
    if (!Checked() || !Parent()) return;
    // Unchecking raises no OnClick, so nothing here runs a handler.
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(parent->Controls(i)); r && r != this) r->SetChecked(false);
}

const TClassInfo& TRadioButton::StaticClassInfo() {
    static const TClassInfo info{TPublished<TRadioButton>(&TCheckControl::StaticClassInfo())};
    return info;
}

}  // namespace panelkit
