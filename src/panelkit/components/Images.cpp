/*
 * Paints one picture from an image list it does not own, with a frame that follows the mouse.
 * Mouse messages only change FState and request a repaint; DrawImage later turns that state into
 * an image index and a bevel, unless the control is disabled, which it checks first. A press saves
 * the current state and the release puts it back. Event handlers may destroy the control, so the
 * code either calls them last or checks a tracker before touching a member again. The
 * accessibility methods all start from AccessibleRole, so a descendant that overrides it changes
 * the action with it.
 */
#include <panelkit/components/Images.h>

#include <panelkit/core/Checked.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Chrome.h>
#include <panelkit/runtime/Screen.h>

namespace panelkit {

TImages::TImages(TComponent* owner) : TGraphicControl(owner) {
    SetTransparent(true);
    FState = imNormal;
    FBorderWidth = 1;
    SetHeight(32);
    SetWidth(32);
}

TImages::~TImages() = default;

// The old list is unregistered before the pointer to it is overwritten. Null is accepted and
// leaves the control without a picture.
void TImages::SetImages(TImageList* list) {
    // The list is only referenced; free notification clears the reference
    // when the list dies first, so it is never drawn from afterwards.
    if (FImages) RemoveFreeNotification(FImages);
    FImages = list;
    if (FImages) FreeNotification(FImages);
    Invalidate();
}

void TImages::SetTransparent(bool v) {
    FTransparent = v;
    Invalidate();
}

void TImages::SetBorderWidth(TBorderWidth v) {
    FBorderWidth = v;
    Invalidate();
}

void TImages::Notification(TComponent* c, TOperation op) {
    TGraphicControl::Notification(c, op);
    if (op == opRemove && c != nullptr && c == FImages) {
        FImages = nullptr;
        // A control that is itself being destroyed drops the reference but asks for no repaint.
        if (!(ComponentState() & csDestroying)) Invalidate();
    }
}

// A 16-pixel image in a 32-pixel control starts at 8. An image larger than the control gets a
// negative origin, 48 pixels giving -8, so it is cropped on both sides. The border is not counted.
TPoint TImages::CenterImage() const {
    const int32_t k = ChromeScale();
    return Point(Checked::Sub(Width(), Checked::Mul(FImages->Width(), k)) / 2,
                 Checked::Sub(Height(), Checked::Mul(FImages->Height(), k)) / 2);
}

void TImages::DrawImage(TPoint origin) {
    if (!FImages || FImages->Count() <= 0) return;
    // Pictures grow with the form in whole steps, as the chrome does.
    const int32_t k = ChromeScale();
    const int32_t b = Checked::Mul(FBorderWidth, k);
    const int32_t doubled = Checked::Mul(2, b);
    // The box is the scaled image plus one border on each side: 18 by 18 for a 16-pixel image with
    // border 1. It starts at the origin, and the hover and pressed looks shift it before framing.
    TRect box = Rect(origin.x, origin.y,
                     Checked::Add(Checked::Add(origin.x, Checked::Mul(FImages->Width(), k)), doubled),
                     Checked::Add(Checked::Add(origin.y, Checked::Mul(FImages->Height(), k)), doubled));
    const int count = FImages->Count();
    TCanvas* canvas = Canvas();

    if (!Enabled()) {
        // Image 2 exists only in a list of three or more; shorter lists show image 0. The other
        // looks test the count for their own index in the same way.
        FImages->Draw(canvas, origin.x, origin.y, count >= 3 ? 2 : 0, true, k);
        return;
    }
    TColor topLeft, bottomRight;
    switch (FState) {
        case imHighLight:
            // Moving the box out by b makes up for Frame3D, which shrinks it by b as it draws.
            // With origin 8 and b 1 the frame starts at 7 and the image stays at 8, so hovering
            // adds a frame without moving the picture.
            box = Rect(Checked::Sub(box.Left, b), Checked::Sub(box.Top, b), Checked::Sub(box.Right, b),
                       Checked::Sub(box.Bottom, b));
            BevelColors(bvRaised, topLeft, bottomRight);
            Frame3D(canvas, box, topLeft, bottomRight, b);
            FImages->Draw(canvas, box.Left, box.Top, count >= 2 ? 1 : 0, true, k);
            break;
        case imClick:
            // Here the box moves in by b and the frame takes another b, so with origin 8 and b 1
            // the image is drawn at 10: pressing shifts it by twice the border.
            box = Rect(Checked::Add(box.Left, b), Checked::Add(box.Top, b), Checked::Add(box.Right, b),
                       Checked::Add(box.Bottom, b));
            BevelColors(bvLowered, topLeft, bottomRight);
            Frame3D(canvas, box, topLeft, bottomRight, b);
            FImages->Draw(canvas, box.Left, box.Top, count >= 4 ? 3 : 0, true, k);
            break;
        default: FImages->Draw(canvas, origin.x, origin.y, 0, true, k); break;
    }
}

void TImages::Paint() {
    TCanvas* canvas = Canvas();
    if (!FTransparent) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
    }
    canvas->Brush()->SetStyle(bsClear);
    if (!FImages) return;
    DrawImage(CenterImage());
}

void TImages::AdjustSize() {
    TGraphicControl::AdjustSize();
    if (FImages) {
        const int32_t k = ChromeScale();
        // The border is left out of the size, so once the control has these bounds CenterImage
        // gives (0, 0).
        SetHeight(Checked::Mul(FImages->Height(), k));
        SetWidth(Checked::Mul(FImages->Width(), k));
    }
}

// Enter and leave replace the base handling: the parent is not told.
void TImages::PointerCrossed(TImagesState state, const TMouseMoveEvent& event) {
    if (InDesignMode() || !Enabled()) return;
    FState = state;
    Invalidate();
    TPoint p;
    // Handlers receive the pointer in screen coordinates, not relative to the control, and the
    // shift state passed is 0 whatever keys are held.
    GetCursorPos(&p);
    // A copy, so that a handler may reassign the event while it runs.
    const TMouseMoveEvent handler = event;
    // Comes last because the handler may destroy the control; no member is touched after it
    // returns.
    handler(this, 0, p.x, p.y);
}

void TImages::CMMouseEnter(TMessage&) { PointerCrossed(imHighLight, OnMouseEnter); }

void TImages::CMMouseLeave(TMessage&) { PointerCrossed(imNormal, OnMouseLeave); }

void TImages::WMLButtonDown(TMessage& msg) {
    const TComponentTracker alive(this);
    // The base handling comes first and can run user handlers, hence the tracker. The state is
    // saved only afterwards, so a press on a hovered picture stores imHighLight for the release.
    TGraphicControl::WMLButtonDown(msg);
    if (alive.Deleted()) return;
    StateBeforeClick = FState;
    FState = imClick;
    Invalidate();
}

void TImages::WMLButtonUp(TMessage& msg) {
    // Restored before the base call, so handlers run from there already see the state from before
    // the press, and nothing needs writing if one of them destroys the control.
    FState = StateBeforeClick;
    const TComponentTracker alive(this);
    TGraphicControl::WMLButtonUp(msg);
    if (alive.Deleted()) return;
    Invalidate();
}

// Worked out on each call, so assigning or clearing OnClick changes the role at once.
TAccRole TImages::AccessibleRole() const {
    return OnClick ? TAccRole::PushButton : TAccRole::Image;
}

// Whatever a descendant makes of it, a picture that is not just an image is
// something to click.
int TImages::AccessibleActionCount() const { return AccessibleRole() == TAccRole::Image ? 0 : 1; }

TAccAction TImages::AccessibleAction(int i) const {
    if (i != 0 || AccessibleActionCount() == 0) return TAccAction{nullptr, nullptr};
    return TAccAction{"click", "Clicks the button"};
}

bool TImages::DoAccessibleAction(int i) {
    // A disabled control still lists its action, but performing it returns false and does not
    // reach Click.
    if (i != 0 || AccessibleActionCount() == 0 || !Enabled()) return false;
    Click();
    return true;
}

namespace {
constexpr TEnumIdent kImagesStateIdents[] = {
    {"imNormal", imNormal}, {"imHighLight", imHighLight}, {"imDisabled", imDisabled}, {"imClick", imClick}};
constexpr TEnumType kImagesStateType{"TImagesState", kImagesStateIdents};
}  // namespace

const TClassInfo& TImages::StaticClassInfo() {
    // No value property here declares a default: all are written. State is
    // read-only and so never stored. BorderWidth reads any 32-bit value, as
    // its setter takes one: a frame too wide to lay out is the painter's
    // overflow error, not a form that cannot be read back.
    static const TClassInfo info(TPublished<TImages>(&TGraphicControl::StaticClassInfo())
                                     .Ref("Images", &TImages::Images, &TImages::SetImages)
                                     .Event("OnMouseLeave", &TImages::OnMouseLeave)
                                     .Event("OnMouseEnter", &TImages::OnMouseEnter)
                                     .Boolean("Transparent", &TImages::Transparent, &TImages::SetTransparent)
                                     .Enum("State", &TImages::State, nullptr, kImagesStateType)
                                     .Int("BorderWidth", &TImages::BorderWidth, &TImages::SetBorderWidth)
                                     .Publish("Anchors")
                                     .Publish("AutoSize")
                                     .Publish("ParentColor")
                                     .Publish("ParentFont")
                                     .Publish("ParentShowHint")
                                     .Publish("ShowHint")
                                     .Publish("Enabled")
                                     .Publish("OnClick")
                                     .Publish("OnMouseDown")
                                     .Publish("OnMouseUp")
                                     .Publish("OnMouseMove"));
    // The same object on every call, so the info of a derived class can refer to it for the rest
    // of the run.
    return info;
}

}  // namespace panelkit
