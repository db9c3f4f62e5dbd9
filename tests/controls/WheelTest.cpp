/*
 * Checks which control receives a turn of the mouse wheel and what a combo box makes of it. Two
 * boxes sit in a panel that records the turns it gets, so a turn that a box declines shows up in
 * Outer->Deltas, while a selection that moves shows up in Changes. The target depends on the
 * pointer and the focus, so tests set both before they call Wheel. A notch is 120, and negative
 * values turn towards the end of the list.
 */
#include <string>
#include <vector>

#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// A panel that records the wheel it is given, and may decline it.
class TWheelPanel : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<int> Deltas;
    // When false, the panel declines the turn, which then passes on to whatever is above it.
    bool Wants = true;

protected:
    // Records before answering, so a declined turn is still seen.
    bool DoMouseWheel(TShiftState, int delta, TPoint) override {
        Deltas.push_back(delta);
        return Wants;
    }
};

class WheelTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The panel starts at the form's corner, so positions within it are also form coordinates,
        // as OverBox relies on.
        Outer = new TWheelPanel(Form);
        Outer->SetParent(Form);
        Outer->SetBounds(0, 0, 300, 200);
        Box = new TComboBox(Form);
        Box->SetParent(Outer);
        Box->SetBounds(20, 20, 105, 19);
        Box->SetItemHeight(13);
        for (int i = 0; i < 20; ++i) Box->Items()->Add("Item " + std::to_string(i));
        Box->OnChange = TNotifyEvent([this](TObject*) { Changes.push_back(Box->ItemIndex()); });
        Other = new TComboBox(Form);
        Other->SetParent(Outer);
        Other->SetBounds(20, 150, 105, 19);
        Other->Items()->Add("A");
        ShowForm();
    }
    void OverBox() { MoveTo(Box->Left() + 30, Box->Top() + 9); }
    // The backend only takes in the turn; processing messages delivers it, so results can be read
    // once this returns.
    void Wheel(int delta) {
        Backend->TurnWheel(delta);
        App->ProcessMessages();
    }

    TWheelPanel* Outer = nullptr;
    TComboBox* Box = nullptr;
    TComboBox* Other = nullptr;
    std::vector<int> Changes;
};

// The cases build on each other. Two notches down give rows 3 and 6, a double notch gives 12, and
// a further one stays at the limit. One notch up gives 9, three more reach 0, and the last has
// nowhere to go.
TEST_F(WheelTest, OpenListScrollsThreeRowsANotchWithinItsRange) {
    struct Case {
        int Delta;
        int Top;
    };
    // 20 items in 8 rows: the top row runs from 0 to 12.
    const Case cases[] = {{-120, 3}, {-120, 6}, {-240, 12}, {-120, 12}, {120, 9}, {360, 0}, {120, 0}};
    OverBox();
    Box->SetFocus();
    Key(VK_F4);
    ASSERT_TRUE(Box->DroppedDown());
    ASSERT_EQ(Box->TopIndex(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Delta);
        Wheel(c.Delta);
        EXPECT_EQ(Box->TopIndex(), c.Top);
        EXPECT_TRUE(Box->DroppedDown());
    }
    // Scrolling moves the view and not the selection, and a turn at either limit is still kept
    // from the panel.
    EXPECT_TRUE(Changes.empty());
    EXPECT_TRUE(Outer->Deltas.empty());
}

TEST_F(WheelTest, HighResolutionStepsAddUpToWholeNotches) {
    OverBox();
    Box->SetFocus();
    Key(VK_F4);
    // Three steps of 40 make one notch, so the first two must leave the list where it is.
    Wheel(-40);
    Wheel(-40);
    EXPECT_EQ(Box->TopIndex(), 0);
    Wheel(-40);
    EXPECT_EQ(Box->TopIndex(), 3);
    // A turn back starts a new count rather than paying off the old one.
    Wheel(-60);
    Wheel(30);
    EXPECT_EQ(Box->TopIndex(), 3);
    // 30 and 90 complete a notch upwards, from row 3 to 0. Had the earlier -60 been netted against
    // them, the sum would be 60 and the list would not move.
    Wheel(90);
    EXPECT_EQ(Box->TopIndex(), 0);
}

TEST_F(WheelTest, ClosedFocusedBoxStepsItsSelection) {
    struct Case {
        int From;
        int Delta;
        int To;
    };
    // Closed, the box moves one item a notch rather than three rows. From -1, nothing selected, it
    // goes to the first item; at items 0 and 19 it stays and reports no change, as it does for
    // half a notch.
    const Case cases[] = {{-1, -120, 0}, {0, -120, 1}, {5, -240, 7}, {5, 120, 4}, {0, 120, 0}, {19, -120, 19},
                          {3, -60, 3}};
    OverBox();
    Box->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " by " + std::to_string(c.Delta));
        Box->SetItemIndex(c.From);
        // Drops anything the setup of the case may have reported, so only the wheel's own change
        // is compared.
        Changes.clear();
        Wheel(c.Delta);
        EXPECT_FALSE(Box->DroppedDown());
        EXPECT_EQ(Box->ItemIndex(), c.To);
        EXPECT_EQ(Changes, c.To == c.From ? std::vector<int>{} : std::vector<int>{c.To});
        Wheel(-c.Delta);  // leaves no half notch behind for the next case
        Box->SetItemIndex(c.From);
    }
    EXPECT_TRUE(Outer->Deltas.empty());
}

TEST_F(WheelTest, GoesToTheControlUnderThePointerAndUpToWhoWantsIt) {
    Box->SetFocus();
    Box->SetItemIndex(2);
    // Over the unfocused box: it declines, and its parent gets the wheel.
    MoveTo(Other->Left() + 30, Other->Top() + 9);
    Wheel(-120);
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_EQ(Outer->Deltas, std::vector<int>{-120});
    // Over the focused box it is the box's.
    OverBox();
    Wheel(-120);
    EXPECT_EQ(Box->ItemIndex(), 3);
    EXPECT_EQ(Outer->Deltas, std::vector<int>{-120});
    // Over the panel itself, declined there too: nothing breaks at the form.
    Outer->Wants = false;
    // Inside the panel but clear of both boxes, which end at x 125.
    MoveTo(250, 100);
    Wheel(120);
    EXPECT_EQ(Outer->Deltas, (std::vector<int>{-120, 120}));
}

TEST_F(WheelTest, CaptureHolderGetsTheWheel) {
    MoveTo(250, 100);
    Outer->SetMouseCapture(true);
    MoveTo(Other->Left() + 30, Other->Top() + 9);
    Wheel(-120);
    EXPECT_EQ(Outer->Deltas, std::vector<int>{-120});
    Outer->SetMouseCapture(false);
}

TEST_F(WheelTest, ListShutsWhenTheProgramLosesTheKeyboard) {
    OverBox();
    Box->SetFocus();
    Key(VK_F4);
    ASSERT_TRUE(Box->DroppedDown());
    // The whole window loses the keyboard here, rather than the focus moving to another control.
    // The list has to close without reporting a choice.
    Backend->LoseFocus(Form->Window());
    App->ProcessMessages();
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_TRUE(Changes.empty());
}

}  // namespace
