// Forms, panels and image lists created and destroyed in every order, and
// objects destroyed while they are in use. Meant to be run under ASan.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/core/Messages.h>
#include <panelkit/runtime/Timer.h>
#include "support/ShippedDemoForm.h"

using namespace panelkit;

namespace {

class LifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
    }
    void TearDown() override { App.reset(); }

    // Pointer at a client point of `form`.
    void MoveTo(TForm* form, int x, int y) {
        const TPoint o = form->ScreenOrigin();
        Backend->MoveMouse(o.x + x, o.y + y);
        App->ProcessMessages();
    }
    TImageList* MakeList() {
        TImageList* l = TImageList::CreateSize(14, 14);
        Surface pic;
        pic.Resize(14, 14, 0xFFFF0000u);
        l->AddImage(pic, std::vector<uint8_t>(14 * 14, 1));
        return l;
    }

    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
};

TEST_F(LifetimeTest, ListDestroyedWhileShown) {
    ShippedDemoForm demo(*App);
    TImageList* list = MakeList();
    auto* pic = new TImages(demo.Form);
    pic->SetParent(demo.Form);
    pic->SetBounds(20, 130, 30, 30);
    pic->SetImages(list);
    auto* button = new TImButton(demo.Form);
    button->SetParent(demo.Form);
    button->SetBounds(60, 130, 80, 30);
    button->SetCaption("Button");
    button->SetImages(list);
    TToolPanel* tp = demo.ToolPanel1;
    tp->SetImagesUp(list);
    tp->SetImagesDown(list);
    App->ProcessMessages();
    ASSERT_EQ(tp->CaptionButton()->Images(), list);

    delete list;
    EXPECT_EQ(pic->Images(), nullptr);
    EXPECT_EQ(button->Images(), nullptr);
    EXPECT_NE(tp->ImagesUp(), list);
    EXPECT_NE(tp->ImagesDown(), list);
    EXPECT_NE(tp->CaptionButton()->Images(), list);

    // Paint everything and roll the panel both ways: nothing may reach the list.
    demo.Form->Invalidate();
    App->ProcessMessages();
    tp->Collapse();
    AdvanceHeadless(*App, *Backend, 200);
    tp->Expand();
    AdvanceHeadless(*App, *Backend, 200);
    EXPECT_TRUE(Backend->Messages().empty());
}

TEST_F(LifetimeTest, PanelDestroyedMidSlide) {
    ShippedDemoForm demo(*App);
    auto* plain = new TSPanel(demo.Form);
    plain->SetParent(demo.Form);
    plain->SetBounds(20, 120, 100, 90);
    App->ProcessMessages();
    plain->SlideOut();
    demo.ToolPanel1->Collapse();
    AdvanceHeadless(*App, *Backend, 12);
    ASSERT_TRUE(plain->SlideTimer()->Enabled());
    ASSERT_TRUE(demo.ToolPanel1->SlideTimer()->Enabled());
    delete plain;
    delete demo.ToolPanel1;
    demo.ToolPanel1 = nullptr;
    AdvanceHeadless(*App, *Backend, 200);
    EXPECT_FALSE(App->NextTimerDue().has_value());
}

// An OnSlide handler frees its own panel, and with it the timer that is
// ticking: the step stops there, no later tick arrives, the form goes on.
TEST_F(LifetimeTest, OnSlideHandlerFreesItsOwnPanel) {
    ShippedDemoForm demo(*App);
    int calls = 0;
    demo.ToolPanel1->OnSlide = TSlideEvent([&](TObject* sender, uint16_t, bool) {
        if (++calls == 3) delete static_cast<TToolPanel*>(sender);
    });
    demo.ToolPanel1->Collapse();
    AdvanceHeadless(*App, *Backend, 200);
    demo.ToolPanel1 = nullptr;
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(App->NextTimerDue().has_value());
    // The area it covered is repainted as bare form.
    App->ProcessMessages();
    EXPECT_EQ(Backend->PixelAt(demo.Form->Window(), 50, 50), ColorToRGB(clBtnFace));
}

// Drag a panel on a second form, then close that form (and free it) while
// the button is still held; the release and later moves must find nothing.
class FormClosedMidDragTest : public LifetimeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FormClosedMidDragTest, ReleaseFindsNothing) {
    const bool free = GetParam();
    auto* form = new TForm(App.get());
    form->SetBounds(300, 300, 300, 250);
    auto* panel = new TSPanel(form);
    panel->SetParent(form);
    panel->SetBounds(20, 20, 120, 100);
    panel->SetCanDrag(true);
    form->ShowForm();
    App->ProcessMessages();

    MoveTo(form, 60, 60);
    Backend->PressMouse();
    App->ProcessMessages();
    MoveTo(form, 70, 65);
    ASSERT_EQ(panel->Left(), 30);
    form->Close();
    if (free) delete form;
    App->ProcessMessages();
    if (free) {
        EXPECT_FALSE(Backend->ButtonHeld()) << "the pointer grab goes with its window";
    }
    Backend->MoveMouse(500, 500);
    Backend->ReleaseMouse();
    AdvanceHeadless(*App, *Backend, 50);
    if (!free) {
        EXPECT_EQ(form->CaptureControl(), nullptr);
    }
    EXPECT_FALSE(Backend->Captured());
    if (!free) delete form;
    App->ProcessMessages();
}

INSTANTIATE_TEST_SUITE_P(Closing, FormClosedMidDragTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Freed" : "Hidden"; });

// The caption click handler chain frees its own tool panel through Post,
// the way to free something once the running handler has returned.
TEST_F(LifetimeTest, ToolPanelDestroyedFromItsCaptionClick) {
    {
        ShippedDemoForm demo(*App);
        TToolPanel* tp = demo.ToolPanel1;
        bool clicked = false;
        tp->CaptionButton()->OnClick = [&, tp](TObject* sender) {
            clicked = true;
            tp->CaptionClick(sender);
            App->Post([tp] { delete tp; });
        };
        Backend->MoveMouse(ShippedDemoForm::ScreenX(50), ShippedDemoForm::ScreenY(15));
        App->ProcessMessages();
        Backend->PressMouse();
        Backend->ReleaseMouse();
        AdvanceHeadless(*App, *Backend, 100);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(demo.Form->ControlCount(), 3);  // Panel1 and the two buttons
        EXPECT_TRUE(Backend->Messages().empty());
        delete demo.Form;
    }
}

// Every order of freeing a form, a tool panel on it and a list the panel,
// a picture control and an image button on the form show.
TEST_F(LifetimeTest, EveryDestructionOrder) {
    enum Obj { kForm, kPanel, kList };
    std::array<Obj, 3> order = {kForm, kPanel, kList};
    do {
        auto* form = new TForm(App.get());
        form->SetBounds(0, 0, 300, 200);
        auto* tp = new TToolPanel(form);
        tp->SetParent(form);
        TImageList* list = MakeList();
        tp->SetImagesDown(list);
        auto* pic = new TImages(form);
        pic->SetParent(form);
        pic->SetBounds(200, 10, 30, 30);
        pic->SetImages(list);
        auto* button = new TImButton(tp);
        button->SetParent(tp);
        button->SetBounds(10, 40, 60, 30);
        button->SetImages(list);
        form->ShowForm();
        tp->Collapse();
        AdvanceHeadless(*App, *Backend, 20);

        bool formAlive = true, panelAlive = true;
        for (Obj o : order) {
            switch (o) {
                case kForm:
                    delete form;
                    formAlive = panelAlive = false;
                    break;
                case kPanel:
                    if (panelAlive) delete tp;
                    panelAlive = false;
                    break;
                case kList:
                    delete list;
                    if (formAlive) {
                        EXPECT_EQ(pic->Images(), nullptr);
                    }
                    if (panelAlive) {
                        EXPECT_EQ(button->Images(), nullptr);
                    }
                    break;
            }
            AdvanceHeadless(*App, *Backend, 30);
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_TRUE(Backend->Messages().empty());
}

}  // namespace
