/*
 * Exercises moving and resizing a panel with the mouse. A hover picks the screen cursor from the
 * pointer's zone, a press turns that cursor and the press point into grip flags, and further moves
 * apply their offset from the grip point to the bounds until a release clears the flags. The
 * screen cursor thus carries state from hover to press, so tests hover or set it before pressing.
 * Direct mouse calls take panel client coordinates, while MoveTo takes form client ones.
 */
#include <algorithm>
#include <vector>

#include <panelkit/components/SPanel.h>
#include "support/Fixture.h"
#include "support/SPanelProbe.h"

using namespace panelkit;

namespace {

// A cursor no rule of the panel ever sets: seeing it afterwards means the
// movement left the cursor alone.
constexpr TCursor kUntouched = crHourGlass;

class DragResizeTest : public HeadlessTest {
protected:
    // Client origin at form client (110, 80), 100 x 80.
    void SetUp() override {
        HeadlessTest::SetUp();
        Panel = new SPanelProbe(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(110, 80, 100, 80);
        ShowForm();
    }

    SPanelProbe* Panel = nullptr;
};

// With CanResize the zones exclude their border lines: at Y = 40, X = 4 is in the left band, X = 6
// is interior and X = 5 changes nothing. Without it, the interior reaches almost to the edge: X =
// 2 gives crSizeAll under CanDrag, but X = 0 and X = 100 change nothing.
TEST_F(DragResizeTest, CursorZones) {
    struct Case {
        bool CanResize;
        bool CanDrag;
        int X, Y;
        TCursor Expected;
    };
    // 100 x 80 panel: the bands end at 5 and at W - 5 = 95, H - 5 = 75.
    const Case cases[] = {
        {true, true, 2, 2, crSizeNWSE},      // top-left corner
        {true, true, 97, 77, crSizeNWSE},    // bottom-right corner
        {true, true, 97, 2, crSizeWE},       // top-right corner
        {true, true, 2, 77, crSizeWE},       // bottom-left corner
        {true, true, 4, 40, crSizeWE},
        {true, true, 96, 40, crSizeWE},
        {true, true, 50, 4, crSizeNS},
        {true, true, 50, 76, crSizeNS},
        {true, true, 5, 2, crSizeNS},        // top band, just right of the corner
        {true, true, 5, 40, kUntouched},     // lines at exactly 5 pixels
        {true, true, 95, 40, kUntouched},
        {true, true, 50, 5, kUntouched},
        {true, true, 50, 75, kUntouched},
        {true, true, 6, 6, crSizeAll},
        {true, true, 94, 74, crSizeAll},
        {true, false, 50, 40, crHandPoint},  // interior without CanDrag: the panel's Cursor
        {true, true, -30, 40, crSizeWE},     // outside, as under capture
        {true, true, 50, 200, crSizeNS},
        {true, true, 150, 200, crSizeNWSE},
        {false, true, 1, 1, crSizeAll},
        {false, true, 99, 79, crSizeAll},
        {false, true, 2, 40, crSizeAll},
        {false, true, 0, 40, kUntouched},
        {false, true, 100, 40, kUntouched},
        {false, true, 50, 0, kUntouched},
        {false, true, 50, 80, kUntouched},
        {false, true, -5, -5, kUntouched},
        {false, false, 50, 40, crHandPoint},
        {false, false, 1, 79, crHandPoint},
        {false, false, 0, 0, kUntouched},
    };
    Panel->SetCursor(crHandPoint);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resize " << c.CanResize << " drag " << c.CanDrag << " at (" << c.X
                                        << ", " << c.Y << ")");
        Panel->SetCanResize(c.CanResize);
        Panel->SetCanDrag(c.CanDrag);
        // Reset for each case, or a cursor left by the previous one could pass for a result of
        // this movement.
        Screen->SetCursor(kUntouched);
        Panel->Perform(WM_MOUSEMOVE, 0, PackPoint(c.X, c.Y));
        EXPECT_EQ(Screen->Cursor(), c.Expected);
    }
}

// The press goes by the cursor; CanResize and CanDrag are not set here. For crSizeNS, Y = 4 grips
// the top and Y = 5 the bottom, but for crSizeNWSE, Y = 5 still grips top and left and Y = 6
// bottom and right.
TEST_F(DragResizeTest, GripModeFromCursorAndPressPoint) {
    struct Case {
        TCursor Cursor;
        TMouseButton Button;
        int X, Y;
        uint8_t Expected;
    };
    // Flags: move 1, top 2, bottom 4, left 8, right 16.
    const Case cases[] = {
        {crSizeAll, mbLeft, 50, 40, 1},   {crSizeAll, mbRight, 2, 2, 1},      {crSizeNS, mbLeft, 50, 4, 2},
        {crSizeNS, mbLeft, 50, 5, 4},     {crSizeNS, mbMiddle, 50, -9, 2},    {crSizeWE, mbLeft, 4, 40, 8},
        {crSizeWE, mbLeft, 5, 40, 16},    {crSizeNWSE, mbLeft, 2, 5, 2 | 8},  {crSizeNWSE, mbLeft, 97, 6, 4 | 16},
        {crDefault, mbLeft, 50, 40, 0},   {crHandPoint, mbLeft, 2, 2, 0},     {crSizeNESW, mbLeft, 97, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.Cursor << " at (" << c.X << ", " << c.Y << ")");
        // 0x1F sets all five flags beforehand, so an expected 0 shows that a press with a cursor
        // that grips nothing, crSizeNESW included, clears them.
        Panel->GripMode = 0x1F;
        Screen->SetCursor(c.Cursor);
        Panel->MouseDown(c.Button, 0, c.X, c.Y);
        EXPECT_EQ(Panel->GripMode, c.Expected);
        EXPECT_EQ(Panel->GripX, c.X);
        EXPECT_EQ(Panel->GripY, c.Y);
    }
}

TEST_F(DragResizeTest, PressOnFiveLineGripsByPreviousCursor) {
    struct Case {
        int FromX, FromY;
        uint8_t Expected;
    };
    const Case cases[] = {
        {50, 2, 4},      // crSizeNS stays; Y = 5 is not above 5: bottom edge
        {50, 40, 1},     // crSizeAll stays: move
        {2, 2, 2 | 8},   // crSizeNWSE stays; Y = 5 counts as top: top and left
    };
    Panel->SetCanResize(true);
    Panel->SetCanDrag(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.FromX << ", " << c.FromY << ")");
        Panel->MouseMove(0, c.FromX, c.FromY);
        // This hover lands on the line itself and so keeps the cursor of the first one. With
        // crSizeNWSE kept, the press grips the left edge even though X = 50 is far from it.
        Panel->MouseMove(0, 50, 5);
        Panel->MouseDown(mbLeft, ssLeft, 50, 5);
        EXPECT_EQ(Panel->GripMode, c.Expected);
        Panel->MouseUp(mbLeft, 0, 50, 5);
    }
}

struct DragCase {
    const char* Name;
    bool CanResize;
    bool CanDrag;
    TCursor PanelCursor;
    TRect Start;
    TPoint Press;
    // Panel client points, relative to wherever the panel stands at that step. In "move twice" the
    // same (57, 37) is each time 7 right of and 3 above the grip (50, 40), so Left goes 110, 117,
    // 124 and Top 80, 77, 74.
    std::vector<TPoint> Moves;
    TRect End;
    // Expected grip point after the moves. It stays at the press point when the panel's origin
    // follows the pointer (move, top, left) and takes the pointer's position when the right or
    // bottom edge moves. A refused step leaves it alone.
    TPoint Grip;
};

// Width and height must stay above 10. Pulling the left edge from 2 to 91 leaves 100 - 89 = 11 and
// is applied; 92 would leave 10, and the step changes nothing. A refusal does not end the drag: on
// the right edge 7 is refused, then 8 still counts from 97 and gives 11.
TEST_F(DragResizeTest, DragSteps) {
    const TRect start = Bounds(110, 80, 100, 80);
    const DragCase cases[] = {
        {"move", false, true, crDefault, start, {50, 40}, {{57, 37}}, Bounds(117, 77, 100, 80), {50, 40}},
        {"move twice", false, true, crDefault, start, {50, 40}, {{57, 37}, {57, 37}}, Bounds(124, 74, 100, 80), {50, 40}},
        {"move by panel cursor", false, false, crSizeAll, start, {50, 40}, {{57, 37}}, Bounds(117, 77, 100, 80), {50, 40}},
        {"no grip", false, false, crDefault, start, {50, 40}, {{60, 50}}, start, {50, 40}},
        {"no grip on edges without CanResize", false, true, crDefault, start, {0, 40}, {{-20, 40}}, start, {0, 40}},
        {"top", true, false, crDefault, start, {50, 2}, {{50, -8}}, Bounds(110, 70, 100, 90), {50, 2}},
        {"top to 11", true, false, crDefault, start, {50, 2}, {{50, 71}}, Bounds(110, 149, 100, 11), {50, 2}},
        {"top to 10 refused", true, false, crDefault, start, {50, 2}, {{50, 72}}, start, {50, 2}},
        {"bottom", true, false, crDefault, start, {50, 77}, {{50, 90}}, Bounds(110, 80, 100, 93), {50, 90}},
        {"bottom to 11, then 10 refused", true, false, crDefault, Bounds(110, 80, 100, 30), {50, 28},
         {{50, 9}, {50, 8}}, Bounds(110, 80, 100, 11), {50, 9}},
        {"left", true, false, crDefault, start, {2, 40}, {{-10, 40}}, Bounds(98, 80, 112, 80), {2, 40}},
        {"left to 11", true, false, crDefault, start, {2, 40}, {{91, 40}}, Bounds(199, 80, 11, 80), {2, 40}},
        {"left to 10 refused", true, false, crDefault, start, {2, 40}, {{92, 40}}, start, {2, 40}},
        {"right", true, false, crDefault, start, {97, 40}, {{120, 45}}, Bounds(110, 80, 123, 80), {120, 45}},
        {"right refused, then to 11", true, false, crDefault, start, {97, 40}, {{7, 40}, {8, 40}},
         Bounds(110, 80, 11, 80), {8, 40}},
        {"top-left corner", true, false, crDefault, start, {2, 2}, {{-1, -2}}, Bounds(107, 76, 103, 84), {2, 2}},
        {"bottom-right corner", true, false, crDefault, start, {97, 77}, {{110, 70}, {112, 71}},
         Bounds(110, 80, 115, 74), {112, 71}},
        {"top-right corner grips right", true, false, crDefault, start, {97, 2}, {{100, -5}},
         Bounds(110, 80, 103, 80), {100, -5}},
        {"bottom-left corner grips left", true, false, crDefault, start, {2, 77}, {{0, 90}},
         Bounds(108, 80, 102, 80), {2, 77}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Panel->SetBounds(c.Start.Left, c.Start.Top, c.Start.Width(), c.Start.Height());
        Panel->SetCanResize(c.CanResize);
        Panel->SetCanDrag(c.CanDrag);
        Panel->SetCursor(c.PanelCursor);
        // The press at X = 0 leaves the cursor alone, so that case grips nothing only because the
        // cursor starts as crDefault and not as a leftover crSizeAll.
        Screen->SetCursor(crDefault);
        Panel->MouseMove(0, c.Press.x, c.Press.y);  // hovering chooses the cursor
        Panel->MouseDown(mbLeft, ssLeft, c.Press.x, c.Press.y);
        for (TPoint m : c.Moves) Panel->MouseMove(ssLeft, m.x, m.y);
        EXPECT_EQ(Panel->BoundsRect(), c.End);
        EXPECT_EQ(Panel->GripX, c.Grip.x);
        EXPECT_EQ(Panel->GripY, c.Grip.y);
        Panel->MouseUp(mbLeft, 0, 0, 0);
    }
}

TEST_F(DragResizeTest, CursorFollowsTheNewSize) {
    Panel->SetCanResize(true);
    Panel->SetCanDrag(true);
    Panel->MouseMove(0, 97, 40);
    Panel->MouseDown(mbLeft, ssLeft, 97, 40);
    // Width 63 now: X = 60 lies in the new right band, not the old interior.
    Panel->MouseMove(ssLeft, 60, 40);
    ASSERT_EQ(Panel->Width(), 63);
    // Measured against the old width, X = 60 would be interior and give crSizeAll, so the cursor
    // has to be chosen after the resize.
    EXPECT_EQ(Screen->Cursor(), crSizeWE);
}

TEST_F(DragResizeTest, MouseUpOfAnyButtonEndsDrag) {
    const TMouseButton buttons[] = {mbLeft, mbRight, mbMiddle};
    Panel->SetCanDrag(true);
    for (TMouseButton b : buttons) {
        SCOPED_TRACE(int(b));
        Panel->SetBounds(110, 80, 100, 80);
        Panel->MouseMove(0, 50, 40);
        Panel->MouseDown(mbLeft, ssLeft, 50, 40);
        ASSERT_EQ(Panel->GripMode, 1);
        // The shift state still reports the left button as down, yet the release of any of these
        // buttons drops the grip.
        Panel->MouseUp(b, ssLeft, 50, 40);
        EXPECT_EQ(Panel->GripMode, 0);
        Panel->MouseMove(ssLeft, 70, 50);
        EXPECT_EQ(Panel->BoundsRect(), Bounds(110, 80, 100, 80));
        EXPECT_EQ(Screen->Cursor(), crSizeAll);
    }
}

TEST_F(DragResizeTest, PointerDragKeepsGoingOutsideTheWindow) {
    Panel->SetCanDrag(true);
    MoveTo(160, 120);  // panel client (50, 40)
    ASSERT_EQ(Screen->Cursor(), crSizeAll);
    Press();
    EXPECT_EQ(Panel->GripMode, 1);
    MoveTo(-60, -30);  // outside the form's window: capture still delivers
    // Form point (-60, -30) is client (-170, -110) for a panel at (110, 80). That is (-220, -150)
    // from the grip (50, 40), hence Left -110 and Top -70.
    EXPECT_EQ(Panel->Left(), -110);
    EXPECT_EQ(Panel->Top(), -70);
    MoveTo(0, 0);
    EXPECT_EQ(Panel->Left(), -50);
    EXPECT_EQ(Panel->Top(), -40);
    EXPECT_EQ(Panel->Width(), 100);
    EXPECT_EQ(Panel->Height(), 80);
    Release();
    EXPECT_EQ(Panel->GripMode, 0);
    MoveTo(10, 10);
    EXPECT_EQ(Panel->Left(), -50);
    EXPECT_EQ(Panel->Top(), -40);
}

TEST_F(DragResizeTest, LeavingThePanelResetsCursorButNotTheDrag) {
    Panel->SetCanResize(true);
    MoveTo(160, 157);  // panel client (50, 77): bottom band
    ASSERT_EQ(Screen->Cursor(), crSizeNS);
    Press();
    ASSERT_EQ(Panel->GripMode, 4);
    MoveTo(160, 60);  // above the panel: the step is refused and the pointer has left
    // Client Y is -20, which is 97 above the grip at 77 and would make the height -17. The grip
    // stays at 77, and the next step counts from there.
    EXPECT_EQ(Panel->Height(), 80);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(Panel->GripMode, 4);
    MoveTo(160, 180);  // client (50, 100): dy = 23 from the grip point
    EXPECT_EQ(Panel->Height(), 103);
    EXPECT_EQ(Panel->GripY, 100);
    Release();
    EXPECT_EQ(Panel->GripMode, 0);
}

TEST_F(DragResizeTest, MoveWrapsAt32Bits) {
    auto* p = new SPanelProbe(Form);
    p->SetBounds(110, 80, 100, 80);
    // Set directly because no hover comes first; this cursor is enough for the press to grip a
    // move, without CanDrag.
    Screen->SetCursor(crSizeAll);
    p->MouseDown(mbLeft, ssLeft, -2000000000, 0);
    // dx = 4000000000 wraps to -294967296; the position that gives is
    // clamped to the range a description stores.
    p->MouseMove(ssLeft, 2000000000, 0);
    // The unclamped position is -294967186; max replaces it with the lower limit when that limit
    // is nearer to zero.
    EXPECT_EQ(p->Left(), std::max(110 - 294967296, -kMaxControlExtent));
    EXPECT_EQ(p->Top(), 80);
}

}  // namespace
