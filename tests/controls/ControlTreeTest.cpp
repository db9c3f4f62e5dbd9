/*
 * Exercises a form and its child controls through a headless backend: size messages, painting,
 * mouse capture, alignment, cursors, inherited font and color, and hit testing. Tests build
 * children on the fixture's form, show it, drive it with simulated input and then compare logs,
 * pixels or bounds. Whether the form is shown before or after the children are set up matters,
 * since windows exist from then on. The hit test is checked against a simple recursive search over
 * random layouts.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <panelkit/controls/GraphicControl.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>
#include "support/Fixture.h"
#include "support/LogControls.h"

using namespace panelkit;
using namespace panelkit::test_support;

namespace {

class ControlTree : public HeadlessTest {
protected:
    // The logging controls hold a pointer to this and append their size and paint lines, so a test
    // clears it before the step it measures.
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ControlTree, SizeMessageIsSynchronousAndOnlyOnChange) {
    ShowForm();
    auto* p = new LogPanel(Form, &log, "p");
    p->SetParent(Form);  // the window comes into existence: one first WM_SIZE
    EXPECT_EQ(log, (std::vector<std::string>{"p.size 185x41"}));
    log.clear();
    p->SetHeight(60);
    EXPECT_EQ(log, (std::vector<std::string>{"p.size 185x60"}));  // before SetHeight returned
    log.clear();
    p->SetHeight(60);
    p->SetLeft(30);  // a move is no size change
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTree, NoSizeMessageBeforeTheWindowExists) {
    auto* p = new LogPanel(Form, &log, "p");
    p->SetParent(Form);
    p->SetBounds(0, 0, 50, 50);
    EXPECT_TRUE(log.empty());
    // Showing creates the window, and the one size message carries the bounds set earlier, not the
    // panel's first size.
    ShowForm();
    EXPECT_EQ(log.front(), "p.size 50x50");
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.find("size") != std::string::npos; }), 1);
}

TEST_F(ControlTree, PaintOrderIsWindowThenWindowlessThenWindowedChildren) {
    auto* p = new LogPanel(Form, &log, "p");
    p->SetParent(Form);
    p->SetBounds(0, 0, 100, 100);
    auto* inner = new LogPanel(Form, &log, "inner");
    inner->SetParent(p);  // windowed, created before the windowless one
    inner->SetBounds(50, 50, 20, 20);
    // The windowless control covers 40 to 60 and the windowed one 50 to 70, so (55, 55) lies in
    // both and (45, 45) in the windowless one alone.
    auto* g = new LogGraphic(Form, &log, "g", clRed);
    g->SetParent(p);
    g->SetBounds(40, 40, 20, 20);
    ShowForm();
    const std::vector<std::string> paints(log.begin(), log.end());
    std::vector<std::string> order;
    // The log also holds size lines from the windows being created; they would spoil the
    // comparison.
    for (const auto& s : paints)
        if (s.find(".paint") != std::string::npos) order.push_back(s);
    EXPECT_EQ(order, (std::vector<std::string>{"p.paint", "g.paint", "inner.paint"}));
    // The windowed child covers the windowless sibling where they overlap.
    EXPECT_EQ(Pixel(55, 55), ColorToRGB(clBtnFace));
    EXPECT_EQ(Pixel(45, 45), clRed);
}

TEST_F(ControlTree, PaintIsClippedToTheDirtyArea) {
    auto* g = new LogGraphic(Form, &log, "g", clRed);
    g->SetParent(Form);
    g->SetBounds(10, 10, 30, 30);
    ShowForm();
    g->Fill = clBlue;
    // Covers just the top left 10 x 10 pixels of the control, so (15, 15) shows the new blue while
    // (25, 25) keeps the red of the first paint.
    Form->InvalidateWindowRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(Pixel(15, 15), clBlue);
    EXPECT_EQ(Pixel(25, 25), clRed);  // outside the dirty rectangle: untouched
    EXPECT_EQ(Pixel(9, 9), ColorToRGB(clBtnFace));
}

TEST_F(ControlTree, SetRedrawOffDropsInvalidations) {
    auto* p = new LogPanel(Form, &log, "p");
    p->SetParent(Form);
    auto* g = new LogGraphic(Form, &log, "g", clRed);
    g->SetParent(p);
    g->SetBounds(5, 5, 10, 10);
    ShowForm();
    // The switch is set on the panel, yet it also stops requests from the windowless child inside
    // it.
    p->Perform(WM_SETREDRAW, 0, 0);
    g->Invalidate();
    p->Invalidate();
    EXPECT_FALSE(Form->HasDirty());
    p->Perform(WM_SETREDRAW, 1, 0);
    EXPECT_FALSE(Form->HasDirty());  // switching back on requests nothing
    g->Invalidate();
    EXPECT_TRUE(Form->HasDirty());
}

TEST_F(ControlTree, ClickOnlyWhenReleasedInside) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(0, 0, 50, 50);
    int clicks = 0;
    std::vector<TPoint> moves;
    p->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    p->OnMouseMove = TMouseMoveEvent([&](TObject*, TShiftState, int x, int y) { moves.push_back(Point(x, y)); });
    ShowForm();
    MoveTo(10, 10);
    Press();
    // The panel is 50 x 50, so this is outside it. It sits at (0, 0), which makes its own
    // coordinates equal to the form's.
    MoveTo(200, 120);  // captured: the panel still hears the move, in its own coordinates
    Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(moves.back(), Point(200, 120));
    Click(20, 20);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTree, AlignRightAndAnchorsFollowTheForm) {
    auto* side = new TPanel(Form);
    side->SetParent(Form);
    side->SetBounds(270, 0, 130, 300);
    side->SetAlign(alRight);
    auto* btn = new TPanel(Form);
    btn->SetParent(Form);
    btn->SetBounds(300, 250, 75, 25);
    btn->SetAnchors(akRight | akBottom);
    ShowForm();
    // The client area grows from 400 x 300 to 500 x 350. The right and bottom anchors keep the
    // button's margins of 25, so it moves by 100 and 50 without changing size; the aligned panel
    // keeps its width of 130 and takes the new height.
    Form->SetClientWidth(500);
    Form->SetClientHeight(350);
    EXPECT_EQ(side->BoundsRect(), Rect(370, 0, 500, 350));
    EXPECT_EQ(btn->BoundsRect(), Rect(400, 300, 475, 325));
}

TEST_F(ControlTree, ScreenCursorOverridesTheControlsOwn) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(0, 0, 50, 50);
    p->SetCursor(crHandPoint);
    ShowForm();
    MoveTo(10, 10);
    EXPECT_EQ(Backend->CurrentCursor(), crHandPoint);
    Screen->SetCursor(crSizeAll);
    EXPECT_EQ(Backend->CurrentCursor(), crSizeAll);
    // For the screen crDefault means no override, so the cursor of the control under the pointer
    // returns without a mouse move.
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Backend->CurrentCursor(), crHandPoint);
    MoveTo(100, 100);
    EXPECT_EQ(Backend->CurrentCursor(), crDefault);
}

TEST_F(ControlTree, CursorPosIsInScreenCoordinates) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(110, 80, 50, 50);
    ShowForm();
    MoveTo(115, 85);
    TPoint pt;
    ASSERT_TRUE(GetCursorPos(&pt));
    // The client area starts at (100, 50) on the screen, so (115, 85) in the form becomes (215,
    // 135). The panel starts at (110, 80), which makes the same spot its own (5, 5).
    EXPECT_EQ(pt, Point(215, 135));
    EXPECT_EQ(p->ClientToScreen(Point(5, 5)), pt);
}

TEST_F(ControlTree, DestroyingTheCaptureControlMidDragIsSafe) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(0, 0, 50, 50);
    ShowForm();
    MoveTo(10, 10);
    Press();
    EXPECT_EQ(Form->CaptureControl(), p);
    delete p;
    // The form must drop its pointer with the control, because the move and the release below
    // still arrive and would otherwise go to freed memory.
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    MoveTo(30, 30);
    Release();
    EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(ControlTree, ParentFontAndColorFollowTheParent) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    auto* g = new LogGraphic(Form, &log, "g", clRed);
    g->SetParent(p);
    // Giving the panel a font of its own ends its following of the form, while its child goes on
    // following the panel.
    p->Font()->SetHeight(-20);
    EXPECT_EQ(g->Font()->Height(), -20);
    EXPECT_TRUE(g->ParentFont());
    EXPECT_FALSE(p->ParentFont());
    p->SetColor(clAqua);
    EXPECT_EQ(g->Color(), clAqua);
    g->SetColor(clYellow);
    EXPECT_FALSE(g->ParentColor());
    p->SetColor(clRed);
    EXPECT_EQ(g->Color(), clYellow);
}

namespace {

// The plain reading of the z-order: visible children whose bounds hold the
// point, windowed ones above windowless ones, later above earlier.
TControl* ReferenceHit(const TWinControl* parent, TPoint p, bool allowDisabled) {
    // The first pass takes windowed children, the second windowless ones. Each runs from the last
    // child to the first, so the first match is the topmost.
    for (int windowed = 1; windowed >= 0; --windowed) {
        for (int i = parent->ControlCount() - 1; i >= 0; --i) {
            TControl* c = parent->Controls(i);
            // A hidden child, or a disabled one when those are not allowed, is skipped together
            // with whatever it contains.
            if (c->IsWindowed() != (windowed == 1) || !c->Visible() || (!allowDisabled && !c->Enabled())) continue;
            if (!c->BoundsRect().Contains(p)) continue;
            if (c->IsWindowed())
                if (TControl* inner = ReferenceHit(static_cast<TWinControl*>(c), Point(p.x - c->Left(), p.y - c->Top()),
                                                   allowDisabled))
                    return inner;
            // Reached by a windowless child, or by a windowed one with nothing inside it at the
            // point.
            return c;
        }
    }
    return nullptr;
}

}  // namespace

// Overlapping children of mixed kinds and sizes (one tall one, empty ones)
// keep moving, hiding, being disabled, coming and going; the hit test must
// agree with the plain z-order walk after every change.
TEST_F(ControlTree, HitTestFollowsEveryLayoutChange) {
    ShowForm();
    // A fixed seed makes a failing step repeatable with the same build.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        // The unsigned product wraps around by definition. The low 8 bits are dropped because they
        // vary least in such a generator; the result runs from 0 to n - 1, so n must not be 0.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % n);
    };
    std::vector<TControl*> kids;
    auto add = [&] {
        TControl* c;
        if (next(2)) {
            auto* p = new TPanel(Form);
            p->SetParent(Form);
            // Gives the hit test a second level to descend into.
            auto* inner = new TGraphicControl(Form);
            inner->SetParent(p);
            inner->SetBounds(2, 2, 10, 10);
            c = p;
        } else {
            c = new TGraphicControl(Form);
            c->SetParent(Form);
        }
        c->SetBounds(next(380), next(280), next(60), next(60));
        kids.push_back(c);
    };
    for (int i = 0; i < 40; ++i) add();
    kids[0]->SetBounds(5, 0, 30, 300);  // reaches from the top to the bottom
    for (int step = 0; step < 300; ++step) {
        TControl* c = kids[static_cast<size_t>(next(static_cast<uint32_t>(kids.size())))];
        switch (next(6)) {
            case 0: c->SetBounds(next(380), next(280), next(60), next(60)); break;
            case 1: c->SetVisible(!c->Visible()); break;
            case 2: c->SetEnabled(!c->Enabled()); break;
            case 3:
                // The pointer leaves the list before the control is freed, so no later step can
                // pick it. The add() that follows brings the count back to 40.
                kids.erase(std::find(kids.begin(), kids.end(), c));
                delete c;
                add();
                break;
            case 4:  // to the top of the z-order
                c->SetParent(nullptr);
                c->SetParent(Form);
                break;
            // Repeated moves can push a control past the top edge: a top of 3 becomes -4.
            default: c->SetTop(c->Top() - 7); break;
        }
        for (int k = 0; k < 8; ++k) {
            const TPoint p = Point(next(400), next(300));
            const bool allowDisabled = next(2) == 1;
            // Stops at the first mismatch, since later steps would build on the same layout and
            // add only noise.
            ASSERT_EQ(Form->ControlAtPos(p, allowDisabled, true), ReferenceHit(Form, p, allowDisabled))
                << "step " << step << " at " << p.x << "," << p.y;
        }
    }
}

namespace {

// Frees a sibling from its own paint.
class SiblingKiller : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TControl* Victim = nullptr;

protected:
    void Paint() override {
        delete Victim;
        // Cleared so that a second paint deletes a null pointer, which does nothing.
        Victim = nullptr;
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
    }
};

}  // namespace

TEST_F(ControlTree, PaintHandlerThatFreesASiblingIsSafe) {
    auto* killer = new SiblingKiller(Form);
    killer->SetParent(Form);
    killer->SetBounds(0, 0, 20, 20);
    auto* victim = new LogGraphic(Form, &log, "victim", clBlue);
    victim->SetParent(Form);
    victim->SetBounds(10, 10, 20, 20);
    killer->Victim = victim;
    ShowForm();
    // The killer was added first and so paints first; an empty log shows the victim was not
    // painted after being freed.
    EXPECT_TRUE(log.empty());  // gone before its turn came
    EXPECT_EQ(Pixel(5, 5), clRed);
    // The point (25, 25) lay in the victim but outside the killer, so a hit here would mean a
    // stale entry.
    EXPECT_EQ(Form->ControlAtPos(Point(25, 25), false, true), nullptr);
}
