// The demo form read on screens of other resolutions than the 96 pixels per
// inch it was designed at.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

// One screen resolution and the layout expected on it, in that screen's pixels.
struct Scaled {
    int Dpi;
    int ClientWidth, ClientHeight;
    TRect ToolPanel;
    int CapHeight;
    int FontHeight;  // the tool panel's own font
    int ItemHeight;  // the combo boxes' rows
};

class ScalingTest : public ::testing::TestWithParam<Scaled> {
protected:
    // Form1 is a global that outlives the test, so it is cleared once the application is gone and
    // the next test does not start with a stale pointer.
    void TearDown() override {
        App.reset();
        Form1 = nullptr;
    }
    // The resolution is set while the backend is still at hand, before it moves into the
    // application, and so before the form is created and read.
    void Load(int dpi) {
        auto backend = std::make_unique<HeadlessBackend>();
        backend->SetDpi(dpi);
        App = std::make_unique<TApplication>(std::move(backend));
        App->Initialize();
        App->CreateForm(Form1);
    }
    std::unique_ptr<TApplication> App;
};

TEST_P(ScalingTest, PositionsSizesAndFontsFollowTheScreen) {
    const Scaled& s = GetParam();
    Load(s.Dpi);
    EXPECT_EQ(Form1->PixelsPerInch(), s.Dpi);
    EXPECT_EQ(Form1->ClientWidth(), s.ClientWidth);
    EXPECT_EQ(Form1->ClientHeight(), s.ClientHeight);
    EXPECT_EQ(Form1->ToolPanel1->BoundsRect(), s.ToolPanel);
    EXPECT_EQ(Form1->ToolPanel1->CapHeight(), s.CapHeight);
    EXPECT_EQ(Form1->ToolPanel1->CaptionButton()->Height(), s.CapHeight);
    // The 3 pixels below the caption bar are not scaled: the stop height is 23 at 96 dots per
    // inch, 33 at 144 and 43 at 192.
    EXPECT_EQ(Form1->ToolPanel1->StopHeightValue(), s.CapHeight + 3);
    EXPECT_EQ(Form1->ToolPanel1->Font()->Height(), s.FontHeight);
    EXPECT_EQ(Form1->cbRes->ItemHeight(), s.ItemHeight);
    // The side panel still fills the right edge; the buttons stay inside.
    EXPECT_EQ(Form1->Panel1->BoundsRect().Right, s.ClientWidth);
    EXPECT_EQ(Form1->Panel1->Height(), s.ClientHeight);
    // Only the limits are checked here, not the buttons' exact places, so the test holds wherever
    // they land within the client area.
    for (TButton* b : {Form1->Button1, Form1->Button2}) {
        EXPECT_LE(b->BoundsRect().Right, s.ClientWidth);
        EXPECT_LE(b->BoundsRect().Bottom, s.ClientHeight);
    }
    // The form's own position on the screen is not scaled.
    EXPECT_EQ(Form1->Left(), 200);
}

// Each row is the 96 row times Dpi / 96, with halves rounded away from zero. At 144 the client
// width is 315 * 1.5 = 472.5, so 473; the font height is -11 * 1.5 = -16.5, so -17; the rows are
// 13 * 1.5 = 19.5, so 20.
INSTANTIATE_TEST_SUITE_P(Dpi, ScalingTest,
                         ::testing::Values(Scaled{96, 315, 224, Bounds(10, 10, 166, 100), 20, -11, 13},
                                           Scaled{144, 473, 336, Bounds(15, 15, 249, 150), 30, -17, 20},
                                           Scaled{192, 630, 448, Bounds(20, 20, 332, 200), 40, -22, 26}),
                         [](const ::testing::TestParamInfo<Scaled>& i) { return std::to_string(i.param.Dpi); });

// A scaled form rolls its panel up to the scaled caption bar.
TEST_F(ScalingTest, RollUpStopsAtTheScaledCaptionBar) {
    // The resolution is given directly, because GetParam has no value in a TEST_F.
    Load(144);
    Form1->ShowForm();
    App->ProcessMessages();
    Form1->ToolPanel1->Collapse();
    auto* b = static_cast<HeadlessBackend*>(&App->Backend());
    // Time moves in steps of 5 until the slide timer stops. The limit of 40 steps keeps a timer
    // that does not stop from hanging the test; the height check then fails instead.
    for (int i = 0; i < 40 && Form1->ToolPanel1->SlideTimer()->Enabled(); ++i) AdvanceHeadless(*App, *b, 5);
    // The scaled caption bar of 30 plus the unscaled 3.
    EXPECT_EQ(Form1->ToolPanel1->Height(), 33);
}

// A shown form whose window goes to a display of another resolution (a
// Wayland output of another scale) is laid out as if it had been read there.
struct Move {
    int From, To;
};

class DisplayDpiTest : public ::testing::TestWithParam<Move> {
protected:
    // Plain values copied out of a form, so that they can still be compared after that form is
    // gone.
    struct Layout {
        int ClientWidth, ClientHeight, CapHeight, CaptionWidth, FontHeight;
        TRect ToolPanel, Hide;
        std::vector<int> LabelWidths;
    };
    // Reads through the global Form1, so the form to measure must be the one it points to. The
    // initialisers follow the order of Layout's fields.
    static Layout Take() {
        Layout l{Form1->ClientWidth(), Form1->ClientHeight(), Form1->ToolPanel1->CapHeight(),
                 Form1->ToolPanel1->CaptionButton()->Width(), Form1->ToolPanel1->Font()->Height(),
                 Form1->ToolPanel1->BoundsRect(), Form1->Button2->BoundsRect(), {}};
        for (TControl* c : {static_cast<TControl*>(Form1->Label1), static_cast<TControl*>(Form1->Label2),
                            static_cast<TControl*>(Form1->Label3)})
            l.LabelWidths.push_back(c->Width());
        return l;
    }
    // The reference layout: a form created and shown at `dpi` from the start. The application
    // lives only for this call, so the layout is copied out and Form1 cleared before it goes.
    static Layout Shown(int dpi) {
        auto backend = std::make_unique<HeadlessBackend>();
        backend->SetDpi(dpi);
        TApplication app(std::move(backend));
        app.Initialize();
        app.CreateForm(Form1);
        Form1->ShowForm();
        app.ProcessMessages();
        const Layout l = Take();
        Form1 = nullptr;
        return l;
    }
};

TEST_P(DisplayDpiTest, LaysTheFormOutAsIfReadThere) {
    const Move m = GetParam();
    // Taken before the second application exists, because Shown uses Form1 for its own form and
    // leaves it null.
    const Layout want = Shown(m.To);
    auto backend = std::make_unique<HeadlessBackend>();
    backend->SetDpi(m.From);
    TApplication app(std::move(backend));
    app.Initialize();
    app.CreateForm(Form1);
    Form1->ShowForm();
    // The window is shown and settled at the old resolution first, so that the change meets a live
    // form.
    app.ProcessMessages();
    Form1->DisplayDpiChanged(m.To);
    app.ProcessMessages();
    const Layout got = Take();
    EXPECT_EQ(Form1->PixelsPerInch(), m.To);
    EXPECT_EQ(got.ClientWidth, want.ClientWidth);
    EXPECT_EQ(got.ClientHeight, want.ClientHeight);
    EXPECT_EQ(got.CapHeight, want.CapHeight);
    EXPECT_EQ(got.CaptionWidth, want.CaptionWidth);
    EXPECT_EQ(got.FontHeight, want.FontHeight);
    EXPECT_EQ(got.ToolPanel, want.ToolPanel);
    EXPECT_EQ(got.Hide, want.Hide);
    EXPECT_EQ(got.LabelWidths, want.LabelWidths);
    // The window took the new size, and all of it is to be painted.
    const Surface& s = app.Backend().WindowSurface(Form1->Window());
    EXPECT_EQ(s.Width, want.ClientWidth);
    EXPECT_EQ(s.Height, want.ClientHeight);
    // Cleared here because the local application is destroyed on leaving the test.
    Form1 = nullptr;
}

// Covers growing and shrinking. The moves that involve 144 also test rounding: 315 becomes 473
// there, and 473 * 96 / 144 = 315.33 must come back as 315 with no pixel of drift.
INSTANTIATE_TEST_SUITE_P(Moves, DisplayDpiTest,
                         ::testing::Values(Move{96, 192}, Move{192, 96}, Move{144, 96}, Move{96, 144}),
                         [](const ::testing::TestParamInfo<Move>& i) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence "96_to_192".
                             return std::to_string(i.param.From) + "_to_" + std::to_string(i.param.To);
                         });

// The sign of the exact quotient decides the direction: 16.5 gives 17 and -16.5 gives -17, also
// when the divisor is the negative part, as in 5 / -2. Below a half, 4 / 3 goes down to 1. A
// result outside 32 bits stops at the nearest limit instead of wrapping.
TEST(MulDivTest, RoundsHalvesAwayFromZeroAndSaturates) {
    EXPECT_EQ(MulDiv(11, 144, 96), 17);
    EXPECT_EQ(MulDiv(-11, 144, 96), -17);
    EXPECT_EQ(MulDiv(10, 144, 96), 15);
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(5, 1, -2), -3);
    EXPECT_EQ(MulDiv(4, 1, 3), 1);
    EXPECT_EQ(MulDiv(INT32_MAX, 2, 1), INT32_MAX);
    EXPECT_EQ(MulDiv(INT32_MIN, 2, 1), INT32_MIN);
}

}  // namespace
