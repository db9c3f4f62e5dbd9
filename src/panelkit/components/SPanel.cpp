#include <panelkit/components/SPanel.h>

#include <iterator>

#include <panelkit/core/Published.h>
#include <panelkit/runtime/Screen.h>
#include <panelkit/runtime/Timer.h>

namespace panelkit {

namespace {

// SlideMask for each TSides ordinal.
constexpr uint8_t kSideMasks[] = {
    0,                                      // sNone
    TSPanel::smTop,                         // sTop
    TSPanel::smBottom,                      // sBottom
    TSPanel::smLeft,                        // sLeft
    TSPanel::smRight,                       // sRight
    TSPanel::smTop | TSPanel::smLeft,       // sTopLeft
    TSPanel::smTop | TSPanel::smRight,      // sTopRight
    TSPanel::smBottom | TSPanel::smLeft,    // sBottomLeft
    TSPanel::smBottom | TSPanel::smRight,   // sBottomRight
};

constexpr int kEdgeBand = 5;
constexpr int kMinSize = 10;

}  // namespace

TSPanel::TSPanel(TComponent* owner) : TPanel(owner) {
    FSlideTimer = new TTimer(this);
    FSlideTimer->SetEnabled(false);
    FSlideTimer->SetOnTimer(MakeEvent(this, &TSPanel::SlideStep));
    SetSlideSpeed(5);
    SetSlideSteps(15);
    IsHiding = false;
    SetSlideTo(sTopLeft);
}

TSPanel::~TSPanel() {
    // A running timer dies with it, so no tick reaches a half-destroyed panel.
    delete FSlideTimer;
    FSlideTimer = nullptr;
}

TSides TSPanel::SlideTo() const {
    for (uint8_t i = 0; i < std::size(kSideMasks); ++i)
        if (kSideMasks[i] == SlideMask) return static_cast<TSides>(i);
    return sNone;
}

void TSPanel::SetSlideTo(TSides v) {
    const auto ordinal = static_cast<uint8_t>(v);
    if (ordinal < std::size(kSideMasks)) SlideMask = kSideMasks[ordinal];
}

uint16_t TSPanel::SlideSpeed() const { return static_cast<uint16_t>(FSlideTimer->Interval()); }

void TSPanel::SetSlideSpeed(uint16_t v) { FSlideTimer->SetInterval(v); }

int32_t TSPanel::StepCounter() const { return static_cast<int32_t>(FSlideTimer->Tag()); }

void TSPanel::SetStepCounter(int32_t n) { FSlideTimer->SetTag(n); }

int32_t TSPanel::Scaled(int32_t n, int32_t saved) const {
    // With no steps there is nothing to scale by: take the size the run is
    // heading for.
    if (FSlideSteps == 0) return IsHiding ? 0 : saved;
    const int32_t steps = FSlideSteps;
    const int32_t product = WrapMul(n, saved);
    int32_t q = product / steps;
    if (product % steps != 0 && product < 0) --q;  // round down, not toward zero
    return q;
}

void TSPanel::SlideOut() {
    if (IsHiding || !Visible()) return;
    if (SlideMask == 0) {
        Hide();
        return;
    }
    SavedLeft = Left();
    SavedTop = Top();
    SavedHeight = Height();
    SavedWidth = Width();
    IsHiding = true;
    SetStepCounter(FSlideSteps);
    FSlideTimer->SetEnabled(true);
    AccessibleNotify(this, TAccChange::State);
}

void TSPanel::SlideIn() {
    if (SlideMask == 0) {
        Show();
        return;
    }
    IsHiding = false;
    // A visible panel keeps its counter, so a reversal grows from the step
    // reached.
    if (!Visible()) SetStepCounter(0);
    FSlideTimer->SetEnabled(true);
    AccessibleNotify(this, TAccChange::State);
}

void TSPanel::SlideStep(TObject*) {
    // The handler may free the panel (and with it this tick's timer).
    const TComponentTracker alive(this);
    OnSlide(this, static_cast<uint16_t>(static_cast<uint32_t>(StepCounter())), IsHiding);
    if (alive.Deleted()) return;

    // The handler may have reversed or restarted the run: read state afresh.
    if (IsHiding) {
        SetStepCounter(WrapSub(StepCounter(), 1));
        if (StepCounter() < 0) {
            SetStepCounter(0);
            FSlideTimer->SetEnabled(false);
            Hide();
        }
    } else {
        SetStepCounter(WrapAdd(StepCounter(), 1));
        Show();
        if (SavedHeight == 0 && Visible()) {
            // No bounds were ever recorded, so there is nothing to grow to.
            FSlideTimer->SetEnabled(false);
            AccessibleNotify(this, TAccChange::State);
            return;
        }
        if (StepCounter() > FSlideSteps) {
            SetStepCounter(FSlideSteps);
            FSlideTimer->SetEnabled(false);
        }
    }

    // Each assignment is its own bounds change; WM_SIZE may raise the size
    // to a floor in between, so the far edge is placed from the size that
    // actually resulted.
    if (SlideMask & smTop) SetHeight(Scaled(StepCounter(), SavedHeight));
    if (SlideMask & smLeft) SetWidth(Scaled(StepCounter(), SavedWidth));
    if ((SlideMask & smBottom) && !(SlideMask & smTop)) {
        SetHeight(Scaled(StepCounter(), SavedHeight));
        SetTop(WrapSub(WrapAdd(SavedTop, SavedHeight), Height()));
    }
    if ((SlideMask & smRight) && !(SlideMask & smLeft)) {
        SetWidth(Scaled(StepCounter(), SavedWidth));
        SetLeft(WrapSub(WrapAdd(SavedLeft, SavedWidth), Width()));
    }
    Repaint();
    // The end of a run is news to assistive technology.
    if (!FSlideTimer->Enabled()) AccessibleNotify(this, TAccChange::State);
}

void TSPanel::WMSize(TMessage& msg) {
    const TComponentTracker alive(this);
    TPanel::WMSize(msg);
    if (alive.Deleted() || !IsHiding) return;
    // Any shrink while hiding stops at the floors, whatever caused it.
    if (StopHeight >= Height()) {
        SetHeight(StopHeight);
        FSlideTimer->SetEnabled(false);
    }
    if (StopWidth >= Width()) {
        SetWidth(StopWidth);
        FSlideTimer->SetEnabled(false);
    }
}

void TSPanel::CMMouseEnter(TMessage&) {
    // Not passed on to the parent. Reports screen coordinates.
    TPoint p;
    GetCursorPos(&p);
    OnMouseEnter(this, 0, p.x, p.y);
}

void TSPanel::CMMouseLeave(TMessage&) {
    TPoint p;
    GetCursorPos(&p);
    const TComponentTracker alive(this);
    OnMouseLeave(this, 0, p.x, p.y);
    if (alive.Deleted()) return;
    // Give the pointer back to the parent's own cursor (the base control's,
    // even when the parent is itself a sliding panel).
    const TWinControl* parent = Parent();
    Screen->SetCursor(parent ? parent->Cursor() : crDefault);
}

void TSPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TPanel::MouseDown(button, shift, x, y);
    if (alive.Deleted()) return;
    // The cursor MouseMove chose decides what the drag does.
    switch (Screen->Cursor()) {
        case crSizeAll: GripMode = gmMove; break;
        case crSizeNS: GripMode = y < kEdgeBand ? gmTop : gmBottom; break;
        case crSizeWE: GripMode = x < kEdgeBand ? gmLeft : gmRight; break;
        case crSizeNWSE: GripMode = y <= kEdgeBand ? gmTop | gmLeft : gmBottom | gmRight; break;
        // The mirrored corners of a right-to-left panel; a left-to-right one
        // leaves this cursor to whoever set it.
        case crSizeNESW:
            GripMode = !UseRightToLeftAlignment() ? 0 : y <= kEdgeBand ? gmTop | gmRight : gmBottom | gmLeft;
            break;
        default: GripMode = 0; break;
    }
    GripX = x;
    GripY = y;
}

void TSPanel::MouseMove(TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TPanel::MouseMove(shift, x, y);
    if (alive.Deleted()) return;
    const int32_t dx = WrapSub(x, GripX);
    const int32_t dy = WrapSub(y, GripY);

    if (GripMode & gmMove) {
        SetLeft(WrapAdd(Left(), dx));
        SetTop(WrapAdd(Top(), dy));
    }
    if ((GripMode & gmTop) && WrapSub(Height(), dy) > kMinSize) {
        SetTop(WrapAdd(Top(), dy));
        SetHeight(WrapSub(Height(), dy));
    }
    if ((GripMode & gmBottom) && WrapAdd(Height(), dy) > kMinSize) {
        SetHeight(WrapAdd(Height(), dy));
        GripX = x;
        GripY = y;
    }
    if ((GripMode & gmLeft) && WrapSub(Width(), dx) > kMinSize) {
        SetLeft(WrapAdd(Left(), dx));
        SetWidth(WrapSub(Width(), dx));
    }
    if ((GripMode & gmRight) && WrapAdd(Width(), dx) > kMinSize) {
        SetWidth(WrapAdd(Width(), dx));
        GripX = x;
        GripY = y;
    }

    // Choose the cursor against the size after the drag step. Points exactly
    // on the 5-pixel lines (and outside, without CanResize) keep whatever
    // cursor is showing.
    const int32_t w = Width();
    const int32_t h = Height();
    const int32_t right = WrapSub(w, kEdgeBand);
    const int32_t bottom = WrapSub(h, kEdgeBand);
    if (FCanResize) {
        if (y < kEdgeBand || y > bottom) Screen->SetCursor(crSizeNS);
        if (x < kEdgeBand || x > right) Screen->SetCursor(crSizeWE);
        // A right-to-left panel mirrors its corner grips: top right and
        // bottom left.
        if (UseRightToLeftAlignment()) {
            if ((x > right && y < kEdgeBand) || (x < kEdgeBand && y > bottom)) Screen->SetCursor(crSizeNESW);
        } else if ((x < kEdgeBand && y < kEdgeBand) || (x > right && y > bottom)) {
            Screen->SetCursor(crSizeNWSE);
        }
        if (y <= kEdgeBand || y >= bottom || x <= kEdgeBand || x >= right) return;
    } else if (y <= 0 || y >= h || x <= 0 || x >= w) {
        return;
    }
    Screen->SetCursor(FCanDrag ? crSizeAll : PanelCursor);
}

void TSPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TComponentTracker alive(this);
    TPanel::MouseUp(button, shift, x, y);
    if (alive.Deleted()) return;
    GripMode = 0;
}

namespace {
constexpr TEnumIdent kSidesIdents[] = {{"sNone", sNone},         {"sTop", sTop},           {"sBottom", sBottom},
                                       {"sLeft", sLeft},         {"sRight", sRight},       {"sTopLeft", sTopLeft},
                                       {"sTopRight", sTopRight}, {"sBottomLeft", sBottomLeft},
                                       {"sBottomRight", sBottomRight}};
constexpr TEnumType kSidesType{"TSides", kSidesIdents};
}  // namespace

const TClassInfo& TSPanel::StaticClassInfo() {
    // No default anywhere: a stored panel carries every value. Cursor takes
    // the place of the base control's Cursor, backed by PanelCursor.
    static const TClassInfo info(TPublished<TSPanel>(&TPanel::StaticClassInfo())
                                     .Event("OnMouseLeave", &TSPanel::OnMouseLeave)
                                     .Event("OnMouseEnter", &TSPanel::OnMouseEnter)
                                     .Event("OnSlide", &TSPanel::OnSlide)
                                     .Boolean("CanDrag", &TSPanel::CanDrag, &TSPanel::SetCanDrag)
                                     .Boolean("CanResize", &TSPanel::CanResize, &TSPanel::SetCanResize)
                                     .Enum("SlideTo", &TSPanel::SlideTo, &TSPanel::SetSlideTo, kSidesType)
                                     .Int("SlideSpeed", &TSPanel::SlideSpeed, &TSPanel::SetSlideSpeed)
                                     .Int("SlideSteps", &TSPanel::SlideSteps, &TSPanel::SetSlideSteps)
                                     .Cursor("Cursor", &TSPanel::Cursor, &TSPanel::SetCursor));
    return info;
}

}  // namespace panelkit
