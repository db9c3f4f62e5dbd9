/*
 * Moves a simulated pointer over a sliding panel and checks its initial values, its side masks,
 * the cursor it picks and the enter and leave notifications it raises. Tests that only read or set
 * properties use an ownerless panel on the stack. Tests that need a pointer build the panel
 * through MakePanel, attach handlers, call ShowForm and then call MoveTo. MoveTo takes form client
 * coordinates while handlers receive screen coordinates, which are larger by (100, 50). The last
 * test lets simulated time run to see that deleting a panel also ends its timer.
 */
#include <vector>

#include <panelkit/components/SPanel.h>
#include <panelkit/runtime/Timer.h>
#include "support/Fixture.h"
#include "support/SPanelProbe.h"

using namespace panelkit;

namespace {

// Arguments of one enter or leave call in handler order, kept so that a test can check them after
// the move. X and Y are screen coordinates.
struct PointerEvent {
    TObject* Sender;
    TShiftState Shift;
    int X;
    int Y;
};

class SPanelTest : public HeadlessTest {
protected:
    // Client origin at screen (210, 130): form client (110, 80).
    SPanelProbe* MakePanel(TWinControl* parent) {
        // The form is the owner, so tests need not delete the panel. With Form as parent it covers
        // client x 110 to 209 and y 80 to 159.
        auto* p = new SPanelProbe(Form);
        p->SetParent(parent);
        p->SetBounds(110, 80, 100, 80);
        return p;
    }
};

TEST_F(SPanelTest, ConstructionDefaults) {
    SPanelProbe p(nullptr);
    EXPECT_EQ(p.SlideTo(), sTopLeft);
    EXPECT_EQ(p.SlideMask, 5);
    EXPECT_EQ(p.SlideSpeed(), 5);
    // The same 5 as SlideSpeed: the speed is the timer interval in milliseconds, so a larger value
    // slides more slowly.
    EXPECT_EQ(p.SlideTimer()->Interval(), 5u);
    EXPECT_EQ(p.SlideSteps(), 15);
    EXPECT_FALSE(p.CanDrag());
    EXPECT_FALSE(p.CanResize());
    EXPECT_EQ(p.Cursor(), crDefault);
    EXPECT_FALSE(p.SlideTimer()->Enabled());
    EXPECT_EQ(p.SlideTimer()->Tag(), 0);
    EXPECT_EQ(p.SlideTimer()->Owner(), &p);
    EXPECT_FALSE(p.IsHiding);
    EXPECT_EQ(p.StopWidth, 0);
    EXPECT_EQ(p.StopHeight, 0);
    EXPECT_EQ(p.GripMode, 0);
    EXPECT_EQ(p.GripX, 0);
    EXPECT_EQ(p.GripY, 0);
    EXPECT_EQ(p.SavedLeft, 0);
    EXPECT_EQ(p.SavedTop, 0);
    EXPECT_EQ(p.SavedWidth, 0);
    EXPECT_EQ(p.SavedHeight, 0);
    EXPECT_FALSE(p.OnSlide);
    EXPECT_FALSE(p.OnMouseEnter);
    EXPECT_FALSE(p.OnMouseLeave);
    EXPECT_STREQ(p.ClassName(), "TSPanel");
}

TEST_F(SPanelTest, SlideToMasks) {
    struct Case {
        TSides Side;
        uint8_t Mask;
    };
    // Bits: top 1, bottom 2, left 4, right 8.
    const Case cases[] = {
        {sNone, 0},     {sTop, 1},       {sBottom, 2},     {sLeft, 4},         {sRight, 8},
        {sTopLeft, 5},  {sTopRight, 9},  {sBottomLeft, 6}, {sBottomRight, 10},
    };
    SPanelProbe p(nullptr);
    for (const Case& c : cases) {
        // A corner's mask is the sum of its two edge bits, for example bottom 2 plus right 8 gives
        // 10 for sBottomRight.
        p.SetSlideTo(c.Side);
        EXPECT_EQ(p.SlideMask, c.Mask) << int(c.Side);
        EXPECT_EQ(p.SlideTo(), c.Side) << int(c.Side);
    }
}

TEST_F(SPanelTest, SlideToOutOfRangeLeavesMask) {
    SPanelProbe p(nullptr);
    p.SetSlideTo(sBottomLeft);
    // A value that names no side is dropped whole: the mask stays 6 and the side stays
    // sBottomLeft, so the two cannot disagree.
    p.SetSlideTo(static_cast<TSides>(9));
    EXPECT_EQ(p.SlideMask, 6);
    p.SetSlideTo(static_cast<TSides>(255));
    EXPECT_EQ(p.SlideTo(), sBottomLeft);
}

TEST_F(SPanelTest, SlideSpeedIsTheTimerInterval) {
    SPanelProbe p(nullptr);
    p.SetSlideSpeed(250);
    EXPECT_EQ(p.SlideTimer()->Interval(), 250u);
    EXPECT_EQ(p.SlideSpeed(), 250);
}

TEST_F(SPanelTest, PropertiesStoreAnyValue) {
    SPanelProbe p(nullptr);
    p.SetCanDrag(true);
    p.SetCanResize(true);
    // Zero is stored as given, not raised to a usable minimum. Zero steps and a zero interval only
    // show their effect once a slide runs.
    p.SetSlideSteps(0);
    p.SetSlideSpeed(0);
    p.SetCursor(crSizeAll);
    EXPECT_TRUE(p.CanDrag());
    EXPECT_TRUE(p.CanResize());
    EXPECT_EQ(p.SlideSteps(), 0);
    EXPECT_EQ(p.SlideSpeed(), 0);
    EXPECT_EQ(p.Cursor(), crSizeAll);
    EXPECT_EQ(p.GripMode, 0);  // nothing happens until the next movement
}

TEST_F(SPanelTest, CursorDoesNotTouchBaseControlCursor) {
    SPanelProbe p(nullptr);
    p.SetCursor(crHandPoint);
    EXPECT_EQ(p.Cursor(), crHandPoint);
    // The cast selects the base class's Cursor, which the panel's own Cursor hides. The two are
    // separate values, so setting one leaves the other at crDefault.
    EXPECT_EQ(static_cast<TControl&>(p).Cursor(), crDefault);
}

TEST_F(SPanelTest, PlatformCursorSelectionIgnoresPanelCursor) {
    SPanelProbe* p = MakePanel(Form);
    p->SetCursor(crHandPoint);
    ShowForm();
    MoveTo(160, 120);  // interior, CanDrag false: the panel applies its cursor itself
    EXPECT_EQ(Screen->Cursor(), crHandPoint);
    EXPECT_EQ(Backend->CurrentCursor(), crHandPoint);
    // Without the global cursor the platform falls back to the base control's.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Backend->CurrentCursor(), crDefault);
}

TEST_F(SPanelTest, EnterAndLeaveReportScreenPointAndEmptyShift) {
    SPanelProbe* p = MakePanel(Form);
    std::vector<PointerEvent> enters, leaves;
    p->OnMouseEnter = [&](TObject* s, TShiftState sh, int x, int y) { enters.push_back({s, sh, x, y}); };
    p->OnMouseLeave = [&](TObject* s, TShiftState sh, int x, int y) { leaves.push_back({s, sh, x, y}); };
    ShowForm();
    // Parks the pointer outside the panel first, so that the next move is a real entry.
    MoveTo(20, 20);
    MoveTo(115, 85, ssShift | ssCtrl);  // panel client (5, 5)
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].Sender, p);
    // The keys held during the move are not forwarded: Shift and Ctrl were down, yet the handler
    // gets 0.
    EXPECT_EQ(enters[0].Shift, 0);
    // Form client (115, 85) plus the offset (100, 50) gives screen (215, 135).
    EXPECT_EQ(enters[0].X, 215);
    EXPECT_EQ(enters[0].Y, 135);
    EXPECT_TRUE(leaves.empty());

    MoveTo(50, 60, ssShift);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].Sender, p);
    EXPECT_EQ(leaves[0].Shift, 0);
    // A leave reports where the pointer is now, outside the panel, not the last point inside it:
    // (50, 60) becomes (150, 110).
    EXPECT_EQ(leaves[0].X, 150);
    EXPECT_EQ(leaves[0].Y, 110);
    EXPECT_EQ(enters.size(), 1u);
}

TEST_F(SPanelTest, LeaveResetsScreenCursorToParentCursor) {
    SPanelProbe* p = MakePanel(Form);
    p->SetCanResize(true);
    Form->SetCursor(crIBeam);
    ShowForm();
    // Form y 82 is panel y 2, close enough to the top edge to count as a resize grip. x lies
    // mid-width, away from the corners.
    MoveTo(160, 82);  // top band
    EXPECT_EQ(Screen->Cursor(), crSizeNS);
    MoveTo(160, 70);
    // Without this reset the sizing cursor would stay on screen after the pointer has left the
    // panel.
    EXPECT_EQ(Screen->Cursor(), crIBeam);
}

TEST_F(SPanelTest, LeaveUsesBaseCursorOfASlidingParent) {
    auto* outer = new SPanelProbe(Form);
    outer->SetParent(Form);
    outer->SetBounds(10, 10, 300, 250);
    outer->SetCursor(crHandPoint);  // PanelCursor, not the base control's
    SPanelProbe* inner = MakePanel(outer);
    inner->SetCanResize(true);
    ShowForm();
    // Inner's bounds are relative to outer, which puts its origin at form (120, 90), so this point
    // is inner (50, 2).
    MoveTo(170, 92);  // inner's top band
    EXPECT_EQ(Screen->Cursor(), crSizeNS);
    // Back onto outer: outer's own movement shows its PanelCursor, then
    // inner's leave applies outer's base cursor.
    MoveTo(170, 80);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(SPanelTest, NotificationsAreNotPassedToParent) {
    auto* outer = new SPanelProbe(Form);
    outer->SetParent(Form);
    outer->SetBounds(10, 10, 300, 250);
    SPanelProbe* inner = MakePanel(outer);
    int outerEnters = 0, outerLeaves = 0;
    outer->OnMouseEnter = [&](TObject*, TShiftState, int, int) { ++outerEnters; };
    outer->OnMouseLeave = [&](TObject*, TShiftState, int, int) { ++outerLeaves; };
    ShowForm();
    MoveTo(20, 20);  // onto outer
    ASSERT_EQ(outerEnters, 1);
    MoveTo(170, 130);  // onto inner: outer left, inner does not pass its enter up
    EXPECT_EQ(outerLeaves, 1);
    EXPECT_EQ(outerEnters, 1);
    MoveTo(20, 20);  // back: inner leaves without telling outer, outer entered
    EXPECT_EQ(outerLeaves, 1);
    EXPECT_EQ(outerEnters, 2);
    (void)inner;
}

TEST_F(SPanelTest, ChildNotificationIsHandledLikeOwn) {
    SPanelProbe* p = MakePanel(Form);
    auto* child = new TPanel(Form);
    // The child hangs under the panel, so it covers form client x 130 to 169 and y 100 to 129.
    child->SetParent(p);
    child->SetBounds(20, 20, 40, 30);
    std::vector<char> seen;
    std::vector<PointerEvent> enters;
    p->OnMouseEnter = [&](TObject* s, TShiftState sh, int x, int y) {
        seen.push_back('E');
        enters.push_back({s, sh, x, y});
    };
    p->OnMouseLeave = [&](TObject*, TShiftState, int, int) { seen.push_back('L'); };
    p->SetCanResize(true);
    ShowForm();
    MoveTo(113, 82);  // panel client (3, 2): top-left corner
    EXPECT_EQ(Screen->Cursor(), crSizeNWSE);
    MoveTo(140, 110);  // onto the child: the panel leaves, then the child passes its enter up
    // The first E and the L come from the panel itself, the second E from the child. A handler
    // therefore sees the pointer as back in the panel while it is over a child.
    EXPECT_EQ((std::vector<char>{'E', 'L', 'E'}), seen);
    EXPECT_EQ(enters.back().X, 240);
    EXPECT_EQ(enters.back().Y, 160);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    seen.clear();
    MoveTo(20, 20);  // the child's leave, passed up, is the panel's only notification
    // The panel already left when the pointer went onto the child, so a second L here would mean a
    // leave was counted twice.
    EXPECT_EQ((std::vector<char>{'L'}), seen);
}

TEST_F(SPanelTest, DestroyedMidSlideGetsNoTick) {
    SPanelProbe* p = MakePanel(Form);
    p->SetSlideTo(sTop);
    int ticks = 0;
    p->OnSlide = [&](TObject*, uint16_t, bool) { ++ticks; };
    ShowForm();
    p->SlideOut();
    // Two intervals of 5 ms, so the panel is deleted with the slide still under way.
    Advance(10);
    ASSERT_EQ(ticks, 2);
    ASSERT_TRUE(p->SlideTimer()->Enabled());
    delete p;
    Advance(200);
    EXPECT_EQ(ticks, 2);
    // The timer belongs to the panel and goes with it. A timer still due here would fire into a
    // destroyed object.
    EXPECT_FALSE(App->NextTimerDue().has_value());
}

}  // namespace
