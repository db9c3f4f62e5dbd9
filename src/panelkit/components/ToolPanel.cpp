#include <panelkit/components/ToolPanel.h>

#include <algorithm>

#include <panelkit/core/Published.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/Chrome.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/graphics/Resources.h>
#include <panelkit/runtime/Timer.h>

namespace panelkit {

namespace embedded {
// The built-in glyphs "UP" and "DOWN" (generated from res/).
void glyphs();
}  // namespace embedded

namespace {

constexpr int kGlyphSize = 14;

}  // namespace

namespace {

// The caption bar as assistive technology sees it: the button that rolls the
// panel up and down, so it carries the panel's expanded or collapsed state.
// It is windowless, so the panel takes the keyboard focus for it: the bar
// is what is focused to assistive technology and what shows the outline.
class TCaptionBar : public TImButton {
public:
    explicit TCaptionBar(TToolPanel* panel) : TImButton(panel), FPanel(panel) {}
    TAccRole AccessibleRole() const override { return TAccRole::ToggleButton; }
    // Named apart from the panel, whose name is its caption.
    std::string AccessibleDefaultName() const override {
        const std::string& panel = FPanel->AccessibleName().empty() ? FPanel->Caption() : FPanel->AccessibleName();
        return panel + " caption bar";
    }
    TAccStates AccessibleStates() const override {
        TAccStates s = TImButton::AccessibleStates() | FPanel->ExpandStates();
        if (FPanel->TabStop()) s |= asFocusable;
        if (FPanel->Focused()) s |= asFocused;
        return s;
    }

protected:
    void Paint() override {
        // The button's OnPaint may free it, and the panel with it.
        const TComponentTracker alive(this);
        TImButton::Paint();
        if (alive.Deleted() || !FPanel->Focused()) return;
        // Inside the bar, as a button draws it inside its face, and off the
        // glyph, which must read the same focused or not (TextRect is the
        // rest of the bar after Paint laid it out).
        const int s = ChromeScale();
        TRect f = ClientRect();
        InflateRect(f, -2 * s, -2 * s);
        if (Layout() == blGlyphLeft || Layout() == blGlyphRight) {
            f.Left = std::max(f.Left, TextRect.Left + s);
            f.Right = std::min(f.Right, TextRect.Right - s);
        } else {
            f.Top = std::max(f.Top, TextRect.Top + s);
            f.Bottom = std::min(f.Bottom, TextRect.Bottom - s);
        }
        if (!f.IsEmpty()) DrawFocusRect(Canvas(), f, s);
    }

private:
    TToolPanel* FPanel;
};

}  // namespace

TToolPanel::TToolPanel(TComponent* owner) : TSPanel(owner) {
    SetBevelInner(bvNone);
    SetBevelOuter(bvNone);
    SetHeight(100);
    SetWidth(160);
    // 0x00FB7D59 as 0x00BBGGRR: a light blue (red 89, green 125, blue 251).
    // Kept in decimal because stored descriptions write colours that way.
    FColor_Border = 16481625;
    SetBorderWidth(1);
    SetSlideTo(sTop);
    // Reached with Tab for its caption bar (KeyDown).
    SetTabStop(true);

    FCaptionButton = new TCaptionBar(this);
    FCaptionButton->SetTop(1);
    FCaptionButton->SetLeft(1);
    FCaptionButton->SetWidth(Width());
    FCaptionButton->SetLayout(blGlyphRight);
    FCaptionButton->SetAlignment(taCenter);
    FCaptionButton->TControl::SetCursor(crHandPoint);
    FCaptionButton->SetParent(this);
    FCaptionButton->OnClick = MakeEvent(this, &TToolPanel::CaptionClick);

    SetCapHeight(18);
    SetImagesUp(nullptr);
    SetImagesDown(nullptr);
}

TToolPanel::~TToolPanel() {
    delete FCaptionButton;
    FCaptionButton = nullptr;
    // User lists are only referenced; stop watching them.
    if (FImagesUp && !IsBuiltin(FImagesUp)) RemoveFreeNotification(FImagesUp);
    if (FImagesDown && !IsBuiltin(FImagesDown)) RemoveFreeNotification(FImagesDown);
    FImagesUp = FImagesDown = nullptr;
    delete FDefaultUpList;
    delete FDefaultDownList;
    delete FDefaultUpBitmap;
    delete FDefaultDownBitmap;
    FDefaultUpList = FDefaultDownList = nullptr;
    FDefaultUpBitmap = FDefaultDownBitmap = nullptr;
}

void TToolPanel::SetCapHeight(int32_t v) {
    FCapHeight = v;
    if (FCaptionButton) FCaptionButton->SetHeight(v);
    // A rolled-up panel keeps its caption bar (the panel's 1-pixel top
    // border plus the bar) and a strip of the border colour below it. The
    // sliding panel's WM_SIZE handling enforces this floor while hiding.
    // The sum wraps at 16 bits, as the field is a Word.
    StopHeight = static_cast<uint16_t>(static_cast<uint16_t>(v) + 3u);
    Invalidate();
}

void TToolPanel::ChangeScale(int m, int d) {
    TSPanel::ChangeScale(m, d);
    // The caption bar grows with its font.
    SetCapHeight(MulDiv(FCapHeight, m, d));
    // With the window there, the new size's WM_SIZE placed the caption bar
    // before the children were scaled, which scaled it a second time.
    if (HandleAllocated()) PlaceCaptionBar();
}

TColor TToolPanel::Color_Hi() const {
    // Only during construction or destruction is there no caption button;
    // the button's initial highlight is the sensible answer then.
    return FCaptionButton ? FCaptionButton->ColorHi() : clLime;
}

void TToolPanel::SetColor_Hi(TColor c) {
    if (FCaptionButton) FCaptionButton->SetColorHi(c);
}

void TToolPanel::SetColor_Border(TColor c) {
    FColor_Border = c;
    Invalidate();
}

void TToolPanel::SetImagesUp(TImageList* list) { SetGlyphList(FImagesUp, list, Up()); }

void TToolPanel::SetImagesDown(TImageList* list) { SetGlyphList(FImagesDown, list, Down()); }

void TToolPanel::SetGlyphList(TImageList*& field, TImageList* list, Builtin builtin) {
    TImageList* old = field;
    // Decided now: releasing a built-in list below frees it.
    const bool oldIsUsers = old && !IsBuiltin(old);
    if (list) {
        field = list;
        if (!IsBuiltin(list)) FreeNotification(list);
        ReleaseBuiltin(builtin);
    } else {
        if (!builtin.List) {
            auto* l = new TImageList(nullptr, kGlyphSize, kGlyphSize);
            auto* bmp = new TBitmap();
            try {
                // Referencing the set keeps it in a static link.
                embedded::glyphs();
                bmp->LoadFromResourceName(HInstance, builtin.Resource);
                l->AddMasked(bmp, bmp->Canvas()->Pixels(0, 0));
            } catch (...) {
                delete bmp;
                delete l;
                throw;
            }
            builtin.List = l;
            builtin.Bitmap = bmp;
        }
        field = builtin.List;
    }
    // Stop watching a user list that neither property refers to any more.
    if (oldIsUsers && old != FImagesUp && old != FImagesDown)
        RemoveFreeNotification(old);
    if (FCaptionButton) FCaptionButton->Invalidate();
}

void TToolPanel::ReleaseBuiltin(Builtin builtin) {
    TImageList* list = builtin.List;
    if (!list || list == FImagesUp || list == FImagesDown) return;
    // The caption button must never be left holding a released list: hand it
    // the list the panel's state selects now.
    if (FCaptionButton && FCaptionButton->Images() == list)
        FCaptionButton->SetImages(IsHiding ? FImagesDown : FImagesUp);
    delete list;
    delete builtin.Bitmap;
    builtin.List = nullptr;
    builtin.Bitmap = nullptr;
}

void TToolPanel::Notification(TComponent* c, TOperation op) {
    TSPanel::Notification(c, op);
    if (op != opRemove || (ComponentState() & csDestroying)) return;
    // A user list destroyed while assigned: fall back to the built-in glyph.
    if (c == FImagesUp) {
        FImagesUp = nullptr;
        SetImagesUp(nullptr);
    }
    if (c == FImagesDown) {
        FImagesDown = nullptr;
        SetImagesDown(nullptr);
    }
    if (c == FCaptionButton) FCaptionButton = nullptr;
}

void TToolPanel::WMSize(TMessage& msg) {
    const TComponentTracker alive(this);
    TSPanel::WMSize(msg);
    if (alive.Deleted()) return;
    PlaceCaptionBar();
}

void TToolPanel::PlaceCaptionBar() {
    if (!FCaptionButton) return;
    // The caption bar lies inside a border one line of chrome wide.
    const int s = ChromeScale();
    FCaptionButton->SetLeft(s);
    FCaptionButton->SetTop(s);
    FCaptionButton->SetHeight(WrapAdd(FCapHeight, -s));
    FCaptionButton->SetWidth(WrapAdd(Width(), -2 * s));
}

void TToolPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    const int s = ChromeScale();
    const int bevel = ScaledChrome(BevelWidth(), s), border = ScaledChrome(BorderWidth(), s);
    TColor first, second;
    if (BevelOuter() != bvNone) {
        BevelColors(BevelOuter(), first, second);
        Frame3D(c, r, first, second, bevel);
    }
    c->Brush()->SetColor(FColor_Border);
    c->FillRect(r);
    r.Top = WrapAdd(r.Top, FCapHeight);
    InflateRect(r, -border, -border);
    if (WrapAdd(r.Top, 3) < r.Bottom) {
        if (BevelInner() != bvNone) {
            BevelColors(BevelInner(), first, second);
            Frame3D(c, r, first, second, bevel);
        }
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    // Hand the caption button what it shows without asking for another
    // paint: it is drawn right after this, in the same pass.
    Perform(WM_SETREDRAW, 0, 0);
    if (FCaptionButton) {
        FCaptionButton->SetImages(IsHiding ? FImagesDown : FImagesUp);
        FCaptionButton->SetAlignment(Alignment());
        FCaptionButton->SetFont(Font());
        FCaptionButton->SetCaption(Caption());
    }
    Perform(WM_SETREDRAW, 1, 0);
    OnPaint(this);
}

TAccStates TToolPanel::ExpandStates() const {
    const TTimer* timer = SlideTimer();
    if (timer && timer->Enabled()) return asExpandable;
    return asExpandable | (IsHiding ? asCollapsed : asExpanded);
}

TAccStates TToolPanel::AccessibleStates() const {
    // The caption bar is what has the focus when the panel has it.
    return (TSPanel::AccessibleStates() & ~(asFocusable | asFocused)) | ExpandStates();
}

TControl* TToolPanel::AccessibleFocus() {
    if (FCaptionButton) return FCaptionButton;
    return this;
}

void TToolPanel::KeyDown(uint16_t& key, TShiftState shift) {
    const TComponentTracker alive(this);
    TSPanel::KeyDown(key, shift);
    if (alive.Deleted() || key == 0) return;
    // The caption bar's keys: a toggle's Space and Return do what a click does.
    if ((key == VK_SPACE || key == VK_RETURN) && !(shift & (ssAlt | ssCtrl)) && FCaptionButton) {
        key = 0;
        FCaptionButton->MnemonicAction();
    }
}

void TToolPanel::ShowGlyphs(TImageList* list) {
    if (FCaptionButton) FCaptionButton->SetImages(list);
}

void TToolPanel::Expand() {
    SlideIn();
    ShowGlyphs(FImagesUp);
}

void TToolPanel::Collapse() {
    SlideOut();
    ShowGlyphs(FImagesDown);
}

void TToolPanel::CaptionClick(TObject*) {
    // Expand and Collapse set the arrow again once the slide has started, so
    // this looks redundant; it is not: the arrow must have changed before the
    // slide starts, because starting it already notifies (the accessibility
    // state change, a panel hidden at once when SlideTo is sNone) and what
    // is notified must see the new arrow, not the old one.
    if (IsHiding) {
        ShowGlyphs(FImagesUp);
        Expand();
    } else {
        ShowGlyphs(FImagesDown);
        Collapse();
    }
}

void TToolPanel::CMMouseEnter(TMessage& msg) {
    const TComponentTracker alive(this);
    TSPanel::CMMouseEnter(msg);
    if (!alive.Deleted() && FAutoHide) Expand();
}

void TToolPanel::CMMouseLeave(TMessage& msg) {
    const TComponentTracker alive(this);
    TSPanel::CMMouseLeave(msg);
    if (!alive.Deleted() && FAutoHide) Collapse();
}

const TClassInfo& TToolPanel::StaticClassInfo() {
    // No defaults: a stored tool panel carries every value. The glyph lists
    // are written only when they name a list of the form's. The panel's
    // BevelOuter and BorderWidth lose the defaults a plain panel has, since
    // a new tool panel starts elsewhere: left out, they would read back as
    // the tool panel's values.
    static const TClassInfo info(
        TPublished<TToolPanel>(&TSPanel::StaticClassInfo())
            .Override("BevelOuter").NoDefault()
            .Override("BorderWidth").NoDefault()
            .Override("TabStop").Default(true)
            .Ref("ImagesUp", &TToolPanel::ImagesUp, &TToolPanel::SetImagesUp)
            .Ref("ImagesDown", &TToolPanel::ImagesDown, &TToolPanel::SetImagesDown)
            .Int("CapHeight", &TToolPanel::CapHeight, &TToolPanel::SetCapHeight)
            .Color("Color_Hi", &TToolPanel::Color_Hi, &TToolPanel::SetColor_Hi)
            .Color("Color_Border", &TToolPanel::Color_Border, &TToolPanel::SetColor_Border)
            .Boolean("AutoHide", &TToolPanel::AutoHide, &TToolPanel::SetAutoHide)
            .Event("OnPaint", &TToolPanel::OnPaint));
    return info;
}

}  // namespace panelkit
