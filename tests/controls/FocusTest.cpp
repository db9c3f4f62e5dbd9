/*
 * Checks where the keyboard focus goes on a form with buttons, combo boxes and panels. The fixture
 * builds the controls but leaves the form hidden, so that a test can disable or hide some before
 * ShowForm picks the first focus. After that, simulated keys and clicks move the focus, and
 * Focus() reads it back from the form.
 */
#include <string>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// The demo's side of the form: a right-aligned panel with labels and three
// combo boxes, two buttons over it, and a panel standing in for the tool
// panel; created in the demo's order with its tab orders.
class FocusTest : public HeadlessTest {
protected:
    void SetUp() override {
        // Must come first, since the lines below already use the form it provides.
        HeadlessTest::SetUp();
        Form->SetClientWidth(315);
        Form->SetClientHeight(224);
        Panel1 = new TPanel(Form);
        Panel1->SetParent(Form);
        Panel1->SetBounds(185, 0, 130, 224);
        Panel1->SetAlign(alRight);
        // Tab orders count within one parent: on the form the buttons have 0 and 1, this panel 2
        // and the tool panel 3, while the combo boxes count from 0 inside this panel.
        Panel1->SetTabOrder(2);
        int top = 8;
        for (const char* caption : {"Can Resize", "Can Drag", "SlideTo"}) {
            auto* l = new TLabel(Form);
            l->SetParent(Panel1);
            l->SetBounds(16, top, 54, 13);
            l->SetCaption(caption);
            top += 52;
        }
        cbRes = Combo(24, 0);
        cbDr = Combo(72, 1);
        cbST = Combo(128, 2);
        Button1 = MakeButton("Show", 187, 1);
        Button2 = MakeButton("Hide", 156, 0);
        ToolPanel = new TPanel(Form);
        ToolPanel->SetParent(Form);
        ToolPanel->SetBounds(10, 10, 166, 100);
        ToolPanel->SetTabOrder(3);
    }

    TComboBox* Combo(int top, int tabOrder) {
        auto* c = new TComboBox(Form);
        c->SetParent(Panel1);
        c->SetBounds(16, top, 105, 19);
        c->SetItemHeight(13);
        c->SetTabOrder(tabOrder);
        c->Items()->Add("FALSE");
        c->Items()->Add("TRUE");
        return c;
    }
    TButton* MakeButton(const char* caption, int top, int tabOrder) {
        auto* b = new TButton(Form);
        // The buttons lie over Panel1 but are children of the form, so they take their place in
        // the form's tab order, not the panel's.
        b->SetParent(Form);
        b->SetBounds(215, top, 75, 25);
        b->SetCaption(caption);
        b->SetAnchors(akRight | akBottom);
        b->SetTabOrder(tabOrder);
        return b;
    }

    TWinControl* Focus() const { return Form->ActiveControl(); }

    TPanel* Panel1 = nullptr;
    TPanel* ToolPanel = nullptr;
    TComboBox *cbRes = nullptr, *cbDr = nullptr, *cbST = nullptr;
    TButton *Button1 = nullptr, *Button2 = nullptr;
};

TEST_F(FocusTest, ShowingTheFormFocusesTheFirstTabStop) {
    EXPECT_EQ(Focus(), nullptr);
    ShowForm();
    // Button2 was created after Button1 but has tab order 0, so the tab order decides.
    EXPECT_EQ(Focus(), Button2);
    EXPECT_TRUE(Button2->Focused());
}

TEST_F(FocusTest, TabCyclesLikeTheDemo) {
    ShowForm();
    // The focus starts on Button2, so the first Tab leads to Button1. The walk enters Panel1 for
    // its combo boxes, passes over ToolPanel, which takes no focus, and the last entry proves the
    // wrap.
    const std::vector<TWinControl*> cycle = {Button1, cbRes, cbDr, cbST, Button2, Button1};
    for (TWinControl* expected : cycle) {
        Key(VK_TAB);
        EXPECT_EQ(Focus(), expected) << expected->ClassName();
    }
}

TEST_F(FocusTest, ShiftTabCyclesBackwards) {
    ShowForm();
    const std::vector<TWinControl*> cycle = {cbST, cbDr, cbRes, Button1, Button2, cbST};
    for (TWinControl* expected : cycle) {
        Key(VK_TAB, ssShift);
        EXPECT_EQ(Focus(), expected) << expected->ClassName();
    }
}

TEST_F(FocusTest, DisabledAndHiddenControlsAreSkipped) {
    // Done before showing, so the walk from Button2 skips Button1 and cbDr from the start; the
    // fourth Tab wraps to cbRes.
    cbDr->SetEnabled(false);
    Button1->SetVisible(false);
    ShowForm();
    std::vector<TWinControl*> seen;
    for (int i = 0; i < 4; ++i) {
        Key(VK_TAB);
        seen.push_back(Focus());
    }
    EXPECT_EQ(seen, (std::vector<TWinControl*>{cbRes, cbST, Button2, cbRes}));
}

TEST_F(FocusTest, TheFormsResizeKeepsTheCycle) {
    ShowForm();
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
    EXPECT_EQ(Panel1->Left(), 400 - 130);
    // The anchors keep the margins of the 315 x 224 layout: 315 - 215 - 75 = 25 on the right and
    // 224 - 187 - 25 = 12 at the bottom.
    EXPECT_EQ(Button1->Left(), 400 - 25 - 75);
    EXPECT_EQ(Button1->Top(), 300 - 12 - 25);
    Key(VK_TAB);
    EXPECT_EQ(Focus(), Button1);
}

TEST_F(FocusTest, ClickFocusesFocusableControlsOnly) {
    ShowForm();
    // A combo box's position is relative to Panel1, so the panel's left is added; its top is 0 and
    // can be left out.
    const TPoint cb = Point(Panel1->Left() + cbDr->Left() + 10, cbDr->Top() + 9);
    Click(cb.x, cb.y);
    Key(VK_ESCAPE);  // the click opened its list
    EXPECT_EQ(Focus(), cbDr);
    // Labels, panels and the form's background keep the focus where it is.
    Click(Panel1->Left() + 18, 10);
    EXPECT_EQ(Focus(), cbDr);
    // Bare panel: left of the buttons, which start at 215, and below the last combo box.
    Click(Panel1->Left() + 5, 200);
    EXPECT_EQ(Focus(), cbDr);
    // Below the tool panel, which ends at 110, and left of Panel1: the form itself.
    Click(50, 150);
    EXPECT_EQ(Focus(), cbDr);
    Click(ToolPanel->Left() + 20, ToolPanel->Top() + 20);
    EXPECT_EQ(Focus(), cbDr);
    Click(Button1->Left() + 10, Button1->Top() + 10);
    EXPECT_EQ(Focus(), Button1);
}

TEST_F(FocusTest, KeysGoToTheFocusedControl) {
    std::vector<std::string> log;
    auto logger = [&](const char* name) {
        return TKeyEvent([&log, name](TObject*, uint16_t& key, TShiftState) {
            log.push_back(std::string(name) + ":" + std::to_string(key));
        });
    };
    Button2->OnKeyDown = logger("Hide");
    cbRes->OnKeyDown = logger("cbRes");
    ShowForm();
    Key('X');
    cbRes->SetFocus();
    Key('Y');
    // The codes are those of the letters, 88 for X and 89 for Y. One entry per key shows that the
    // other control's handler stayed silent.
    EXPECT_EQ(log, (std::vector<std::string>{"Hide:88", "cbRes:89"}));
}

TEST_F(FocusTest, FocusMovesRepaintBothControls) {
    ShowForm();
    const TColor face = ColorToRGB(clBtnFace);
    // The focus outline inverts the button's face, and the exclusive or flips the 24 color bits.
    // One pixel 4 in from the corner is enough to tell.
    auto outline = [&](TButton* b) { return Pixel(b->Left() + 4, b->Top() + 4) == (face ^ 0x00FFFFFF); };
    EXPECT_TRUE(outline(Button2));
    EXPECT_FALSE(outline(Button1));
    Key(VK_TAB);
    EXPECT_FALSE(outline(Button2));
    EXPECT_TRUE(outline(Button1));
}

}  // namespace
