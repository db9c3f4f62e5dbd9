#include <panelkit/controls/CheckBox.h>
#include <panelkit/core/Published.h>

namespace panelkit {

namespace {

// Glyphs are drawn in chrome pixels: a square of kGlyph, scaled whole.
constexpr int kGlyph = 13;
// Between the glyph and the caption, in chrome pixels.
constexpr int kGap = 4;

// Only the two sides a caption can take.
constexpr TEnumIdent kLeftRightIdents[] = {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}};
constexpr TEnumType LeftRightType{"TLeftRight", kLeftRightIdents};

}  // namespace

TCheckControl::TCheckControl(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckControl::GlyphPixels(TCanvas* c, TPoint o, int x, int y, int w, int h, int s) {
    c->FillRect(Rect(o.x + x * s, o.y + y * s, o.x + (x + w) * s, o.y + (y + h) * s));
}

void TCheckControl::SetChecked(bool v) {
    if (v == FChecked) return;
    FChecked = v;
    Invalidate();
    const TComponentTracker alive(this);
    CheckedChanged();
    if (alive.Deleted()) return;
    AccessibleNotify(this, TAccChange::State);
    // A description being read sets the state before the handlers exist.
    if (ChangeClicks(v) && !(ComponentState() & csLoading)) Click();
}

void TCheckControl::SetAlignment(TAlignment v) {
    if (v == taCenter) v = taRightJustify;
    if (v == FAlignment) return;
    FAlignment = v;
    Invalidate();
}

void TCheckControl::KeyDown(uint16_t& key, TShiftState shift) {
    const TComponentTracker alive(this);
    TButtonControl::KeyDown(key, shift);
    if (alive.Deleted()) return;
    if (!Enabled() || (shift & (ssAlt | ssCtrl))) return;
    if (key == VK_SPACE) {
        key = 0;
        Toggle();
    }
}

void TCheckControl::MnemonicAction() {
    if (!Enabled()) return;
    // As a click does: the focus comes here first, and OnEnter may free the
    // control or move the focus elsewhere.
    const TComponentTracker alive(this);
    if (CanFocus()) SetFocus();
    if (alive.Deleted()) return;
    Toggle();
}

TAccStates TCheckControl::AccessibleStates() const {
    TAccStates s = TButtonControl::AccessibleStates() | asCheckable;
    if (FChecked) s |= asChecked;
    return s;
}

TAccAction TCheckControl::AccessibleAction(int i) const {
    return i == 0 ? TAccAction{"click", "Toggles the check box"} : TAccAction{nullptr, nullptr};
}

bool TCheckControl::DoAccessibleAction(int i) {
    if (i != 0 || !Enabled()) return false;
    Toggle();
    return true;
}

void TCheckControl::Paint() {
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    const int s = ChromeScale();
    c->Brush()->SetColor(Color());
    c->FillRect(client);

    const int glyph = kGlyph * s;
    const int gap = kGap * s;
    // A right-to-left control mirrors the sides, the caption then standing
    // right-aligned against the glyph.
    const bool right = BiDiAlignment(FAlignment) == taRightJustify;
    const int top = client.Top + (client.Height() - glyph) / 2;
    const int left = right ? client.Left : client.Right - glyph;
    DrawGlyph(c, Rect(left, top, left + glyph, top + glyph), s);

    c->Font()->Assign(*Font());
    c->Brush()->SetStyle(bsClear);
    TRect text = right ? Rect(client.Left + glyph + gap, client.Top, client.Right, client.Bottom)
                       : Rect(client.Left, client.Top, client.Right - glyph - gap, client.Bottom);
    const unsigned flags = DrawTextBiDiModeFlags(DT_LEFT | DT_VCENTER | DT_SINGLELINE) | AcceleratorFlags();
    if (Enabled())
        DrawTextA(c->Handle(), Caption().c_str(), -1, &text, flags);
    else
        DrawEmbossedText(c, Caption(), text, flags, s);
    if (Focused() && Enabled()) {
        // Around the caption as drawn, within the room it has.
        TRect extent = text;
        DrawTextA(c->Handle(), Caption().c_str(), -1, &extent, flags | DT_CALCRECT);
        const int h = extent.Height();
        if (flags & DT_RIGHT) OffsetRect(extent, text.Right - extent.Right, 0);
        extent.Top = text.Top + (text.Height() - h) / 2;
        extent.Bottom = extent.Top + h;
        InflateRect(extent, s, s);
        TRect f;
        if (IntersectRect(f, extent, client)) DrawFocusRect(c, f, s);
    }
}

void TCheckBox::DrawGlyph(TCanvas* c, const TRect& r, int s) {
    TRect box = r;
    Frame3D(c, box, clBtnShadow, clBtnHighlight, s);
    Frame3D(c, box, cl3DDkShadow, cl3DLight, s);
    // Pushed or disabled, the box takes the face colour, as the desktop's do.
    c->Brush()->SetColor(Enabled() && !Down() ? clWindow : clBtnFace);
    c->FillRect(box);
    if (!Checked()) return;
    // The tick: seven columns three chrome pixels tall, down then up.
    static constexpr int kTickTop[] = {2, 3, 4, 3, 2, 1, 0};
    const TPoint o = Point(r.Left + 3 * s, r.Top + 3 * s);
    c->Brush()->SetColor(Enabled() ? clWindowText : clBtnShadow);
    for (int x = 0; x < 7; ++x) GlyphPixels(c, o, x, kTickTop[x], 1, 3, s);
}

TCheckBox::TCheckBox(TComponent* owner) : TCheckControl(owner) {}

const TClassInfo& TCheckControl::StaticClassInfo() {
    // Check boxes and radio buttons publish the same properties, in this
    // stored order.
    static const TClassInfo info(
        TPublished<TCheckControl>(&TWinControl::StaticClassInfo())
            .Enum("Alignment", &TCheckControl::Alignment, &TCheckControl::SetAlignment, LeftRightType)
            .Default(taRightJustify).Protected()
            .Boolean("Checked", &TCheckControl::Checked, &TCheckControl::SetChecked).Default(false).Protected()
            .Override("TabStop").Default(true)
            .Publish("Alignment")
            .Publish("Anchors")
            .Publish("BiDiMode")
            .Publish("Caption")
            .Publish("Checked")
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
            .Publish("OnKeyDown")
            .Publish("OnMouseDown")
            .Publish("OnMouseMove")
            .Publish("OnMouseUp"));
    return info;
}

const TClassInfo& TCheckBox::StaticClassInfo() {
    static const TClassInfo info{TPublished<TCheckBox>(&TCheckControl::StaticClassInfo())};
    return info;
}

}  // namespace panelkit
