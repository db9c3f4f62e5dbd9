// Drives the demo's form with input and property writes chosen by the
// fuzzer's bytes, checking the same invariants as the seeded robustness test
// after every step.
//
// Building the application and the form and painting it the first time
// costs as much as a short input, so one rig serves many inputs: after each input it is put back (buttons released, pointer where a
// new rig has it, the tool panel's values and state as built) and compared
// with a new rig's fingerprint, which covers every stored value of every
// component, the window's pixels, the panel's slide and grip state, focus,
// capture, cursor, timers and the top window. Only a rig that does not match is
// thrown away and built again, so every input starts from the same state and
// a crash replays on its own. PANEL_FUZZ_FRESH=1 builds a new rig for every
// input instead; PANEL_FUZZ_STATS=1 says at exit how many were built.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>

#include "support/InputFuzzStep.h"
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/runtime/Screen.h>
#include <panelkit/runtime/Timer.h>
#include <panelkit/streaming/Writer.h>

using namespace panelkit;

namespace {

// The sliding panel's protected state, reached through member pointers
// formed in a descendant (never instantiated), as the language allows.
struct PanelState : TSPanel {
    static constexpr uint8_t TSPanel::*Grip = &PanelState::GripMode;
    static constexpr int32_t TSPanel::*GripXs = &PanelState::GripX;
    static constexpr int32_t TSPanel::*GripYs = &PanelState::GripY;
    static constexpr int32_t TSPanel::*Saved[4] = {&PanelState::SavedLeft, &PanelState::SavedTop,
                                                   &PanelState::SavedWidth, &PanelState::SavedHeight};
    static constexpr uint16_t TSPanel::*Stops[2] = {&PanelState::StopWidth, &PanelState::StopHeight};
    static constexpr uint8_t TSPanel::*Mask = &PanelState::SlideMask;
    static constexpr bool TSPanel::*Hiding = &PanelState::IsHiding;
};

// A panel's slide run is held in its timer (Enabled, Interval, Tag).
std::string TimerState(const TTimer* t) {
    return std::to_string(t->Enabled()) + "/" + std::to_string(t->Interval()) + "/" + std::to_string(t->Tag());
}

// The tool panel's values that the steps write, as a new rig has them.
struct PanelValues {
    TSides SlideTo = sNone;
    uint16_t SlideSteps = 0;
    uint16_t SlideSpeed = 0;
    int32_t CapHeight = 0;
    TBorderWidth CaptionBorder = 0;
    bool CanDrag = false;
    bool CanResize = false;
    bool AutoHide = false;
    bool Enabled = false;
    bool CaptionEnabled = false;
    TRect Bounds{};
    int32_t Saved[4] = {};
    int32_t GripX = 0;
    int32_t GripY = 0;
    int64_t Step = 0;
    int Items[3] = {};  // the combo boxes' ItemIndex
    TCursor ScreenCursor = crDefault;
    TImagesState CaptionStateBeforeClick = imNormal;
};

TComboBox* Combo(const InputFuzzRig& rig, int i) {
    return i == 0 ? rig.Demo->cbRes : i == 1 ? rig.Demo->cbDr : rig.Demo->cbST;
}

PanelValues Read(const InputFuzzRig& rig) {
    const TToolPanel* tp = rig.Demo->ToolPanel1;
    PanelValues v;
    v.SlideTo = tp->SlideTo();
    v.SlideSteps = tp->SlideSteps();
    v.SlideSpeed = tp->SlideSpeed();
    v.CapHeight = tp->CapHeight();
    v.CaptionBorder = tp->CaptionButton()->BorderWidth();
    v.CanDrag = tp->CanDrag();
    v.CanResize = tp->CanResize();
    v.AutoHide = tp->AutoHide();
    v.Enabled = tp->Enabled();
    v.CaptionEnabled = tp->CaptionButton()->Enabled();
    v.Bounds = tp->BoundsRect();
    for (int i = 0; i < 4; ++i) v.Saved[i] = tp->*PanelState::Saved[i];
    v.GripX = tp->*PanelState::GripXs;
    v.GripY = tp->*PanelState::GripYs;
    v.Step = static_cast<int64_t>(tp->SlideTimer()->Tag());
    for (int i = 0; i < 3; ++i) v.Items[i] = Combo(rig, i)->ItemIndex();
    v.ScreenCursor = Screen ? Screen->Cursor() : crDefault;
    v.CaptionStateBeforeClick = tp->CaptionButton()->StateBeforeClick;
    return v;
}

// Which list a pointer names, in terms that hold across rigs.
int ListId(const InputFuzzRig& rig, const TImageList* l) {
    const TToolPanel* tp = rig.Demo->ToolPanel1;
    if (!l) return 0;
    if (l == rig.Demo->ImageList1) return 1;
    if (l == rig.Demo->ImageList2) return 2;
    if (l == tp->DefaultUpList()) return 3;
    if (l == tp->DefaultDownList()) return 4;
    return 5;
}

// Everything an input can leave behind that the next one could notice, but
// the pixels, which are compared on their own.
std::string Fingerprint(const InputFuzzRig& rig) {
    const ShippedDemoForm& d = *rig.Demo;
    TToolPanel* tp = d.ToolPanel1;
    std::string s;
    try {
        s = WriteComponent(d.Form);
    } catch (const std::exception& e) {
        s = std::string("unwritable: ") + e.what();
    }
    auto add = [&s](const char* name, int64_t v) { s += "\n" + std::string(name) + "=" + std::to_string(v); };
    auto control = [&d](const TControl* c) -> int64_t {
        if (!c) return -1;
        for (int i = 0; i < d.Form->ComponentCount(); ++i)
            if (d.Form->Components(i) == c) return i;
        return c == d.Form ? 1000 : 2000;
    };
    add("grip", tp->*PanelState::Grip);
    add("gripX", tp->*PanelState::GripXs);
    add("gripY", tp->*PanelState::GripYs);
    for (auto m : PanelState::Saved) add("saved", tp->*m);
    for (auto m : PanelState::Stops) add("stop", tp->*m);
    add("mask", tp->*PanelState::Mask);
    add("hiding", tp->*PanelState::Hiding);
    s += "\ntimer=" + TimerState(tp->SlideTimer());
    add("upBuiltin", tp->DefaultUpList() != nullptr);
    add("downBuiltin", tp->DefaultDownList() != nullptr);
    add("imagesUp", ListId(rig, tp->ImagesUp()));
    add("imagesDown", ListId(rig, tp->ImagesDown()));
    add("shown", ListId(rig, tp->CaptionButton()->Images()));
    add("captionVisible", tp->CaptionButton()->Visible());
    add("captionState", tp->CaptionButton()->State());
    add("captionStateBeforeClick", tp->CaptionButton()->StateBeforeClick);
    add("focus", d.Form->ActiveControl() != nullptr && d.Form->ActiveControl()->Focused());
    add("active", control(d.Form->ActiveControl()));
    add("capture", control(d.Form->CaptureControl()));
    add("mouse", control(rig.App->MouseControl()));
    add("screenCursor", Screen ? Screen->Cursor() : -1);
    add("cursor", rig.Backend->CurrentCursor());
    add("captured", rig.Backend->Captured());
    add("timerDue", rig.App->NextTimerDue().has_value());
    add("messages", static_cast<int64_t>(rig.Backend->Messages().size()));
    for (int i = 0; i < 3; ++i) {
        const TComboBox* cb = Combo(rig, i);
        add("dropped", cb->DroppedDown());
        add("item", cb->ItemIndex());
    }
    TPoint pointer{};
    GetCursorPos(&pointer);
    add("pointerX", pointer.x);
    add("pointerY", pointer.y);
    // A popup left open would be the top window.
    add("topIsForm", rig.Backend->TopWindow() == d.Form->Window());
    if (const HeadlessBackend::Window* win = rig.Backend->FindWindow(d.Form->Window())) {
        add("visible", win->Visible);
        add("width", win->Pixels.Width);
        add("height", win->Pixels.Height);
    }
    add("overflows", rig.Overflows);
    add("settled", rig.Settled);
    return s;
}

// Puts the rig back as far as the public interface and the panel's state
// allow; what it cannot put back shows in the fingerprint.
void Reset(InputFuzzRig& rig, const PanelValues& fresh, TPoint freshPointer, TWinControl* freshActive) {
    TToolPanel* tp = rig.Demo->ToolPanel1;
    TImButton* cap = tp->CaptionButton();
    if (rig.Demo->Form->CaptureControl() || rig.Backend->Captured() || rig.Backend->ButtonHeld())
        for (TMouseButton b : {mbLeft, mbRight, mbMiddle}) rig.Backend->ReleaseMouse(b);
    rig.App->ProcessMessages();
    for (int i = 0; i < 3; ++i)
        if (Combo(rig, i)->DroppedDown()) Combo(rig, i)->SetDroppedDown(false);
    if (rig.Demo->Form->CaptureControl()) rig.Demo->Form->SetCaptureControl(nullptr);
    rig.Backend->MoveMouse(freshPointer.x, freshPointer.y);
    rig.App->ProcessMessages();
    // A rolled-up or sliding panel is brought back down at the new rig's pace
    // (a speed of 0 would never tick).
    if (tp->SlideTo() != fresh.SlideTo) tp->SetSlideTo(fresh.SlideTo);
    if (tp->SlideSteps() != fresh.SlideSteps) tp->SetSlideSteps(fresh.SlideSteps);
    if (tp->SlideSpeed() != fresh.SlideSpeed) tp->SetSlideSpeed(fresh.SlideSpeed);
    if (tp->Hiding() || tp->SlideTimer()->Enabled() || !tp->Visible()) tp->Expand();
    // Long enough for that run to end and for any typing pause or
    // double-click to lapse.
    AdvanceHeadless(*rig.App, *rig.Backend, 10000);
    // A run that did not end cannot be put back; the fingerprint will say so.
    if (tp->Hiding() || tp->SlideTimer()->Enabled()) return;
    if (!tp->DefaultUpList() || tp->ImagesUp() != tp->DefaultUpList()) tp->SetImagesUp(nullptr);
    if (!tp->DefaultDownList() || tp->ImagesDown() != tp->DefaultDownList()) tp->SetImagesDown(nullptr);
    const PanelValues now = Read(rig);
    if (now.CanDrag != fresh.CanDrag) tp->SetCanDrag(fresh.CanDrag);
    if (now.CanResize != fresh.CanResize) tp->SetCanResize(fresh.CanResize);
    if (now.AutoHide != fresh.AutoHide) tp->SetAutoHide(fresh.AutoHide);
    if (now.Enabled != fresh.Enabled) tp->SetEnabled(fresh.Enabled);
    if (now.CaptionEnabled != fresh.CaptionEnabled) cap->SetEnabled(fresh.CaptionEnabled);
    if (now.CaptionBorder != fresh.CaptionBorder) cap->SetBorderWidth(fresh.CaptionBorder);
    if (now.CapHeight != fresh.CapHeight) tp->SetCapHeight(fresh.CapHeight);
    if (!(now.Bounds == fresh.Bounds))
        tp->SetBounds(fresh.Bounds.Left, fresh.Bounds.Top, fresh.Bounds.Width(), fresh.Bounds.Height());
    // A new rig's caption bar was last sized by WM_SIZE (one pixel short of
    // the caption height), not by the caption height's writer.
    tp->Perform(WM_SIZE, 0, 0);
    // A caption bar disabled under the pointer keeps its highlight, or its
    // pressed look when disabled mid-click, after the pointer leaves;
    // enabled again, it hears that the pointer is gone.
    if ((cap->State() == imHighLight || cap->State() == imClick) && !rig.App->MouseControl())
        cap->Perform(CM_MOUSELEAVE, 0, 0);
    // Read again only by a button release that had no press on the bar.
    cap->StateBeforeClick = fresh.CaptionStateBeforeClick;
    // What a finished run or drag leaves behind; the slide floors follow
    // from the caption height and are compared, not written.
    for (int i = 0; i < 4; ++i) tp->*PanelState::Saved[i] = fresh.Saved[i];
    // A drag whose release never came (the panel was disabled or hidden
    // mid-drag) is over.
    tp->*PanelState::Grip = 0;
    tp->*PanelState::GripXs = fresh.GripX;
    tp->*PanelState::GripYs = fresh.GripY;
    tp->SlideTimer()->SetTag(static_cast<intptr_t>(fresh.Step));
    for (int i = 0; i < 3; ++i)
        if (now.Items[i] != fresh.Items[i]) Combo(rig, i)->SetItemIndex(fresh.Items[i]);
    if (Screen && Screen->Cursor() != fresh.ScreenCursor) Screen->SetCursor(fresh.ScreenCursor);
    if (rig.Demo->Form->ActiveControl() != freshActive) rig.Demo->Form->SetActiveControl(freshActive);
    rig.Backend->ClearMessages();
    // Pixels are history, not state: a part left unpainted since the state
    // it shows changed (the caption bar's glyph can be) says nothing about
    // the next input, so the whole form is painted afresh before comparing.
    rig.Demo->Form->Invalidate();
    rig.App->ProcessMessages();
    rig.Overflows = 0;
    rig.Settled = false;
}

// A rig that outlives one input, with what a new one looks like.
struct Session {
    std::unique_ptr<InputFuzzRig> Rig;
    std::string Fresh;  // fingerprint of a new rig
    PanelValues FreshValues;
    TPoint FreshPointer{};
    TWinControl* FreshActive = nullptr;  // the form's active control
    Surface FreshPixels;
    int Inputs = 0;  // run on this rig
    // PANEL_FUZZ_STATS=1: how often a rig could be reused, said at exit.
    long long AllInputs = 0;
    long long Built = 0;
    std::map<std::string, long long> Reasons;  // first differing line, by its name
    ~Session() {
        const char* v = std::getenv("PANEL_FUZZ_STATS");
        if (!v || !*v || *v == '0') return;
        std::fprintf(stderr, "input_fuzz: %lld inputs, %lld rigs built\n", AllInputs, Built);
        for (const auto& [why, n] : Reasons) std::fprintf(stderr, "  %lld rebuilt for %s\n", n, why.c_str());
    }
};

// The bounds of the pixels that differ from a new rig's, for the statistics.
std::string DifferingArea(const InputFuzzRig& rig, const Surface& fresh) {
    const HeadlessBackend::Window* w = rig.Backend->FindWindow(rig.Demo->Form->Window());
    if (!w || w->Pixels.Width != fresh.Width || w->Pixels.Height != fresh.Height) return "a resized window";
    int l = fresh.Width, t = fresh.Height, r = -1, b = -1;
    for (int y = 0; y < fresh.Height; ++y)
        for (int x = 0; x < fresh.Width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(fresh.Width) + static_cast<size_t>(x);
            if (w->Pixels.Pixels[i] == fresh.Pixels[i]) continue;
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x);
            b = std::max(b, y);
        }
    return "(" + std::to_string(l) + "," + std::to_string(t) + ")-(" + std::to_string(r) + "," + std::to_string(b) + ")";
}

// The name of the first line where two fingerprints part.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t start = a.rfind('\n', i == 0 ? 0 : i - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    const size_t end = a.find_first_of("=\n", from);
    return a.substr(from, (end == std::string::npos ? a.size() : end) - from);
}

// The window's record of presented rectangles grows with every paint; a rig
// is retired after this many inputs so that memory stays flat.
constexpr int kInputsPerRig = 2000;

// Whether the form's window shows what a new rig's does: the looks (hover,
// pressed, glyphs) that no value above names.
bool SamePixels(const InputFuzzRig& rig, const Surface& fresh) {
    const HeadlessBackend::Window* w = rig.Backend->FindWindow(rig.Demo->Form->Window());
    return w && w->Pixels.Width == fresh.Width && w->Pixels.Height == fresh.Height &&
           w->Pixels.Pixels == fresh.Pixels;
}

void NewRig(Session& s) {
    s.Rig.reset();
    s.Rig = std::make_unique<InputFuzzRig>();
    const std::string fp = Fingerprint(*s.Rig);
    if (!s.Fresh.empty() && fp != s.Fresh) {
        std::fprintf(stderr, "a new rig differs from the first one; inputs would not replay\n");
        std::abort();
    }
    s.Fresh = fp;
    s.FreshValues = Read(*s.Rig);
    GetCursorPos(&s.FreshPointer);
    s.FreshActive = s.Rig->Demo->Form->ActiveControl();
    if (const HeadlessBackend::Window* w = s.Rig->Backend->FindWindow(s.Rig->Demo->Form->Window()))
        s.FreshPixels = w->Pixels;
    s.Inputs = 0;
    ++s.Built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Session session;
    static const bool alwaysFresh = [] {
        const char* v = std::getenv("PANEL_FUZZ_FRESH");
        return v && *v && *v != '0';
    }();
    if (!session.Rig) NewRig(session);
    InputFuzzRig& rig = *session.Rig;
    FuzzedDataProvider in(data, size);
    auto pick = [&in](uint32_t n) { return in.ConsumeIntegralInRange<uint32_t>(0, n - 1); };
    for (int step = 0; step < 300 && in.remaining_bytes() > 0; ++step) {
        if (!rig.Step(pick)) {
            std::fprintf(stderr, "step %d: %s\n", step, rig.Error().c_str());
            std::abort();
        }
    }
    ++session.Inputs;
    ++session.AllInputs;
    // A rig that is not put back is replaced now rather than at the next
    // input, so that the next one starts as it would in a process of its own.
    if (alwaysFresh || session.Inputs >= kInputsPerRig) {
        NewRig(session);
        return 0;
    }
    Reset(rig, session.FreshValues, session.FreshPointer, session.FreshActive);
    const std::string now = Fingerprint(rig);
    std::string why;
    if (now != session.Fresh)
        why = FirstDifference(now, session.Fresh);
    else if (!SamePixels(rig, session.FreshPixels))
        why = "pixels in " + DifferingArea(rig, session.FreshPixels);
    if (!why.empty()) {
        ++session.Reasons[why];
        NewRig(session);
    }
    return 0;
}
