/*
 * Drives the demo form as a user would, with mouse, keyboard, window and accessibility actions on
 * a headless backend, and checks how its controls and tool panel respond. The fixture creates the
 * form from its stored description but does not show it; tests that need live controls call Show
 * first, which also fills the combo boxes. Input goes in through the backend, the application then
 * handles its messages, and only after that is the form's state read. Slides need time as well,
 * which the tests advance by hand.
 */
#include <gtest/gtest.h>
#include <utility>

#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/runtime/Accessible.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

// The demo form, created from its stored description as the program does.
class DemoForm : public ::testing::Test {
protected:
    // B is taken before the backend moves into the application, which owns it from then on. F is a
    // second pointer to the form that CreateForm stores in the global Form1.
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        B = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        App->Initialize();
        App->CreateForm(Form1);
        F = Form1;
    }
    void TearDown() override {
        App.reset();
        Form1 = nullptr;
    }
    void Show() {
        F->ShowForm();
        App->ProcessMessages();
    }
    TPoint Screen(TControl* c, int x, int y) { return c->ClientToScreen(Point(x, y)); }
    // The backend takes screen coordinates, and a press carries no position of its own, so the
    // pointer is moved there first.
    void ClickOn(TControl* c, int x, int y) {
        const TPoint p = Screen(c, x, y);
        B->MoveMouse(p.x, p.y);
        B->PressMouse();
        B->ReleaseMouse();
        App->ProcessMessages();
    }
    void ClickCentre(TControl* c) { ClickOn(c, c->Width() / 2, c->Height() / 2); }
    // Opens a combo box with a click and picks item i: with the mouse when
    // the item is in view, otherwise with the keys of the open list.
    void Choose(TComboBox* cb, int i) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ClickCentre(cb);
        ASSERT_TRUE(cb->DroppedDown());
        const TRect list = cb->DropDownRect();
        // The row counts from the first item in view, so a scrolled list gives a row other than i.
        const int row = i - cb->TopIndex();
        // The 2 is the list's top and bottom border, one pixel each: a list 106 high with rows of
        // 13 shows 104 / 13 = 8.
        const int rows = (list.Height() - 2) / cb->ItemHeight();
        if (row >= 0 && row < rows) {
            const TPoint o = F->ScreenOrigin();
            // Aims at the middle of the row, past the one-pixel border. With rows of 13, row 1 is
            // hit at 1 + 13 + 6 = 20 below the list's top.
            B->MoveMouse(o.x + list.Left + 10, o.y + list.Top + 1 + row * cb->ItemHeight() + cb->ItemHeight() / 2);
            B->PressMouse();
            B->ReleaseMouse();
        } else {
            // Home goes to the first item, so i steps down reach item i whatever was selected
            // before.
            B->PressKey(VK_HOME);
            for (int k = 0; k < i; ++k) B->PressKey(VK_DOWN);
            B->PressKey(VK_RETURN);
        }
        App->ProcessMessages();
        ASSERT_FALSE(cb->DroppedDown());
        ASSERT_EQ(cb->ItemIndex(), i);
    }
    // With no selection the index is -1, which must not be used to look up a string.
    std::string Shown(TComboBox* cb) { return cb->ItemIndex() < 0 ? "" : cb->Items()->Strings(cb->ItemIndex()); }

    HeadlessBackend* B = nullptr;
    std::unique_ptr<TApplication> App;
    TForm1* F = nullptr;
};

}  // namespace

TEST_F(DemoForm, BuiltFromItsDescription) {
    // Fatal, because the checks below go through this pointer.
    ASSERT_NE(F->ToolPanel1, nullptr);
    EXPECT_EQ(F->Caption(), "Panel Test Form");
    EXPECT_EQ(F->ClientWidth(), 315);
    EXPECT_EQ(F->ClientHeight(), 224);
    EXPECT_EQ(F->ToolPanel1->BoundsRect(), Bounds(10, 10, 166, 100));
    EXPECT_EQ(F->ToolPanel1->CapHeight(), 20);
    EXPECT_EQ(F->ToolPanel1->SlideTo(), sTop);
    EXPECT_TRUE(F->ToolPanel1->Font()->Style() & fsBold);
    EXPECT_EQ(F->ToolPanel1->Caption(), "ToolPanel1");
    // The side panel ends at the form's right edge, 185 + 130 = 315, and takes its full height.
    EXPECT_EQ(F->Panel1->BoundsRect(), Bounds(185, 0, 130, 224));
    EXPECT_EQ(F->Button1->Parent(), F);
    EXPECT_EQ(F->cbST->Items()->Count(), 9);
    EXPECT_EQ(F->ImageList1->Count(), 1);
    EXPECT_EQ(F->ImageList2->Count(), 1);
    // Before the form is shown the boxes have no selection.
    EXPECT_EQ(F->cbRes->ItemIndex(), -1);
    EXPECT_EQ(F->cbST->ItemIndex(), -1);
}

TEST_F(DemoForm, ShowingFillsTheBoxesFromTheToolPanel) {
    Show();
    EXPECT_EQ(Shown(F->cbRes), "FALSE");
    EXPECT_EQ(Shown(F->cbDr), "FALSE");
    EXPECT_EQ(Shown(F->cbST), "TOP");
}

TEST_F(DemoForm, ChoosingInEitherBoxWritesBothSettings) {
    Show();
    int changes = 0;
    // The form's own handler is copied before it is replaced, and the wrapper calls it, so the
    // settings are still written while the changes are counted.
    auto chained = F->cbRes->OnChange;
    F->cbRes->OnChange = TNotifyEvent([&](TObject* s) {
        ++changes;
        chained(s);
    });
    Choose(F->cbRes, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(F->ToolPanel1->CanResize());
    // Both settings are written on either change, so CanDrag takes the FALSE that its own box
    // still shows.
    EXPECT_FALSE(F->ToolPanel1->CanDrag());
    Choose(F->cbDr, 1);
    EXPECT_TRUE(F->ToolPanel1->CanResize());
    EXPECT_TRUE(F->ToolPanel1->CanDrag());
}

TEST_F(DemoForm, SlideToChoiceIsReadBackFromThePanel) {
    Show();
    int reentered = 0;
    // These handlers replace the form's own and do not call them, so a single stray OnChange shows
    // in the count.
    F->cbRes->OnChange = TNotifyEvent([&](TObject*) { ++reentered; });
    F->cbDr->OnChange = TNotifyEvent([&](TObject*) { ++reentered; });
    Choose(F->cbST, 8);
    EXPECT_EQ(F->ToolPanel1->SlideTo(), sBottomRight);
    EXPECT_EQ(Shown(F->cbST), "BOTTOM-RIGHT");
    EXPECT_EQ(Shown(F->cbRes), "FALSE");
    EXPECT_EQ(reentered, 0);  // SyncControls sets the boxes without OnChange
}

TEST_F(DemoForm, HideAndShowRollThePanel) {
    Show();
    TToolPanel* tp = F->ToolPanel1;
    ClickCentre(F->Button2);  // "Hide"
    EXPECT_EQ(tp->CaptionButton()->Images(), tp->ImagesDown());
    AdvanceHeadless(*App, *B, 100);
    // The caption bar of 20 plus 3 stays in view when the panel is rolled up.
    EXPECT_EQ(tp->Height(), 23);
    ClickCentre(F->Button1);  // "Show"
    AdvanceHeadless(*App, *B, 100);
    EXPECT_EQ(tp->Height(), 100);
    EXPECT_EQ(tp->CaptionButton()->Images(), tp->ImagesUp());
    EXPECT_EQ(Shown(F->cbST), "TOP");  // the boxes are not touched
}

TEST_F(DemoForm, NoneHidesAndShowsAtOnce) {
    Show();
    // Item 0 stands for sNone. No time is advanced below, so the panel must vanish and return
    // within the click itself.
    Choose(F->cbST, 0);
    EXPECT_EQ(F->ToolPanel1->SlideTo(), sNone);
    ClickCentre(F->Button2);
    EXPECT_FALSE(F->ToolPanel1->Visible());
    ClickCentre(F->Button1);
    EXPECT_TRUE(F->ToolPanel1->Visible());
    EXPECT_EQ(F->ToolPanel1->Height(), 100);
}

TEST_F(DemoForm, ResizingKeepsSidePanelAndButtonsAtTheirEdges) {
    Show();
    // The client area grows from 315 by 224, so by 100 across and 76 down. The side panel keeps
    // its width and moves to 415 - 130 = 285.
    B->UserResize(F->Window(), 415, 300);
    App->ProcessMessages();
    EXPECT_EQ(F->Panel1->BoundsRect(), Bounds(285, 0, 130, 300));
    EXPECT_EQ(F->Button1->BoundsRect(), Bounds(315, 263, 75, 25));  // 25 from the right, 12 from the bottom
    EXPECT_EQ(F->Button2->BoundsRect(), Bounds(315, 232, 75, 25));  // 43 from the bottom
    EXPECT_EQ(F->ToolPanel1->BoundsRect(), Bounds(10, 10, 166, 100));
}

TEST_F(DemoForm, TabCyclesHideShowTheThreeBoxesAndTheToolPanel) {
    Show();
    std::vector<TWinControl*> seen;
    // The control is noted before each Tab, so the first entry is the one focused on showing, and
    // the seventh proves that the cycle of six closes.
    for (int i = 0; i < 7; ++i) {
        seen.push_back(F->ActiveControl());
        B->PressKey(VK_TAB);
        App->ProcessMessages();
    }
    const std::vector<TWinControl*> expect = {F->Button2, F->Button1, F->cbRes, F->cbDr, F->cbST, F->ToolPanel1,
                                              F->Button2};
    EXPECT_EQ(seen, expect);
}

TEST_F(DemoForm, KeyboardDrivesTheForm) {
    Show();
    ASSERT_EQ(F->ActiveControl(), F->Button2);
    B->PressKey(VK_SPACE);  // "Hide"
    App->ProcessMessages();
    // Hiding is already true while the slide has had no time to run.
    EXPECT_TRUE(F->ToolPanel1->Hiding());
    B->PressKey(VK_TAB);
    B->PressKey(VK_TAB);  // cbRes
    // On the closed box, Down picks the next item, from FALSE to TRUE, and this acts like a
    // choice: the panel's setting follows.
    B->PressKey(VK_DOWN);
    App->ProcessMessages();
    EXPECT_EQ(Shown(F->cbRes), "TRUE");
    EXPECT_TRUE(F->ToolPanel1->CanResize());
}

TEST_F(DemoForm, ClosingEndsTheApplication) {
    Show();
    B->RequestClose(F->Window());
    App->ProcessMessages();
    EXPECT_TRUE(App->Terminated());
    App->Run();  // returns at once: the loop has ended
    EXPECT_TRUE(App->Terminated());
}

namespace {

// The demo names its combo boxes through the labels beside them, so a screen
// reader says what each box sets; choosing through the selection is a
// user's choice.
TEST_F(DemoForm, AssistiveTechnologyHearsTheLabelsAndChoicesReachTheToolPanel) {
    Show();
    TAccessibleTree tree(*App);
    const std::pair<TComboBox*, const char*> named[] = {
        {F->cbRes, "Can Resize"}, {F->cbDr, "Can Drag"}, {F->cbST, "SlideTo"}};
    for (const auto& [box, name] : named) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tree.Find(box)->Name(), name);
    }
    // The enum value serves as the item's index, so the box's items must stay in the order of the
    // enum.
    ASSERT_TRUE(tree.Find(F->cbST)->SelectItem(static_cast<int>(sBottomRight)));
    App->ProcessMessages();
    EXPECT_EQ(F->ToolPanel1->SlideTo(), sBottomRight);
    ASSERT_TRUE(tree.Find(F->cbDr)->SelectItem(1));
    App->ProcessMessages();
    EXPECT_TRUE(F->ToolPanel1->CanDrag());
}

}  // namespace
