/*
 * Draws a caption and, with AutoSize on, keeps the control as large as that caption. A change of
 * text, font, wrapping or scale goes through AdjustSize, which measures and sets new bounds, while
 * a change that affects only the look just invalidates. Measuring and painting take their layout
 * flags from TextFlags, so what was measured is what gets drawn. A label may also point at another
 * control, which it names for assistive technology and focuses on its mnemonic; that pointer is
 * not owned and is cleared when the control goes away.
 */
#include <panelkit/controls/Label.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Chrome.h>

#include <algorithm>

namespace panelkit {

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment v) {
    if (v == FAlignment) return;
    // The label does not move here; the new alignment decides which edge stays fixed the next time
    // AdjustSize changes the width.
    FAlignment = v;
    Invalidate();
}

void TLabel::SetTransparent(bool v) {
    if (v == FTransparent) return;
    FTransparent = v;
    Invalidate();
}

void TLabel::SetWordWrap(bool v) {
    if (v == FWordWrap) return;
    FWordWrap = v;
    // Turning wrapping on keeps the current width as the wrapping width and fits the height;
    // turning it off lets the width follow the text again.
    AdjustSize();
    Invalidate();
}

void TLabel::SetEllipsisPosition(TEllipsisPosition v) {
    if (v == FEllipsisPosition) return;
    FEllipsisPosition = v;
    Invalidate();
}

void TLabel::SetFocusControl(TWinControl* c) {
    if (c == FFocusControl) return;
    TWinControl* old = FFocusControl;
    // The free notification has to follow the pointer: without one on the new control,
    // Notification would not hear of its destruction and FFocusControl would dangle.
    if (old) RemoveFreeNotification(old);
    FFocusControl = c;
    if (c) FreeNotification(c);
    // Both controls' names may have changed.
    if (old) AccessibleNotify(old, TAccChange::Name);
    // Sent after FFocusControl has changed, so that a listener asking for a name at once finds the
    // new link.
    if (c) AccessibleNotify(c, TAccChange::Name);
}

std::string TLabel::AccessibleText() const {
    // "&&" stands for one ampersand; a lone '&' at the end shows nothing.
    const std::string& caption = Caption();
    std::string out;
    out.reserve(caption.size());
    for (size_t i = 0; i < caption.size(); ++i) {
        // The increment steps over the marker and the character after it is copied as it is, so
        // "&Save && exit&" reads "Save & exit".
        if (caption[i] == '&' && ++i == caption.size()) break;
        out += caption[i];
    }
    return out;
}

void TLabel::MnemonicAction() {
    if (FFocusControl && FFocusControl->CanFocus()) FFocusControl->SetFocus();
}

void TLabel::Notification(TComponent* c, TOperation op) {
    TGraphicControl::Notification(c, op);
    if (op == opRemove && c == FFocusControl) FFocusControl = nullptr;
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    // AdjustSize does nothing while csLoading is set, so property changes made during reading are
    // measured here, after the inherited Loaded has run.
    AdjustSize();
}

void TLabel::CMTextChanged(TMessage& msg) {
    TGraphicControl::CMTextChanged(msg);
    AdjustSize();
    // The linked control takes its name from this caption, so its name has changed as well.
    if (FFocusControl) AccessibleNotify(FFocusControl, TAccChange::Name);
}

void TLabel::CMFontChanged(TMessage& msg) {
    TGraphicControl::CMFontChanged(msg);
    AdjustSize();
}

// The flags shared by AdjustSize and Paint. A layout flag added in only one of those places would
// make the measured size differ from the drawn text.
unsigned TLabel::TextFlags() const {
    unsigned f = DrawTextBiDiModeFlags(AlignmentFlags(FAlignment));
    if (FWordWrap) f |= DT_WORDBREAK;
    switch (FEllipsisPosition) {
        case epNone: break;
        case epPathEllipsis: f |= DT_PATH_ELLIPSIS; break;
        case epEndEllipsis: f |= DT_END_ELLIPSIS; break;
        case epWordEllipsis: f |= DT_WORD_ELLIPSIS; break;
    }
    return f;
}

void TLabel::AdjustSize() {
    if (!AutoSize() || (ComponentState() & csLoading)) return;
    TCanvas* c = Canvas();
    c->Font()->Assign(*Font());
    // An empty caption still keeps one line's height, so the label stays
    // visible to whoever places it.
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    // When wrapping, the rectangle's width is the limit to break lines at, and only the height is
    // wanted from the measurement. Otherwise it starts at zero and DT_CALCRECT widens it to the
    // text without drawing anything.
    TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
    DrawTextA(c->Handle(), text.c_str(), -1, &r, TextFlags() | DT_CALCRECT);
    const int w = FWordWrap ? Width() : std::max(r.Width(), 0);
    const int h = std::max(r.Height(), c->TextHeight(text));
    // A right-aligned label (left-aligned in a right-to-left one) grows to
    // the left, a centred one both ways.
    int left = Left();
    // For a label at 100 that shrinks from 65 to 45 wide, this gives a left of 120, so the right
    // edge stays at 165; centred, it becomes 110.
    if (!FWordWrap && BiDiAlignment(FAlignment) == taRightJustify) left = Left() + Width() - w;
    if (!FWordWrap && FAlignment == taCenter) left = Left() + (Width() - w) / 2;
    SetBounds(left, Top(), w, h);
}

void TLabel::ChangeScale(int m, int d) {
    TGraphicControl::ChangeScale(m, d);
    // A parent's font scaled first has sized the label already, and the
    // scaling above sized it again: measured anew, it fits its text.
    AdjustSize();
}

void TLabel::Paint() {
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    if (!FTransparent) {
        c->Brush()->SetColor(Color());
        c->FillRect(client);
    }
    c->Font()->Assign(*Font());
    // A clear brush keeps the text output from filling behind the letters, which a transparent
    // label relies on.
    c->Brush()->SetStyle(bsClear);
    const unsigned flags = TextFlags() | AcceleratorFlags();
    TRect r = client;
    if (Enabled()) {
        DrawTextA(c->Handle(), Caption().c_str(), -1, &r, flags);
        return;
    }
    DrawEmbossedText(c, Caption(), client, flags, ChromeScale());
}

// Built on the first call and kept from then on. The defaults have to agree with the constructor
// and the field initialisers, such as AutoSize being true; a new label would otherwise differ from
// what its description claims.
const TClassInfo& TLabel::StaticClassInfo() {
    static const TClassInfo info(TPublished<TLabel>(&TControl::StaticClassInfo())
                                     .Publish("Align")
                                     .Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, AlignmentType)
                                     .Default(taLeftJustify)
                                     .Publish("Anchors")
                                     .Publish("AutoSize")
                                     .Publish("BiDiMode")
                                     .Override("AutoSize").Default(true)
                                     .Publish("Caption")
                                     .Publish("Color")
                                     .Publish("Constraints")
                                     .Enum("EllipsisPosition", &TLabel::EllipsisPosition, &TLabel::SetEllipsisPosition,
                                           EllipsisPositionType)
                                     .Default(epNone)
                                     .Publish("Enabled")
                                     .Publish("Font")
                                     .Ref("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl)
                                     .Publish("ParentBiDiMode")
                                     .Publish("ParentColor")
                                     .Publish("ParentFont")
                                     .Publish("ParentShowHint")
                                     .Publish("ShowHint")
                                     .Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent)
                                     .Default(false)
                                     .Publish("Visible")
                                     .Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap)
                                     .Default(false)
                                     .Publish("OnClick")
                                     .Publish("OnMouseDown")
                                     .Publish("OnMouseMove")
                                     .Publish("OnMouseUp"));
    return info;
}

}  // namespace panelkit
