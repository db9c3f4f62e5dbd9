#include <panelkit/components/ImButton.h>

#include <string>

#include <panelkit/core/Checked.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Chrome.h>

namespace panelkit {

TImButton::TImButton(TComponent* owner) : TImages(owner) {
    FOffset = 1;
    SetCursor(crHandPoint);
    FColorHi = clLime;
    FColorDis = clGray;
    FColorDisSh = clBtnHighlight;
    SetLayout(blGlyphLeft);
    SetAlignment(taCenter);
    // Replaces the 32 pixels set by the base constructor; the height is left as the base set it.
    SetWidth(100);
    FVisible = true;
}

TImButton::~TImButton() = default;

void TImButton::SetImages(TImageList* list) {
    TImages::SetImages(list);
    Invalidate();
}

void TImButton::SetAlignment(TAlignment v) {
    FAlignment = v;
    Invalidate();
}

void TImButton::SetWordWrap(bool v) {
    FWordWrap = v;
    Invalidate();
}

void TImButton::SetLayout(TButtonLayout v) {
    FLayout = v;
    Invalidate();
}

void TImButton::SetColorHi(TColor v) {
    FColorHi = v;
    Invalidate();
}

void TImButton::SetColorDis(TColor v) {
    FColorDis = v;
    if (!Enabled()) Invalidate();
}

void TImButton::SetColorDisSh(TColor v) {
    FColorDisSh = v;
    if (!Enabled()) Invalidate();
}

void TImButton::SetFont(const TFont* f) {
    TImages::SetFont(f);
    Invalidate();
}

void TImButton::SetVisible(bool v) {
    FVisible = v;
    Invalidate();
}

void TImButton::CMTextChanged(TMessage&) {}

void TImButton::MnemonicAction() {
    if (Enabled()) Click();
}

void TImButton::CalcLayout() {
    if (!Parent()) return;
    const int32_t w = Width(), h = Height();
    TextRect = Rect(0, 0, w, h);
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(*Font());
    const TImageList* list = Images();
    // The glyph, its frame and the pressed shift grow with the form.
    const int32_t k = ChromeScale();
    const int32_t iw = list ? Checked::Mul(list->Width(), k) : 0;
    const int32_t ih = list ? Checked::Mul(list->Height(), k) : 0;
    const int32_t b = Checked::Mul(BorderWidth(), k);
    const int32_t o = Checked::Mul(FOffset, k);
    // The glyph rests B pixels from the left or top edge but 2B + O pixels
    // from the right or bottom edge, leaving room for the pressed shift. A
    // right-to-left button puts the glyph on the other side.
    TButtonLayout layout = FLayout;
    if (UseRightToLeftAlignment() && (layout == blGlyphLeft || layout == blGlyphRight))
        layout = layout == blGlyphLeft ? blGlyphRight : blGlyphLeft;
    switch (layout) {
        case blGlyphLeft:
            GlyphPos = Point(b, Checked::Sub(h, ih) / 2);
            TextRect.Left = Checked::Add(iw, b);
            TextRect.Top = Checked::Sub(h, canvas->TextHeight("W")) / 2;
            break;
        case blGlyphRight: {
            const int32_t x = Checked::Sub(Checked::Sub(Checked::Sub(w, iw), Checked::Mul(2, b)), o);
            GlyphPos = Point(x, Checked::Sub(h, ih) / 2);
            TextRect.Right = x;
            TextRect.Top = Checked::Sub(h, canvas->TextHeight("W")) / 2;
            break;
        }
        case blGlyphTop:
            GlyphPos = Point(Checked::Sub(w, iw) / 2, b);
            TextRect.Top = Checked::Add(ih, b);
            break;
        case blGlyphBottom: {
            const int32_t y = Checked::Sub(Checked::Sub(Checked::Sub(h, ih), Checked::Mul(2, b)), o);
            GlyphPos = Point(Checked::Sub(w, iw) / 2, y);
            TextRect.Bottom = y;
            break;
        }
    }
}

void TImButton::DrawCaptionPass(const TRect& r, TColor color, unsigned flags) {
    TCanvas* canvas = Canvas();
    canvas->Font()->SetColor(color);
    TRect work = r;
    const std::string& text = Caption();
    DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &work, flags | AcceleratorFlags());
}

void TImButton::DrawCaption(TRect r) {
    TCanvas* canvas = Canvas();
    // The colour the canvas font had on entry comes back however we leave.
    struct ColorRestore {
        TFont* font;
        TColor color;
        ~ColorRestore() { font->SetColor(color); }
    } restore{canvas->Font(), canvas->Font()->Color()};
    const TColor c0 = restore.color;
    canvas->Font()->Assign(*Font());

    unsigned flags = DrawTextBiDiModeFlags(AlignmentFlags(FAlignment));
    if (FWordWrap) flags |= DT_WORDBREAK;

    // Offsets are in units of the chrome's line width.
    const int32_t k = ChromeScale();
    auto pass = [&](TColor color, int32_t dx, int32_t dy) {
        dx = Checked::Mul(dx, k);
        dy = Checked::Mul(dy, k);
        const TRect at = Rect(Checked::Add(r.Left, dx), Checked::Add(r.Top, dy), Checked::Add(r.Right, dx),
                              Checked::Add(r.Bottom, dy));
        DrawCaptionPass(at, color, flags);
    };
    if (!Enabled()) {
        Emboss(r, 1, FColorDisSh, FColorDis,
               [&](const TRect& at, TColor color) { pass(color, at.Left - r.Left, at.Top - r.Top); });
        return;
    }
    const int32_t o = FOffset;
    switch (State()) {
        case imHighLight:
            pass(clBtnShadow, o, o);
            pass(FColorHi, 1 - o, -o);
            pass(FColorHi, -1 - o, -o);
            pass(FColorHi, -o, -1 - o);
            pass(FColorHi, -o, 1 - o);
            pass(c0, -o, -o);
            break;
        case imClick:
            pass(FColorHi, 2, 1);
            pass(FColorHi, 0, 1);
            pass(FColorHi, 1, 0);
            pass(FColorHi, 1, 2);
            pass(c0, 1, 1);
            break;
        default:
            pass(clBtnShadow, 1, 1);
            pass(c0, 0, 0);
            break;
    }
}

void TImButton::Paint() {
    TCanvas* canvas = Canvas();
    // A blanked button paints only its background and does not call OnPaint. In design mode it is
    // drawn in full, so it can still be seen and edited.
    if (!FVisible && !InDesignMode()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
        return;
    }
    // Runs before OnPaint, so a handler can read the fresh GlyphPos and TextRect, or change them
    // for the drawing below.
    CalcLayout();
    const TComponentTracker alive(this);
    OnPaint(this);
    if (alive.Deleted()) return;
    // The background is filled after OnPaint has run, so on an opaque button it covers what the
    // handler drew in the client area.
    if (!Transparent()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
    }
    canvas->Brush()->SetStyle(bsClear);
    DrawImage(GlyphPos);
    if (!Caption().empty()) DrawCaption(TextRect);
}

const TClassInfo& TImButton::StaticClassInfo() {
    // Only Color declares a default (clWindow, and it is stored only while
    // ParentColor is off); Font is written even while ParentFont is on.
    // Cursor has none: a new button's is crHandPoint, not the control's.
    // Visible is the button's own flag, published at this class's place.
    static const TClassInfo info(TPublished<TImButton>(&TImages::StaticClassInfo())
                                     .Override("Cursor").NoDefault()
                                     .Publish("Caption").NoDefault()
                                     .Publish("Color")
                                     .Enum("Alignment", &TImButton::Alignment, &TImButton::SetAlignment, AlignmentType)
                                     .Boolean("WordWrap", &TImButton::WordWrap, &TImButton::SetWordWrap)
                                     .Enum("Layout", &TImButton::Layout, &TImButton::SetLayout, ButtonLayoutType)
                                     .Color("ColorHi", &TImButton::ColorHi, &TImButton::SetColorHi)
                                     .Color("ColorDis", &TImButton::ColorDis, &TImButton::SetColorDis)
                                     .Color("ColorDisSh", &TImButton::ColorDisSh, &TImButton::SetColorDisSh)
                                     .Publish("Font").AlwaysStored()
                                     .Int("Offset", &TImButton::Offset, &TImButton::SetOffset)
                                     .Event("OnPaint", &TImButton::OnPaint)
                                     .Boolean("Visible", &TImButton::Visible, &TImButton::SetVisible));
    // Built once, on the first call, after the base class's info that it extends.
    return info;
}

}  // namespace panelkit
