#pragma once
// One step of random input on the demo's form, and the invariants that
// must hold after it. The robustness test drives it from std::mt19937, the
// libFuzzer target from fuzzer bytes; both only supply a chooser
// `Pick(n)` returning a value in [0, n).
#include <climits>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "ShippedDemoForm.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Messages.h>

using namespace panelkit;

class InputFuzzRig {
public:
    InputFuzzRig() {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        App->OnException = [this](const std::exception& e) {
            if (dynamic_cast<const EIntOverflow*>(&e))
                ++Overflows;
            else
                Fail(std::string("unexpected exception in the loop: ") + e.what());
        };
        Demo = std::make_unique<ShippedDemoForm>(*App);
        TToolPanel* tp = Demo->ToolPanel1;
        // A size notification while hiding is what enforces the floor; any
        // moment the panel is not hiding may start a slide-out from below it.
        tp->OnResize = [this, tp](TObject*) {
            if (tp->Hiding())
                Settled = true;
            else
                Settled = false;
        };
        tp->OnSlide = [this](TObject*, uint16_t, bool hiding) {
            if (!hiding) Settled = false;
        };
    }

    // Applies one random action. Returns false once an invariant broke;
    // Error() then says which.
    template <class Pick>
    bool Step(Pick&& pick) {
        TToolPanel* tp = Demo->ToolPanel1;
        TImButton* cap = tp->CaptionButton();
        if (!tp->Hiding()) Settled = false;
        try {
            switch (pick(16u)) {
                case 0:
                case 1:
                case 2: {
                    // Mostly over the tool panel and its caption bar, where
                    // the interesting handling is.
                    int x, y;
                    if (pick(2u)) {
                        x = tp->Left() - 8 + static_cast<int>(pick(static_cast<uint32_t>(tp->Width()) + 16u));
                        y = tp->Top() - 8 + static_cast<int>(pick(40u));
                    } else {
                        x = static_cast<int>(pick(360u)) - 20;
                        y = static_cast<int>(pick(270u)) - 20;
                    }
                    Backend->MoveMouse(ShippedDemoForm::ScreenX(x), ShippedDemoForm::ScreenY(y));
                    break;
                }
                case 3:
                    Backend->PressMouse(kButtons[pick(3u)]);
                    break;
                case 4:
                    Backend->ReleaseMouse(kButtons[pick(3u)]);
                    break;
                case 5:
                    Backend->PressKey(kKeys[pick(sizeof kKeys / sizeof kKeys[0])]);
                    break;
                case 6:
                case 7:
                    AdvanceHeadless(*App, *Backend, pick(40u));
                    break;
                case 8:
                    tp->SetSlideTo(static_cast<TSides>(pick(12u)));  // 9..11 are out of range
                    break;
                case 9:
                    tp->SetSlideSteps(kSteps[pick(sizeof kSteps / sizeof kSteps[0])]);
                    break;
                case 10:
                    tp->SetSlideSpeed(kSpeeds[pick(sizeof kSpeeds / sizeof kSpeeds[0])]);
                    break;
                case 11:
                    tp->SetCapHeight(kCapHeights[pick(sizeof kCapHeights / sizeof kCapHeights[0])]);
                    Settled = false;
                    break;
                case 12:
                    cap->SetBorderWidth(kBorderWidths[pick(sizeof kBorderWidths / sizeof kBorderWidths[0])]);
                    break;
                case 13:
                    switch (pick(4u)) {
                        case 0: tp->SetCanDrag(!tp->CanDrag()); break;
                        case 1: tp->SetCanResize(!tp->CanResize()); break;
                        case 2: tp->SetAutoHide(!tp->AutoHide()); break;
                        default: tp->SetEnabled(!tp->Enabled()); break;
                    }
                    break;
                case 14:
                    cap->SetEnabled(!cap->Enabled());
                    break;
                default: {
                    TImageList* lists[3] = {nullptr, Demo->ImageList1, Demo->ImageList2};
                    TImageList* l = lists[pick(3u)];
                    if (pick(2u))
                        tp->SetImagesUp(l);
                    else
                        tp->SetImagesDown(l);
                    break;
                }
            }
            App->ProcessMessages();
        } catch (const std::exception& e) {
            return Fail(std::string("exception escaped: ") + e.what());
        }
        if (!FError.empty()) return false;
        // Quiet now: a failing paint was validated and does not come back.
        const int before = Overflows;
        App->ProcessMessages();
        if (Overflows != before) return Fail("a failed paint was requested again without new input");
        return Check();
    }

    bool Check() {
        TToolPanel* tp = Demo->ToolPanel1;
        const int side = static_cast<int>(tp->SlideTo());
        if (side < sNone || side > sBottomRight) return Fail("SlideTo reads " + std::to_string(side));
        // Collapsing or collapsed, visible, and a size notification has come
        // since the last write of the floor or the last time the panel was
        // not hiding: the height is at the floor or above.
        if (tp->Hiding() && tp->Visible() && Settled && tp->Height() < static_cast<int>(tp->StopHeightValue()))
            return Fail("collapsed panel is " + std::to_string(tp->Height()) + " tall, below its floor " +
                        std::to_string(tp->StopHeightValue()));
        // The writers leave the caption button's list to the next paint of
        // the panel, which may not come (hidden, dragged off the form); so it
        // may hold an earlier user list, never a released built-in one.
        TImageList* shown = tp->CaptionButton()->Images();
        if (shown != nullptr && shown != tp->ImagesUp() && shown != tp->ImagesDown() && shown != Demo->ImageList1 &&
            shown != Demo->ImageList2)
            return Fail("caption button shows a list that is neither the panel's nor the user's");
        return true;
    }

    const std::string& Error() const { return FError; }

    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
    std::unique_ptr<ShippedDemoForm> Demo;
    int Overflows = 0;
    bool Settled = false;

private:
    bool Fail(std::string why) {
        if (FError.empty()) FError = std::move(why);
        return false;
    }

    static constexpr TMouseButton kButtons[3] = {mbLeft, mbRight, mbMiddle};
    static constexpr uint16_t kKeys[8] = {VK_TAB, VK_SPACE, VK_RETURN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE};
    static constexpr uint16_t kSteps[6] = {0, 1, 2, 15, 100, 65535};
    static constexpr uint16_t kSpeeds[5] = {0, 1, 5, 17, 65535};
    static constexpr int32_t kCapHeights[9] = {-70000, -5, -4, -3, -1, 0, 18, 20, 65533};
    static constexpr int32_t kBorderWidths[7] = {0, 1, 2, 7, 1000, 1 << 30, INT32_MAX};

    std::string FError;
};
