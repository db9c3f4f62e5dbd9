/*
 * Runs panel slides on simulated time and checks the reported step, the step counter n and the
 * bounds after each tick. MakePanel places a panel, sets its side and hooks OnSlide so that ticks
 * append to Reports; SlideOut or SlideIn then starts a run, and Tick or Advance moves it on.
 * SlideOut records the current bounds and counts n down from SlideSteps, while SlideIn counts up
 * from wherever n stands, towards the recorded bounds. The size at step n is n * saved /
 * SlideSteps, rounded down, unless a floor is larger. Calling ShowForm first matters: with a
 * window, a normal slide-out ends collapsed but visible, without one it ends hidden.
 */
#include <vector>

#include <panelkit/components/SPanel.h>
#include <panelkit/runtime/Timer.h>
#include "support/Fixture.h"
#include "support/SPanelProbe.h"

using namespace panelkit;

namespace {

// One OnSlide call. Step is n before the tick changes it, so a first slide-out tick reports 15 and
// leaves n at 14.
struct Report {
    uint16_t Step;
    bool Hiding;
};

// Panel holds the panel made last, and the OnSlide handler expects it as sender. A test that makes
// a second panel must therefore have the first one at rest, or its ticks fail the check.
class SlideTest : public HeadlessTest {
protected:
    // The floors come height first, then width, in the order the probe's constructor takes them. A
    // floor of 0 lets the panel shrink to nothing.
    SPanelProbe* MakePanel(TSides side, TRect bounds, uint16_t stopHeight = 0, uint16_t stopWidth = 0) {
        auto* p = new SPanelProbe(Form, stopHeight, stopWidth);
        p->SetParent(Form);
        p->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        p->SetSlideTo(side);
        // Captures the fixture and not p, so Reports and Panel are read afresh on each call.
        p->OnSlide = [this](TObject* s, uint16_t step, bool hiding) {
            EXPECT_EQ(s, Panel);
            Reports.push_back({step, hiding});
        };
        Panel = p;
        return p;
    }
    // One timer interval at the default SlideSpeed of 5 ms.
    void Tick() { Advance(5); }

    SPanelProbe* Panel = nullptr;
    std::vector<Report> Reports;
};

// Expected state around one tick: the step reported before it, then n and the height after it.
struct Row {
    uint16_t Step;
    int32_t N;
    int Height;
};

TEST_F(SlideTest, WorkedRunWithFloor) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100), 23);
    ShowForm();
    p->SlideOut();
    // The first tick takes n to 14, and 14 * 100 / 15 = 93. In the last row n = 3 would give 20,
    // which is not above the floor of 23, so the height becomes 23 and the run ends with n left at
    // 3.
    const Row out[] = {
        {15, 14, 93}, {14, 13, 86}, {13, 12, 80}, {12, 11, 73}, {11, 10, 66}, {10, 9, 60},
        {9, 8, 53},   {8, 7, 46},   {7, 6, 40},   {6, 5, 33},   {5, 4, 26},   {4, 3, 23},
    };
    for (const Row& r : out) {
        SCOPED_TRACE(r.Step);
        Reports.clear();
        Tick();
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0].Step, r.Step);
        EXPECT_TRUE(Reports[0].Hiding);
        EXPECT_EQ(p->N(), r.N);
        EXPECT_EQ(p->Height(), r.Height);
        EXPECT_EQ(p->Top(), 20);
        EXPECT_EQ(p->Width(), 150);
    }
    EXPECT_FALSE(p->Running());
    // IsHiding tells the direction last taken, not whether a run is active, so it stays true while
    // the panel rests collapsed.
    EXPECT_TRUE(p->IsHiding);
    EXPECT_TRUE(p->Visible());
    Reports.clear();
    Advance(50);
    EXPECT_TRUE(Reports.empty());

    p->SlideIn();
    // Growth resumes from the n = 3 left by the floor: 4 * 100 / 15 = 26. Full height comes at n =
    // 15 on the twelfth tick, but it takes a thirteenth, reporting 15, to find nothing left to
    // count and stop the timer.
    const Row in[] = {
        {3, 4, 26},   {4, 5, 33},   {5, 6, 40},    {6, 7, 46},    {7, 8, 53},    {8, 9, 60},    {9, 10, 66},
        {10, 11, 73}, {11, 12, 80}, {12, 13, 86},  {13, 14, 93},  {14, 15, 100}, {15, 15, 100},
    };
    for (const Row& r : in) {
        SCOPED_TRACE(r.Step);
        Reports.clear();
        Tick();
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0].Step, r.Step);
        EXPECT_FALSE(Reports[0].Hiding);
        EXPECT_EQ(p->N(), r.N);
        EXPECT_EQ(p->Height(), r.Height);
    }
    EXPECT_FALSE(p->Running());
    EXPECT_FALSE(p->IsHiding);
}

TEST_F(SlideTest, WorkedRunWithoutFloorCollapsesToZero) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideOut();
    // Heights for n = 14 down to 0. With no floor the run stops at n = 0, so the last report is
    // step 1.
    const int heights[] = {93, 86, 80, 73, 66, 60, 53, 46, 40, 33, 26, 20, 13, 6, 0};
    for (int i = 0; i < 15; ++i) {
        Tick();
        EXPECT_EQ(p->Height(), heights[i]) << "tick " << i + 1;
    }
    ASSERT_EQ(Reports.size(), 15u);
    EXPECT_EQ(Reports.back().Step, 1);
    EXPECT_EQ(p->N(), 0);
    // Collapsed, not hidden.
    EXPECT_FALSE(p->Running());
    EXPECT_TRUE(p->IsHiding);
    EXPECT_TRUE(p->Visible());
    Advance(50);
    EXPECT_EQ(Reports.size(), 15u);

    Reports.clear();
    p->SlideIn();
    // Fifteen ticks count n from 0 to 15 and a sixteenth ends the run, so steps 0 to 15 are
    // reported.
    Advance(16 * 5);
    ASSERT_EQ(Reports.size(), 16u);
    for (uint16_t i = 0; i < 16; ++i) {
        EXPECT_EQ(Reports[i].Step, i);
        EXPECT_FALSE(Reports[i].Hiding);
    }
    EXPECT_EQ(p->Height(), 100);
    EXPECT_FALSE(p->Running());
}

// Expected size at step n from the recorded size: n * saved / N, rounded down.
int ScaledAt(int32_t n, int saved, int steps) { return n * saved / steps; }

TEST_F(SlideTest, EdgesThatStayInPlace) {
    const TSides sides[] = {sTop, sBottom, sLeft, sRight, sTopLeft, sTopRight, sBottomLeft, sBottomRight};
    for (TSides side : sides) {
        SCOPED_TRACE(int(side));
        SPanelProbe* p = MakePanel(side, Bounds(60, 50, 120, 100));
        ShowForm();
        // A corner belongs to two edges, so both axes shrink together; a plain edge leaves the
        // other axis at full size.
        const bool top = side == sTop || side == sTopLeft || side == sTopRight;
        const bool bottom = side == sBottom || side == sBottomLeft || side == sBottomRight;
        const bool left = side == sLeft || side == sTopLeft || side == sBottomLeft;
        const bool right = side == sRight || side == sTopRight || side == sBottomRight;
        p->SlideOut();
        int ticks = 0;
        // The limit of 100 ticks turns a run that does not end into a failed check instead of a
        // hang.
        while (p->Running() && ticks < 100) {
            Tick();
            ++ticks;
            const int32_t n = p->N();
            EXPECT_EQ(p->Height(), top || bottom ? ScaledAt(n, 100, 15) : 100);
            EXPECT_EQ(p->Width(), left || right ? ScaledAt(n, 120, 15) : 120);
            // Sliding to the bottom keeps the bottom edge at 50 + 100 = 150, so Top has to move
            // down as the height shrinks. Otherwise Top stays at 50.
            EXPECT_EQ(bottom ? p->Top() + p->Height() : p->Top(), bottom ? 150 : 50);
            // The same rule sideways: the right edge holds at 60 + 120 = 180 while Left moves.
            EXPECT_EQ(right ? p->Left() + p->Width() : p->Left(), right ? 180 : 60);
        }
        EXPECT_EQ(ticks, 15);
        EXPECT_TRUE(p->Visible());
        EXPECT_TRUE(p->IsHiding);
        if (bottom) {
            EXPECT_EQ(p->Top(), 150);
        }
        if (right) {
            EXPECT_EQ(p->Left(), 180);
        }

        p->SlideIn();
        // Twenty ticks, more than the sixteen a full slide-in needs.
        Advance(100);
        EXPECT_EQ(p->BoundsRect(), Bounds(60, 50, 120, 100));
        EXPECT_FALSE(p->Running());
        delete p;
    }
}

TEST_F(SlideTest, CornerWithFloorKeepsWidthOfStoppingTick) {
    SPanelProbe* p = MakePanel(sTopLeft, Bounds(10, 10, 150, 100), 23);
    ShowForm();
    p->SlideOut();
    Advance(200);
    // The height met the floor at n = 3 (20 <= 23); the width is that tick's.
    EXPECT_EQ(p->N(), 3);
    EXPECT_EQ(p->Height(), 23);
    // The width is 3 * 150 / 15 = 30. It has no floor of its own, but one axis reaching its floor
    // ends the run for both.
    EXPECT_EQ(p->Width(), ScaledAt(3, 150, 15));
    EXPECT_FALSE(p->Running());
}

TEST_F(SlideTest, NoneHidesAndShowsAtOnce) {
    SPanelProbe* p = MakePanel(sNone, Bounds(10, 10, 150, 100));
    ShowForm();
    p->SlideOut();
    EXPECT_FALSE(p->Visible());
    EXPECT_FALSE(p->IsHiding);
    EXPECT_FALSE(p->Running());
    // With no side there is no slide: nothing is recorded, IsHiding stays false and no OnSlide
    // call is made. Only visibility changes.
    EXPECT_EQ(p->SavedHeight, 0);
    p->SlideIn();
    EXPECT_TRUE(p->Visible());
    EXPECT_FALSE(p->IsHiding);
    EXPECT_FALSE(p->Running());
    Advance(50);
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(p->BoundsRect(), Bounds(10, 10, 150, 100));
}

TEST_F(SlideTest, HiddenAtOnceThenSlideInGrowsFromZero) {
    SPanelProbe* p = MakePanel(sNone, Bounds(10, 10, 150, 100));
    ShowForm();
    p->SlideOut();  // hidden at once, nothing recorded
    p->SetSlideTo(sTop);
    p->SlideOut();  // not visible: ignored
    EXPECT_FALSE(p->IsHiding);
    EXPECT_EQ(p->SavedHeight, 0);
    p->SlideIn();
    // No slide-out ever set n, so it is still 0 and the slide-in has the whole range to count
    // through.
    EXPECT_EQ(p->N(), 0);
    EXPECT_TRUE(p->Running());
}

TEST_F(SlideTest, SlideInMidSlideOutReverses) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideOut();
    // Four ticks bring n from 15 to 11, and 11 * 100 / 15 = 73.
    Advance(4 * 5);
    ASSERT_EQ(p->N(), 11);
    ASSERT_EQ(p->Height(), 73);
    // Turning round keeps n and the recorded bounds, so the panel grows on from 73 without a jump
    // and still ends at 100.
    p->SlideIn();
    Reports.clear();
    Tick();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Step, 11);
    EXPECT_FALSE(Reports[0].Hiding);
    EXPECT_EQ(p->N(), 12);
    EXPECT_EQ(p->Height(), 80);
    Advance(100);
    EXPECT_EQ(p->Height(), 100);
    EXPECT_FALSE(p->Running());
}

TEST_F(SlideTest, SlideOutMidSlideInRecordsPartialBounds) {
    SPanelProbe* p = MakePanel(sBottom, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideOut();
    Advance(200);
    ASSERT_EQ(p->Height(), 0);
    p->SlideIn();
    Advance(6 * 5);  // n = 6
    // 6 * 100 / 15 = 40, and the bottom edge at 120 puts Top at 80.
    ASSERT_EQ(p->Height(), 40);
    ASSERT_EQ(p->Top(), 80);
    p->SlideOut();
    // A slide-out during a slide-in takes the partial bounds as the new full size and starts n
    // again at 15.
    EXPECT_EQ(p->SavedTop, 80);
    EXPECT_EQ(p->SavedHeight, 40);
    EXPECT_EQ(p->N(), 15);
    Tick();
    // 14 * 40 / 15 = 37, scaled from the newly recorded height and not from 100.
    EXPECT_EQ(p->Height(), ScaledAt(14, 40, 15));
    EXPECT_EQ(p->Top() + p->Height(), 120);
    p->SlideIn();
    Advance(200);
    // The former height of 100 is gone: the partial bounds are now what a slide-in returns to.
    EXPECT_EQ(p->BoundsRect(), Bounds(10, 80, 150, 40));
}

TEST_F(SlideTest, SlideOutIgnoredUnlessShownAndVisible) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100), 23);
    ShowForm();

    // Hiding: the run goes on undisturbed.
    p->SlideOut();
    Advance(3 * 5);
    const int32_t n = p->N();
    p->SlideOut();
    EXPECT_EQ(p->N(), n);
    // Were the repeated call accepted, it would record the shrunken height as the full one and set
    // n back to 15.
    EXPECT_EQ(p->SavedHeight, 100);
    Tick();
    EXPECT_EQ(p->N(), n - 1);

    // Collapsed.
    Advance(200);
    ASSERT_FALSE(p->Running());
    ASSERT_EQ(p->Height(), 23);
    p->SlideOut();
    EXPECT_FALSE(p->Running());
    // Recording the collapsed 23 here would lose the 100 that the next slide-in has to restore.
    EXPECT_EQ(p->SavedHeight, 100);
    EXPECT_EQ(p->N(), 3);

    // Invisible while shown.
    auto* q = MakePanel(sTop, Bounds(200, 20, 150, 100));
    q->Hide();
    q->SlideOut();
    EXPECT_FALSE(q->IsHiding);
    EXPECT_FALSE(q->Running());
    EXPECT_EQ(q->SavedHeight, 0);
    EXPECT_EQ(q->N(), 0);
}

TEST_F(SlideTest, SlideOutIgnoredWhenHidden) {
    // Without a window nothing stops the run early: it ends by hiding.
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    p->SlideOut();
    Advance(200);
    ASSERT_FALSE(p->Visible());
    // Gives the hidden panel a different height, so that a slide-out wrongly accepted would show
    // up as a SavedHeight of 70.
    p->SetHeight(70);
    p->SlideOut();
    EXPECT_FALSE(p->Running());
    EXPECT_EQ(p->SavedHeight, 100);
}

TEST_F(SlideTest, PanelWithoutWindowEndsHidden) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ASSERT_FALSE(p->HandleAllocated());
    p->SlideOut();
    Advance(15 * 5);
    EXPECT_EQ(p->Height(), 0);
    // Height 0 at n = 0 does not stop the run without a window. One more tick is needed, and that
    // one hides the panel.
    EXPECT_TRUE(p->Running());
    EXPECT_TRUE(p->Visible());
    Tick();  // n counts below 0
    EXPECT_EQ(Reports.back().Step, 0);
    // The count is back at 0 after the extra tick, so the next slide-in starts from a valid step.
    EXPECT_EQ(p->N(), 0);
    EXPECT_FALSE(p->Running());
    EXPECT_FALSE(p->Visible());
    EXPECT_TRUE(p->IsHiding);
    EXPECT_EQ(p->Height(), 0);

    // Hidden -> Showing: from n = 0, the first tick shows step 1's size.
    p->SlideIn();
    EXPECT_EQ(p->N(), 0);
    Tick();
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->N(), 1);
    // 1 * 100 / 15 = 6. The panel is visible again by this first tick, already at its small size.
    EXPECT_EQ(p->Height(), ScaledAt(1, 100, 15));
    Advance(200);
    EXPECT_EQ(p->Height(), 100);
}

TEST_F(SlideTest, FloorsHoldWhileCollapsed) {
    // Both floors are met at n = 3: the height of 20 is below 23, and the width of 3 * 150 / 15 =
    // 30 equals its floor.
    SPanelProbe* p = MakePanel(sTopLeft, Bounds(10, 20, 150, 100), 23, 30);
    ShowForm();
    p->SlideOut();
    Advance(200);
    ASSERT_FALSE(p->Running());
    ASSERT_EQ(p->Height(), 23);
    // While collapsed the floors bind direct size changes as well as ticks, and they also catch
    // the negative width below.
    p->SetHeight(5);
    EXPECT_EQ(p->Height(), 23);
    p->SetWidth(-4);
    EXPECT_EQ(p->Width(), 30);
    p->SetBounds(10, 20, 60, 50);  // growing is not limited
    EXPECT_EQ(p->Width(), 60);
    EXPECT_EQ(p->Height(), 50);

    // Once shown again there is no floor.
    p->SlideIn();
    Advance(200);
    p->SetHeight(5);
    EXPECT_EQ(p->Height(), 5);
}

TEST_F(SlideTest, LowerThanFloorIsRaisedByFirstTick) {
    SPanelProbe* p = MakePanel(sBottom, Bounds(10, 20, 150, 15), 23);
    ShowForm();
    p->SlideOut();
    Tick();
    // 14 * 15 / 15 = 14 is under the floor, so the first tick ends the run at 23, taller than the
    // panel was. The bottom edge stays at 35, which moves Top up to 12.
    EXPECT_EQ(p->Height(), 23);
    EXPECT_EQ(p->Top(), 20 + 15 - 23);
    EXPECT_FALSE(p->Running());
    EXPECT_EQ(p->N(), 14);
}

TEST_F(SlideTest, SlideInOnShownPanelRestoresRecordedBounds) {
    SPanelProbe* p = MakePanel(sBottomRight, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideOut();
    Advance(200);
    p->SlideIn();
    Advance(200);
    ASSERT_EQ(p->BoundsRect(), Bounds(10, 20, 150, 100));
    // Moves the panel at rest. The recorded bounds are not updated by this, so the slide-in below
    // brings the old ones back.
    p->SetBounds(30, 40, 70, 60);
    Reports.clear();
    p->SlideIn();
    // n is already 15, so this single tick both restores the bounds and stops the timer.
    Tick();
    EXPECT_EQ(p->BoundsRect(), Bounds(10, 20, 150, 100));
    EXPECT_FALSE(p->Running());
    Advance(50);
    EXPECT_EQ(Reports.size(), 1u);
}

TEST_F(SlideTest, SlideToChangeAppliesFromNextTick) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideOut();
    Advance(2 * 5);
    ASSERT_EQ(p->Height(), 86);
    // The counter carries on across the change of side; only the axis being driven differs from
    // here.
    p->SetSlideTo(sRight);
    Tick();
    EXPECT_EQ(p->N(), 12);
    // The height keeps its last value, as nothing scales it any more. The width becomes 12 * 150 /
    // 15 = 120, which puts Left at 160 - 120 = 40.
    EXPECT_EQ(p->Height(), 86);
    EXPECT_EQ(p->Width(), ScaledAt(12, 150, 15));
    EXPECT_EQ(p->Left() + p->Width(), 160);
}

TEST_F(SlideTest, SlideStepsChangeAppliesFromNextTick) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideOut();
    Advance(2 * 5);  // n = 13
    p->SetSlideSteps(30);
    Tick();
    // n goes on from 13 to 12, but the divisor is now 30, so the height drops from 86 to 12 * 100
    // / 30 = 40 in one tick.
    EXPECT_EQ(p->Height(), ScaledAt(12, 100, 30));
}

TEST_F(SlideTest, OnSlideHandlerChangesThisTick) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    // Replaces the handler set by MakePanel, so it has to fill Reports itself.
    p->OnSlide = [&](TObject*, uint16_t step, bool hiding) {
        Reports.push_back({step, hiding});
        if (step == 12 && hiding) p->SlideIn();
    };
    p->SlideOut();
    Advance(3 * 5);  // reports 15, 14, 13
    ASSERT_EQ(p->Height(), 80);
    Tick();
    EXPECT_EQ(Reports.back().Step, 12);
    EXPECT_TRUE(Reports.back().Hiding);
    // The handler runs before the step is taken. Calling SlideIn inside it makes this same tick
    // count up from 12 to 13 instead of down to 11.
    EXPECT_EQ(p->N(), 13);
    EXPECT_EQ(p->Height(), 86);
}

TEST_F(SlideTest, SlideSpeedZeroMakesNoProgress) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SetSlideSpeed(0);
    p->SlideOut();
    // The slide counts as running, but a zero interval delivers no ticks, so a whole second leaves
    // size and reports untouched.
    EXPECT_TRUE(p->Running());
    Advance(1000);
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(p->Height(), 100);
}

TEST_F(SlideTest, SlideInWithoutRecordedBoundsStopsOnFirstTick) {
    SPanelProbe* p = MakePanel(sTop, Bounds(10, 20, 150, 100));
    ShowForm();
    p->SlideIn();
    Tick();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Step, 0);
    EXPECT_FALSE(Reports[0].Hiding);
    EXPECT_EQ(p->N(), 1);
    EXPECT_TRUE(p->Visible());
    EXPECT_FALSE(p->Running());
    // Nothing was recorded, so there is no size to grow to. The run stops after one tick and
    // leaves the bounds alone instead of applying empty ones.
    EXPECT_EQ(p->BoundsRect(), Bounds(10, 20, 150, 100));
    Advance(100);
    EXPECT_EQ(Reports.size(), 1u);
    // A later slide-out works as usual.
    p->SlideOut();
    Tick();
    // The n = 1 left behind does no harm, since SlideOut starts again at 15: 14 * 100 / 15 = 93.
    EXPECT_EQ(p->Height(), 93);
}

TEST_F(SlideTest, ZeroSlideStepsTakesFinalSize) {
    SPanelProbe* p = MakePanel(sBottom, Bounds(10, 20, 150, 100));
    ShowForm();
    // With zero steps the scaling formula would divide by zero, so the tick has to take the final
    // size directly.
    p->SetSlideSteps(0);
    p->SlideOut();
    Tick();
    EXPECT_EQ(Reports.back().Step, 0);
    EXPECT_EQ(p->N(), 0);
    EXPECT_FALSE(p->Running());
    // n starts at 0, so the first tick is already the closing one and hides the panel, even though
    // it has a window.
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(p->Height(), 0);
    EXPECT_EQ(p->Top(), 120);

    p->SlideIn();
    Tick();
    EXPECT_EQ(p->N(), 0);
    EXPECT_FALSE(p->Running());
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->BoundsRect(), Bounds(10, 20, 150, 100));
    EXPECT_EQ(Reports.size(), 2u);
}

TEST_F(SlideTest, ScalingWrapsAt32Bits) {
    // 2999 * 1000000 does not fit in 32 bits: it wraps to -1295967296, and
    // -1295967296 / 3000 rounded down is -431990, a size SetBounds clamps to 0.
    auto* p = MakePanel(sTop, Bounds(0, 0, 10, kMaxControlExtent));
    // With no parent there is no window, so the height of 0 on the first tick does not end the run
    // and the remaining steps are still counted.
    p->SetParent(nullptr);
    p->SetSlideSteps(3000);
    p->SlideOut();
    Tick();
    EXPECT_EQ(p->N(), 2999);
    EXPECT_EQ(p->Height(), 0);
    // Enough for all 3000 steps, with 40 ticks to spare for the closing one.
    Advance(3000 * 5 + 200);
    EXPECT_FALSE(p->Running());
    EXPECT_FALSE(p->Visible());
}

}  // namespace
