/*
 * Checks a collapsible tool panel by its bounds, its painted pixels and the image list its caption
 * button shows. Most tests build the panel with MakeDemoPanel and call ShowForm before reading
 * pixels, because the caption button gets its fitted size only when the window reports its size.
 * Collapse, Expand, a caption click and auto-hide all lead to the same slide: the arrow switches
 * at once, then timer ticks driven by Advance change the height. A collapsed panel stops at
 * CapHeight + 3, which is 23 for the demo panel. Further tests cover who owns the arrow lists and
 * that painting or deleting a panel leaves no work pending.
 */
#include <algorithm>
#include <set>
#include <utility>

#include <panelkit/components/ToolPanel.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/runtime/Timer.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

constexpr TColor kBorder = 16481625;

// Black pixels of the built-in glyphs, rows from the top, as the glyph table
// gives them.
std::set<std::pair<int, int>> ArrowPixels(bool up) {
    // Each entry is a row followed by its black columns. The down arrow is the up arrow mirrored,
    // with row r becoming 12 - r: the tip in row 2 lands in row 10.
    std::vector<std::pair<int, std::vector<int>>> rows;
    if (up)
        rows = {{2, {6}},          {3, {5, 6, 7}}, {4, {4, 5, 7, 8}}, {5, {3, 4, 8, 9}},
                {6, {6}},          {7, {5, 6, 7}}, {8, {4, 5, 7, 8}}, {9, {3, 4, 8, 9}}};
    else
        rows = {{3, {3, 4, 8, 9}}, {4, {4, 5, 7, 8}}, {5, {5, 6, 7}}, {6, {6}},
                {7, {3, 4, 8, 9}}, {8, {4, 5, 7, 8}}, {9, {5, 6, 7}}, {10, {6}}};
    // Stored as column then row, the reverse of the table, so that a lookup can use {x, y}.
    std::set<std::pair<int, int>> out;
    for (const auto& [row, cols] : rows)
        for (int c : cols) out.insert({c, row});
    return out;
}

class ToolPanelTest : public HeadlessTest {
protected:
    // The demo's tool panel: 166 x 100 at (10, 10), CapHeight 20.
    TToolPanel* MakeDemoPanel() {
        auto* p = new TToolPanel(Form);
        p->SetParent(Form);
        p->SetBounds(10, 10, 166, 100);
        // Makes the caption button 20 high and the collapsed height 23. The first size
        // notification then trims the button to 19.
        p->SetCapHeight(20);
        // White differs from the border colour and from the form's face colour, so a pixel tells
        // body, border and uncovered form apart.
        p->SetColor(clWhite);
        return p;
    }
    // Panel client point to form client point.
    TColor PanelPixel(TToolPanel* p, int x, int y) { return Pixel(p->Left() + x, p->Top() + y); }
};

}  // namespace

TEST_F(ToolPanelTest, ConstructionDefaults) {
    TToolPanel p(nullptr);
    EXPECT_EQ(p.Width(), 160);
    EXPECT_EQ(p.Height(), 100);
    EXPECT_EQ(p.BevelInner(), bvNone);
    EXPECT_EQ(p.BevelOuter(), bvNone);
    EXPECT_EQ(p.BorderWidth(), 1);
    EXPECT_EQ(p.Color_Border(), kBorder);
    EXPECT_EQ(p.SlideTo(), sTop);
    EXPECT_EQ(p.CapHeight(), 18);
    // CapHeight 18 plus 3, the height at which a collapse stops.
    EXPECT_EQ(p.StopHeightValue(), 21);
    EXPECT_FALSE(p.AutoHide());
    EXPECT_EQ(p.Color_Hi(), clLime);
    ASSERT_NE(p.ImagesUp(), nullptr);
    ASSERT_NE(p.ImagesDown(), nullptr);
    // With no user list set, the panel shows the built-in lists it made itself.
    EXPECT_EQ(p.ImagesUp(), p.DefaultUpList());
    EXPECT_EQ(p.ImagesDown(), p.DefaultDownList());
    for (TImageList* l : {p.ImagesUp(), p.ImagesDown()}) {
        EXPECT_EQ(l->Count(), 1);
        EXPECT_EQ(l->Width(), 14);
        EXPECT_EQ(l->Height(), 14);
    }
    TImButton* b = p.CaptionButton();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), &p);
    EXPECT_EQ(b->Owner(), &p);
    // The button is as wide as the panel here because there is no window yet. It is fitted inside
    // the border on the first size notification.
    EXPECT_EQ(b->BoundsRect(), Bounds(1, 1, 160, 18));
    EXPECT_EQ(b->Layout(), blGlyphRight);
    EXPECT_EQ(b->Alignment(), taCenter);
    // The qualified call reads the base control's cursor, whatever Cursor the button class may
    // declare itself.
    EXPECT_EQ(b->TControl::Cursor(), crHandPoint);
    EXPECT_TRUE(static_cast<bool>(b->OnClick));
}

TEST_F(ToolPanelTest, SizeNotificationSizesTheCaptionButton) {
    auto* p = new TToolPanel(Form);
    p->SetParent(Form);
    ShowForm();  // the window comes into existence: first WM_SIZE
    // Fitting leaves one pixel on each side and takes one off the height: 160 - 2 = 158 and 18 - 1
    // = 17.
    EXPECT_EQ(p->CaptionButton()->BoundsRect(), Bounds(1, 1, 158, 17));
    p->SetCapHeight(20);
    // SetCapHeight gives the button the full value. The next size notification, caused by SetWidth
    // below, brings it down to 19.
    EXPECT_EQ(p->CaptionButton()->Height(), 20);
    EXPECT_EQ(p->StopHeightValue(), 23);
    p->SetWidth(170);
    EXPECT_EQ(p->CaptionButton()->BoundsRect(), Bounds(1, 1, 168, 19));
}

TEST_F(ToolPanelTest, CapHeightWrapsStopHeightTo16Bits) {
    TToolPanel p(nullptr);
    // The stop height is cap + 3 kept in 16 bits: 70000 + 3 - 65536 = 4467, and 65533 + 3 wraps to
    // exactly 0. Small negative caps still give a valid result, as -1 + 3 = 2.
    const std::pair<int32_t, uint16_t> cases[] = {{0, 3}, {-1, 2}, {-3, 0}, {65533, 0}, {65535, 2}, {70000, 4467}};
    for (auto [cap, stop] : cases) {
        p.SetCapHeight(cap);
        EXPECT_EQ(p.StopHeightValue(), stop) << cap;
        // The button's height is a control's size: never below 0.
        EXPECT_EQ(p.CaptionButton()->Height(), std::max(cap, 0));
    }
}

TEST_F(ToolPanelTest, PaintsBorderRingAndBody) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    // 166 - 2 = 164 wide and 20 - 1 = 19 high, so the button fills rows 1 to 19. Row 20 is left as
    // the dividing line and the body starts at row 21.
    EXPECT_EQ(p->CaptionButton()->BoundsRect(), Bounds(1, 1, 164, 19));
    for (int x = 0; x < 166; ++x) {
        EXPECT_EQ(PanelPixel(p, x, 0), kBorder) << x;
        EXPECT_EQ(PanelPixel(p, x, 20), kBorder) << x;
        EXPECT_EQ(PanelPixel(p, x, 99), kBorder) << x;
    }
    for (int y = 0; y < 100; ++y) {
        EXPECT_EQ(PanelPixel(p, 0, y), kBorder) << y;
        EXPECT_EQ(PanelPixel(p, 165, y), kBorder) << y;
    }
    // The body ends one pixel short of the border: row 98 of 100 and column 164 of 166.
    for (int y = 21; y <= 98; ++y)
        for (int x = 1; x <= 164; ++x) ASSERT_EQ(PanelPixel(p, x, y), clWhite) << x << "," << y;
    // The caption bar shows the panel's border colour around glyph and text.
    EXPECT_EQ(PanelPixel(p, 2, 2), kBorder);
    EXPECT_EQ(PanelPixel(p, 2, 18), kBorder);
}

TEST_F(ToolPanelTest, InnerAreaOnlyWhenTallEnough) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    p->SetHeight(25);
    // At height 25 only rows 21 to 23 would remain for the body, and it is left out altogether.
    // One pixel more and rows 21 to 24 are painted.
    for (int y = 0; y < 25; ++y) EXPECT_EQ(PanelPixel(p, 10, y) == clWhite, false) << y;
    p->SetHeight(26);
    for (int y = 21; y <= 24; ++y) EXPECT_EQ(PanelPixel(p, 10, y), clWhite) << y;
    EXPECT_EQ(PanelPixel(p, 10, 25), kBorder);
}

TEST_F(ToolPanelTest, BevelColours) {
    struct Case {
        TBevelCut kind;
        TColor topLeft, bottomRight;
    };
    // Lowered puts the shadow at the top left and the highlight at the bottom right. Raised and
    // space share the opposite arrangement.
    const Case cases[] = {{bvLowered, clBtnShadow, clBtnHighlight},
                          {bvRaised, clBtnHighlight, clBtnShadow},
                          {bvSpace, clBtnHighlight, clBtnShadow}};
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    for (const Case& c : cases) {
        p->SetBevelOuter(c.kind);
        p->SetBevelWidth(2);
        p->Invalidate();
        // The bevel colours are system colours, so they are resolved to RGB before being compared
        // with a pixel.
        EXPECT_EQ(PanelPixel(p, 50, 0), ColorToRGB(c.topLeft));
        EXPECT_EQ(PanelPixel(p, 0, 50), ColorToRGB(c.topLeft));
        EXPECT_EQ(PanelPixel(p, 1, 50), ColorToRGB(c.topLeft));
        EXPECT_EQ(PanelPixel(p, 165, 50), ColorToRGB(c.bottomRight));
        EXPECT_EQ(PanelPixel(p, 50, 99), ColorToRGB(c.bottomRight));
        // Columns 0 and 1 are the bevel of width 2, column 2 is the border and column 3 starts the
        // body.
        EXPECT_EQ(PanelPixel(p, 2, 50), kBorder);
        // The inner area moves in by the bevel width on every side.
        EXPECT_EQ(PanelPixel(p, 3, 50), clWhite);
        EXPECT_EQ(PanelPixel(p, 162, 50), clWhite);
        EXPECT_EQ(PanelPixel(p, 163, 50), kBorder);
        EXPECT_EQ(PanelPixel(p, 50, 22), kBorder);
        EXPECT_EQ(PanelPixel(p, 50, 23), clWhite);
        // The button does not follow the bevel; it keeps its place one pixel from the panel's
        // edge.
        EXPECT_EQ(p->CaptionButton()->Left(), 1);
    }
}

TEST_F(ToolPanelTest, GlyphsOnTheCaptionBar) {
    TToolPanel* p = MakeDemoPanel();
    p->SetCaption("");
    ShowForm();
    // blGlyphRight: x = W - 14 - 2*B - O = 164 - 17 = 147, y = (19 - 14) div 2 = 2
    // in the button, which stands at (1, 1) in the panel.
    const int gx = 1 + 147, gy = 1 + 2;
    // Compares all 14 x 14 cells, background included, so an arrow shifted by a single pixel
    // fails.
    auto check = [&](bool up) {
        const auto black = ArrowPixels(up);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                const TColor expect = black.count({x, y}) ? clBlack : kBorder;
                // ASSERT_EQ returns from the lambda only, so after a failure the test itself
                // carries on with its next line.
                ASSERT_EQ(PanelPixel(p, gx + x, gy + y), expect) << (up ? "UP " : "DOWN ") << x << "," << y;
            }
    };
    check(true);
    p->Collapse();
    Advance(100);
    check(false);
}

TEST_F(ToolPanelTest, CollapseRollsUpToTheCaptionBarAndExpandRestores) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    p->Collapse();
    // The down arrow shows before any tick has run, so the button already tells the target state
    // while the panel moves.
    EXPECT_EQ(p->CaptionButton()->Images(), p->ImagesDown());
    // Twenty ticks of 5 ms, enough for the slide to reach the floor and switch off its timer.
    Advance(5 * 20);
    EXPECT_EQ(p->Height(), 23);
    EXPECT_FALSE(p->SlideTimer()->Enabled());
    // A height of 23 is below the 26 needed for a body, so no white may be left in the collapsed
    // panel.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 166; ++x) ASSERT_NE(PanelPixel(p, x, y), clWhite) << x << "," << y;
    EXPECT_EQ(PanelPixel(p, 50, 22), kBorder);
    EXPECT_EQ(Pixel(p->Left() + 50, p->Top() + 30), ColorToRGB(clBtnFace));  // uncovered form
    p->Expand();
    EXPECT_EQ(p->CaptionButton()->Images(), p->ImagesUp());
    Advance(5 * 20);
    EXPECT_EQ(p->Height(), 100);
    EXPECT_EQ(PanelPixel(p, 50, 50), clWhite);
}

TEST_F(ToolPanelTest, CaptionClickSwitchesGlyphFirstThenSlides) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    const TPoint bar = Point(p->Left() + 40, p->Top() + 10);
    Click(bar.x, bar.y);
    EXPECT_TRUE(p->Hiding());
    EXPECT_EQ(p->CaptionButton()->Images(), p->ImagesDown());
    // Three ticks, so the second click arrives while the slide is still running.
    Advance(15);  // mid-collapse
    EXPECT_LT(p->Height(), 100);
    // The same point still hits the bar, because sliding to the top keeps the panel's top edge in
    // place.
    Click(bar.x, bar.y);  // reverses
    EXPECT_FALSE(p->Hiding());
    EXPECT_EQ(p->CaptionButton()->Images(), p->ImagesUp());
    Advance(200);
    EXPECT_EQ(p->Height(), 100);
    // Collapse on a collapsed panel only shows the down glyph again.
    p->Collapse();
    Advance(200);
    const int h = p->Height();
    p->Collapse();
    Advance(50);
    EXPECT_EQ(p->Height(), h);
    EXPECT_EQ(p->CaptionButton()->Images(), p->ImagesDown());
}

TEST_F(ToolPanelTest, ShortPanelIsRaisedToTheFloorOnCollapse) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    // Below the collapsed height of 23, which is allowed while the panel is expanded.
    p->SetHeight(10);
    p->Collapse();
    Advance(5);
    // The first tick already computes a height under the floor, so collapsing makes this panel
    // taller and ends at once.
    EXPECT_EQ(p->Height(), 23);
    EXPECT_FALSE(p->SlideTimer()->Enabled());
}

TEST_F(ToolPanelTest, AutoHideCollapsesWhenThePointerMovesOntoTheCaptionBar) {
    TToolPanel* p = MakeDemoPanel();
    p->SetAutoHide(true);
    ShowForm();
    MoveTo(p->Left() + 50, p->Top() + 60);  // body: enter -> Expand (nothing to do)
    EXPECT_FALSE(p->Hiding());
    // The caption button is a child control that covers this point, so the pointer is no longer
    // over the panel itself.
    MoveTo(p->Left() + 50, p->Top() + 10);  // caption bar: a leave of the panel
    EXPECT_TRUE(p->Hiding());
    Advance(200);
    EXPECT_EQ(p->Height(), 23);
    // The button ends at row 19 while the collapsed panel is 23 high. The rows left over are what
    // lets the pointer enter the panel again and expand it.
    MoveTo(p->Left() + 50, p->Top() + 21);  // the strip below the bar: panel body again
    EXPECT_FALSE(p->Hiding());
    Advance(200);
    EXPECT_EQ(p->Height(), 100);
    MoveTo(300, 250);  // away from the panel
    EXPECT_TRUE(p->Hiding());
}

TEST_F(ToolPanelTest, GlyphListWritersBuildReuseAndRelease) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    TImageList* builtinUp = p->ImagesUp();
    // Null asks for the built-in list. As one still exists, it is kept and not built a second
    // time.
    p->SetImagesUp(nullptr);
    EXPECT_EQ(p->ImagesUp(), builtinUp);  // reused
    // Owned by the form, so it outlives being replaced in the panel further down.
    auto* mine = new TImageList(Form, 14, 14);
    p->SetImagesUp(mine);
    EXPECT_EQ(p->ImagesUp(), mine);
    // The panel frees its built-in list as soon as a user list takes over; builtinUp must not be
    // dereferenced after this.
    EXPECT_EQ(p->DefaultUpList(), nullptr);  // released
    App->ProcessMessages();
    EXPECT_EQ(p->CaptionButton()->Images(), mine);
    p->SetImagesUp(nullptr);
    ASSERT_NE(p->DefaultUpList(), nullptr);  // built anew from "UP"
    EXPECT_EQ(p->ImagesUp()->Count(), 1);
}

TEST_F(ToolPanelTest, ReleasedListIsNeverReachableThroughTheCaptionButton) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    // Kept only to compare addresses, since the list behind it is released by SetImagesUp.
    TImageList* shown = p->CaptionButton()->Images();
    ASSERT_EQ(shown, p->DefaultUpList());
    auto* mine = new TImageList(Form, 14, 14);
    p->SetImagesUp(mine);
    // Checked without processing messages first: the button must be switched inside the setter, or
    // it would hold a released list until the next paint.
    EXPECT_NE(p->CaptionButton()->Images(), shown);
    EXPECT_EQ(p->CaptionButton()->Images(), mine);
}

TEST_F(ToolPanelTest, DestroyedUserListFallsBackToTheBuiltinGlyph) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    auto* mine = new TImageList(Form, 14, 14);
    // Set before Collapse, so that the button is showing this very list when it is deleted.
    p->SetImagesDown(mine);
    p->Collapse();
    // Two ticks, which leaves the slide running and more repaints to come after the deletion.
    Advance(10);
    delete mine;
    // The panel must drop its pointer when someone else deletes the list, and it returns to its
    // own down arrow.
    EXPECT_EQ(p->ImagesDown(), p->DefaultDownList());
    EXPECT_NE(p->CaptionButton()->Images(), mine);
    Advance(200);  // paints with the fall-back list; ASan would catch a stale one
    EXPECT_EQ(p->CaptionButton()->Images(), p->DefaultDownList());
}

TEST_F(ToolPanelTest, ColorHiIsAViewOfTheCaptionButton) {
    TToolPanel p(nullptr);
    // The colour is held in one place, the button. Writing through either object is seen through
    // the other, so there is no second copy to keep in step.
    p.SetColor_Hi(clRed);
    EXPECT_EQ(p.CaptionButton()->ColorHi(), clRed);
    p.CaptionButton()->SetColorHi(clBlue);
    EXPECT_EQ(p.Color_Hi(), clBlue);
}

TEST_F(ToolPanelTest, EveryPaintEndsWithOneOnPaintAndLeavesNothingPending) {
    TToolPanel* p = MakeDemoPanel();
    int paints = 0;
    // Counts paints; the assertions below depend on one paint raising one call.
    p->OnPaint = TNotifyEvent([&](TObject* s) {
        EXPECT_EQ(s, p);
        ++paints;
    });
    ShowForm();
    EXPECT_EQ(paints, 1);
    // Painting must not request another paint, or the panel would go on repainting itself without
    // end.
    EXPECT_FALSE(Form->HasDirty());
    p->SetCaption("Other");  // the panel repaints; the copy to the button requests nothing more
    App->ProcessMessages();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(p->CaptionButton()->Caption(), "Other");
    EXPECT_FALSE(Form->HasDirty());
}

TEST_F(ToolPanelTest, DestroyedMidSlideStopsCleanly) {
    TToolPanel* p = MakeDemoPanel();
    ShowForm();
    p->Collapse();
    // Two ticks have run and a third is due at 15 ms when the panel is deleted.
    Advance(12);
    delete p;
    Advance(200);
    // Deleting the panel also takes it out of the form's control list, so the form keeps no
    // pointer to it.
    EXPECT_EQ(Form->ControlCount(), 0);
    // No timer is left that could tick for the deleted panel.
    EXPECT_FALSE(App->NextTimerDue().has_value());
}
