/*
 * Drives hint display against a headless backend: the pointer is moved, simulated time is
 * advanced, and the resulting hint is read back as window state, bounds or pixels. The tests turn
 * hints on, show the form, then let the pointer rest for the hint pause, since the wait starts
 * from a pointer move. A popup hint is looked up through the application and then in the backend,
 * while a backend without popups gets a panel inside the form instead. Display rules sit in a
 * parameter table; placement is checked by shrinking the work area or moving the pointer towards
 * the form's edges.
 */
#include <string>

#include <panelkit/components/SPanel.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/HintWindow.h>
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// A panel with a hint and one without, side by side; the pointer rests at
// (30, 30) in the first, screen (130, 80).
class HintTest : public HeadlessTest {
protected:
    // The base runs first because MakePanel needs Form. Target covers x 20 to 120 and y 20 to 60,
    // so (30, 30) is inside it; Plain starts at x 200, so (230, 30) leaves Target and lands on a
    // control without a hint.
    void SetUp() override {
        HeadlessTest::SetUp();
        Target = MakePanel(20, 20);
        Target->SetHint("Opens the file|Opens the file chosen in the list");
        Plain = MakePanel(200, 20);
    }
    // Form is passed as owner as well as parent, and the fixture keeps plain pointers that it
    // never deletes.
    TPanel* MakePanel(int left, int top) {
        auto* p = new TPanel(Form);
        p->SetParent(Form);
        p->SetBounds(left, top, 100, 40);
        return p;
    }
    // Null until the application has made a hint window. Going through the backend checks what the
    // window system was told, not what the control says about itself.
    const HeadlessBackend::Window* HintWindowState() const {
        const THintWindow* h = App->HintWindow();
        return h ? Backend->FindWindow(h->Window()) : nullptr;
    }
    // False both when no hint window exists and when one exists but is hidden, so tests need not
    // tell the two apart.
    bool HintShown() const {
        const HeadlessBackend::Window* w = HintWindowState();
        return w && w->Visible;
    }
    // Screen coordinates, built from position and client size. Without a window the result is an
    // empty rectangle, so check HintShown first.
    TRect HintBounds() const {
        const HeadlessBackend::Window* w = HintWindowState();
        return w ? Bounds(w->Params.Left, w->Params.Top, w->Params.ClientWidth, w->Params.ClientHeight) : TRect{};
    }
    // Advances by exactly the pause, the earliest moment a hint may appear. The form must already
    // be shown, and the pointer must come from elsewhere if an earlier hint was shown here.
    void RestOnTarget() {
        MoveTo(30, 30);
        Advance(App->HintPause());
    }
    TPanel* Target = nullptr;
    TPanel* Plain = nullptr;
};

TEST_F(HintTest, Defaults) {
    EXPECT_EQ(App->HintPause(), 500u);
    EXPECT_EQ(App->HintHidePause(), 2500u);
    EXPECT_FALSE(Form->ShowHint());
    EXPECT_TRUE(Target->ParentShowHint());
    EXPECT_FALSE(Target->ShowHint());
    // A control that follows its parent takes the form's value, and gives
    // it up once it has one of its own.
    Form->SetShowHint(true);
    EXPECT_TRUE(Target->ShowHint());
    // Giving the control its own value also ends its following of the form.
    Target->SetShowHint(false);
    EXPECT_FALSE(Target->ParentShowHint());
    // Switching the form off and on again sends a real change past the control, which must keep
    // its own false.
    Form->SetShowHint(false);
    Form->SetShowHint(true);
    EXPECT_FALSE(Target->ShowHint());
    Target->SetParentShowHint(true);
    EXPECT_TRUE(Target->ShowHint());
}

enum class Then { Nothing, Click, Key, Leave, WaitHidePause };

// One row of the table: the settings, what happens after the pause, and whether the hint is
// visible before and after that.
struct RuleCase {
    const char* Name;
    bool FormShowHint;
    int ControlShowHint;  // -1: follows the form (ParentShowHint)
    const char* Hint;
    Then Action;
    bool ShownAfterPause;
    bool ShownAfterAction;
};

class HintRules : public HintTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(HintRules, ShowAndHide) {
    const RuleCase& c = GetParam();
    Form->SetShowHint(c.FormShowHint);
    // Skipped for -1, because even setting the same value would stop the control following the
    // form.
    if (c.ControlShowHint >= 0) Target->SetShowHint(c.ControlShowHint != 0);
    Target->SetHint(c.Hint);
    ShowForm();
    MoveTo(30, 30);
    // With the default of 500, this stops at 499 and the next step reaches 500, pinning the moment
    // of appearance to the exact tick.
    Advance(App->HintPause() - 1);
    EXPECT_FALSE(HintShown()) << "before the pause";
    Advance(1);
    EXPECT_EQ(HintShown(), c.ShownAfterPause);
    switch (c.Action) {
        case Then::Nothing: break;
        case Then::Click:
            Press();
            Release();
            break;
        case Then::Key: Key('A'); break;
        case Then::Leave: MoveTo(230, 30); break;
        case Then::WaitHidePause: Advance(App->HintHidePause()); break;
    }
    EXPECT_EQ(HintShown(), c.ShownAfterAction);
    // Resting on where it ended brings no hint back (only moving on does).
    Advance(App->HintPause() + 100);
    // The extra wait is 600 with the defaults: longer than the pause of 500, so a wrongly
    // restarted hint would show, yet shorter than the hide pause of 2500, so a hint that should
    // stay is still up.
    EXPECT_EQ(HintShown(), c.ShownAfterAction);
}

const RuleCase kRules[] = {
    {"ShownAfterThePause", true, -1, "Opens", Then::Nothing, true, true},
    {"ClickHides", true, -1, "Opens", Then::Click, true, false},
    {"KeyHides", true, -1, "Opens", Then::Key, true, false},
    {"LeavingHides", true, -1, "Opens", Then::Leave, true, false},
    {"GoneAfterTheHidePause", true, -1, "Opens", Then::WaitHidePause, true, false},
    {"ShowHintOffOnTheControl", true, 0, "Opens", Then::Nothing, false, false},
    {"ParentShowHintTakesTheFormsOff", false, -1, "Opens", Then::Nothing, false, false},
    {"OwnShowHintUnderAFormWithoutHints", false, 1, "Opens", Then::Nothing, true, true},
    {"EmptyHint", true, -1, "", Then::Nothing, false, false},
    {"EmptyShortHint", true, -1, "|only a long hint", Then::Nothing, false, false},
};

// The row's name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, HintRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.Name); });

TEST_F(HintTest, MovingOnToAnotherHintedControlStartsANewPause) {
    Form->SetShowHint(true);
    Plain->SetHint("Second");
    ShowForm();
    RestOnTarget();
    ASSERT_TRUE(HintShown());
    MoveTo(230, 30);
    // The old hint goes at once, even though the new control has one too; the second text needs a
    // full pause of its own.
    EXPECT_FALSE(HintShown());
    Advance(App->HintPause());
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(App->HintWindow()->HintText(), "Second");
}

TEST_F(HintTest, LooksLikeTheSystemsInfoTip) {
    Form->SetShowHint(true);
    ShowForm();
    RestOnTarget();
    ASSERT_TRUE(HintShown());
    const THintWindow* h = App->HintWindow();
    EXPECT_EQ(h->HintText(), "Opens the file");
    const TRect r = HintBounds();
    // Below the pointer, its left edge at the pointer.
    EXPECT_EQ(r.Left, 130);
    EXPECT_EQ(r.Top, 80 + THintWindow::kCursorMargin);
    // Lets the hint window paint before its pixels are read.
    App->ProcessMessages();
    const WindowId w = h->Window();
    const TColor frame = ColorToRGB(cl3DDkShadow), back = ColorToRGB(clInfoBk);
    // The four corners and the middle of the top edge must have the frame colour; the last column
    // and row are at width - 1 and height - 1.
    for (const TPoint p : {Point(0, 0), Point(r.Width() - 1, 0), Point(0, r.Height() - 1),
                           Point(r.Width() - 1, r.Height() - 1), Point(r.Width() / 2, 0)})
        EXPECT_EQ(Backend->PixelAt(w, p.x, p.y), frame) << p.x << "," << p.y;
    // One pixel in from the corner is already background, so the frame is exactly one pixel thick
    // there.
    EXPECT_EQ(Backend->PixelAt(w, 1, 1), back);
    EXPECT_EQ(Backend->PixelAt(w, r.Width() - 2, r.Height() - 2), back);
    // The text: pixels of the info text colour's darkness inside the padding.
    int inked = 0;
    // Starts at 1 and stops before the last row and column to leave the frame out. Any pixel
    // differing from the background counts, so the check shows that text was drawn without
    // depending on exact glyphs.
    for (int y = 1; y < r.Height() - 1; ++y)
        for (int x = 1; x < r.Width() - 1; ++x) inked += Backend->PixelAt(w, x, y) != back;
    EXPECT_GT(inked, 20);
}

TEST_F(HintTest, KeptOnTheWorkArea) {
    Form->SetShowHint(true);
    ShowForm();
    RestOnTarget();
    ASSERT_TRUE(HintShown());
    // The size is measured once, with room to spare, and moving the hint must not change it.
    const int w = HintBounds().Width(), h = HintBounds().Height();
    MoveTo(230, 30);
    // The pointer is at (130, 80), so a hint below it starts at y 100. A bottom edge of 100 + h -
    // 1 is one pixel short, which puts the hint above, at 80 - h. In the last case that would also
    // cross the top edge at 90, so it is held at 90. A right edge 10 pixels short shifts it from
    // 130 to 120.
    struct Case {
        const char* Name;
        TRect WorkArea;
        TPoint Expected;
    } const cases[] = {
        {"room everywhere: below the pointer", Rect(0, 0, 1920, 1080), Point(130, 100)},
        {"no room below: above the pointer", Rect(0, 0, 1920, 100 + h - 1), Point(130, 80 - h)},
        {"right edge: moved left", Rect(0, 0, 130 + w - 10, 1080), Point(130 - 10, 100)},
        {"left edge: moved right", Rect(140, 0, 1920, 1080), Point(140, 100)},
        {"a screen lower than the hint: its top edge", Rect(0, 90, 1920, 100 + h - 1), Point(130, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Backend->SetWorkArea(c.WorkArea);
        RestOnTarget();
        ASSERT_TRUE(HintShown());
        EXPECT_EQ(HintBounds(), Bounds(c.Expected.x, c.Expected.y, w, h));
        // Leaving hides the hint, so the next round starts a fresh pause and is placed by the new
        // work area.
        MoveTo(230, 30);
    }
}

// Without popup windows (Wayland) the hint is drawn inside the form, kept
// by the form's edges as a popup is by the work area's.
TEST_F(HintTest, InsideTheFormWithoutPopups) {
    Backend->SetSupportsPopups(false);
    Form->SetShowHint(true);
    // Target now reaches the form's right and bottom edges, so the pointer positions near them are
    // still over it, while (10, 10) stays outside.
    Target->SetBounds(20, 20, 380, 280);
    ShowForm();
    RestOnTarget();
    const THintPanel* p = App->HintPanel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Visible());
    EXPECT_EQ(App->HintWindow(), nullptr) << "no popup window is made";
    EXPECT_TRUE(Backend->VisiblePopups().empty());
    EXPECT_EQ(p->Parent(), Form);
    EXPECT_EQ(p->HintText(), "Opens the file");
    const int w = p->Width(), h = p->Height();
    EXPECT_GT(w, 2 * THintWindow::kPaddingX);
    // At x 395 a hint of width w would pass the edge at 400, so its left side moves to 400 - w. At
    // y 290 there is no room below, so its bottom edge meets the pointer.
    struct Case {
        const char* Name;
        TPoint Pointer;  // in the form's client area (400 x 300)
        TPoint Expected;
    } const cases[] = {
        {"room below: below the pointer", Point(30, 30), Point(30, 30 + THintWindow::kCursorMargin)},
        {"no room below: above the pointer", Point(30, 290), Point(30, 290 - h)},
        {"right edge: moved left", Point(395, 30), Point(400 - w, 30 + THintWindow::kCursorMargin)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MoveTo(10, 10);
        EXPECT_FALSE(p->Visible()) << "leaving the control takes the hint away";
        MoveTo(c.Pointer.x, c.Pointer.y);
        Advance(App->HintPause());
        ASSERT_TRUE(p->Visible());
        EXPECT_EQ(p->BoundsRect(), Bounds(c.Expected.x, c.Expected.y, w, h));
    }
    // On top of the form's other children, in the info colours.
    App->ProcessMessages();
    // Taken while the hint is up, because the same spot is read again after the click.
    const TRect r = p->BoundsRect();
    // Read from the form's window, since this hint is drawn there and has no popup of its own.
    EXPECT_EQ(Backend->PixelAt(Form->Window(), r.Left, r.Top), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(Backend->PixelAt(Form->Window(), r.Left + 1, r.Top + 1), ColorToRGB(clInfoBk));
    // A click takes it away; the hinted panel's pixels come back.
    Press();
    Release();
    EXPECT_FALSE(p->Visible());
    App->ProcessMessages();
    EXPECT_NE(Backend->PixelAt(Form->Window(), r.Left + 1, r.Top + 1), ColorToRGB(clInfoBk));
}

TEST_F(HintTest, AComponentsHintTakesTheSamePath) {
    auto* panel = new TSPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(20, 100, 120, 60);
    panel->SetHint("Drag me");
    // The form's ShowHint stays off here, so the control needs its own.
    panel->SetShowHint(true);
    ShowForm();
    MoveTo(40, 120);
    Advance(App->HintPause());
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(App->HintWindow()->HintText(), "Drag me");
    // Freeing the control under a shown hint takes the hint away.
    delete panel;
    App->ProcessMessages();
    EXPECT_FALSE(HintShown());
}

TEST_F(HintTest, NoneOverAnOpenList) {
    auto* box = new TComboBox(Form);
    box->SetParent(Form);
    box->SetBounds(20, 150, 100, 21);
    box->Items()->Add("A");
    box->SetHint("Choose one");
    box->SetShowHint(true);
    ShowForm();
    // The list opens (from the keyboard) while the pointer rests on the box.
    MoveTo(40, 160);
    box->SetDroppedDown(true);
    ASSERT_TRUE(box->DroppedDown());
    // Three pauses make 1500 with the defaults. A hint wrongly shown after the first would still
    // be up, as it lasts 2500, so the check cannot miss it.
    Advance(App->HintPause() * 3);
    EXPECT_FALSE(HintShown());
    // Closed again, the box shows its hint once the pointer comes back.
    Key(VK_ESCAPE);
    // The pointer has to leave and return, as closing the list under a resting pointer is not a
    // move.
    MoveTo(230, 30);
    MoveTo(40, 160);
    Advance(App->HintPause());
    EXPECT_TRUE(HintShown());
}

TEST_F(HintTest, TheProgramLosingTheKeyboardHidesIt) {
    Form->SetShowHint(true);
    ShowForm();
    RestOnTarget();
    ASSERT_TRUE(HintShown());
    Backend->LoseFocus(Form->Window());
    App->ProcessMessages();
    EXPECT_FALSE(HintShown());
}

}  // namespace
