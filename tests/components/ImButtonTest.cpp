/*
 * Drives a button on a headless form and compares three things with expected values: the positions
 * its layout stores, the caption passes it asks for, and the pixels left on the form. A recording
 * subclass logs passes and repaint requests, then hands on to the real button, so the tested code
 * still runs in full. The fixture places one such button at a fixed spot and translates its
 * coordinates to those of the form. Tests often read pixels straight after a change without
 * pumping messages, so they count on Pixel seeing pending paints done.
 */
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <panelkit/components/ImButton.h>
#include "support/Fixture.h"
#include "support/TestImages.h"

using namespace panelkit;

namespace {
constexpr TColor kFontColor = RGB(10, 20, 30);

// Records every caption pass and every repaint request.
class RecordingButton : public TImButton {
public:
    using TImButton::TImButton;
    struct Pass {
        TRect R;
        TColor Color;
        unsigned Flags;
    };
    void Invalidate() override {
        ++Invalidations;
        TImButton::Invalidate();
    }
    // Holds the passes of the latest paint in drawing order, since Paint empties it first. A
    // DrawCaption call made outside Paint appends to what is there.
    std::vector<Pass> Passes;
    TColor FontColorAfterPaint = clNone;
    int Invalidations = 0;
    int Paints = 0;

protected:
    void DrawCaptionPass(const TRect& r, TColor color, unsigned flags) override {
        Passes.push_back({r, color, flags});
        TImButton::DrawCaptionPass(r, color, flags);
    }
    void Paint() override {
        ++Paints;
        Passes.clear();
        TImButton::Paint();
        // Read after the base call to see whether the caption code put the canvas font colour
        // back. An exception from TImButton::Paint skips this line and leaves the older value.
        FontColorAfterPaint = Canvas()->Font()->Color();
    }
};

class ImButtonTest : public HeadlessTest {
protected:
    static constexpr int kLeft = 20, kTop = 30;

    void SetUp() override {
        HeadlessTest::SetUp();
        Btn = new RecordingButton(Form);
        Btn->SetParent(Form);
        Btn->SetLeft(kLeft);
        Btn->SetTop(kTop);
        TFont f;
        f.SetColor(kFontColor);
        Btn->SetFont(&f);
        ShowForm();
    }

    TColor At(int x, int y) { return Pixel(kLeft + x, kTop + y); }
    void PointAt(int x, int y) { MoveTo(kLeft + x, kTop + y); }
    void PointAway() { MoveTo(300, 250); }
    // Forces a repaint even after setters that ask for none, and pumps messages so that the paint
    // has run on return.
    void Paint() {
        Btn->Invalidate();
        App->ProcessMessages();
    }
    // Loads the button's font first, because the canvas font may hold something else between
    // paints. The canvas keeps that font afterwards.
    int TextHeight() {
        Btn->Canvas()->Font()->Assign(*Btn->Font());
        return Btn->Canvas()->TextHeight("W");
    }

    RecordingButton* Btn = nullptr;
};

TEST_F(ImButtonTest, NewButtonDefaults) {
    auto* b = new TImButton(Form);
    EXPECT_STREQ(b->ClassName(), "TImButton");
    EXPECT_EQ(b->Width(), 100);
    EXPECT_EQ(b->Height(), 32);
    EXPECT_EQ(b->Cursor(), crHandPoint);
    EXPECT_EQ(b->ColorHi(), clLime);
    EXPECT_EQ(b->ColorDis(), clGray);
    EXPECT_EQ(b->ColorDisSh(), clBtnHighlight);
    EXPECT_EQ(b->Layout(), blGlyphLeft);
    EXPECT_EQ(b->Alignment(), taCenter);
    EXPECT_FALSE(b->WordWrap());
    EXPECT_EQ(b->Offset(), 1);
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(b->Transparent());
    EXPECT_EQ(b->BorderWidth(), 1);
    EXPECT_EQ(b->State(), imNormal);
    EXPECT_EQ(b->TextRect, TRect{});
    EXPECT_EQ(b->GlyphPos, TPoint{});
    EXPECT_FALSE(static_cast<bool>(b->OnPaint));
}

// --- layout ---------------------------------------------------------------------

TEST_F(ImButtonTest, LayoutsOfTheWorkedExample) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    // Matters to the side layouts, which centre the text vertically: a height of 13 gives a top of
    // (32 - 13) / 2 = 9.
    const int th = TextHeight();
    // Expected values for a 100 x 32 button with a 14 x 14 glyph, border 1 and offset 1. Left: the
    // text starts at 1 + 14 = 15. Right: text and glyph meet at 100 - 14 - 2 * 1 - 1 = 83. Bottom:
    // they meet at 32 - 14 - 2 - 1 = 15. Across, the glyph is centred: (32 - 14) / 2 = 9 or (100 -
    // 14) / 2 = 43.
    struct Case {
        TButtonLayout Layout;
        TPoint Glyph;
        TRect Text;
        bool Horizontal;
    } cases[] = {
        {blGlyphLeft, {1, 9}, {15, 9, 100, 32}, true},
        {blGlyphRight, {83, 9}, {0, 9, 83, 32}, true},
        {blGlyphTop, {43, 1}, {0, 15, 100, 32}, false},
        {blGlyphBottom, {43, 15}, {0, 0, 100, 15}, false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Layout));
        // The table is for a text height of 13; another font moves the caption.
        if (c.Horizontal && th != 13) c.Text.Top = (32 - th) / 2;
        Btn->SetLayout(c.Layout);
        Btn->CalcLayout();
        EXPECT_EQ(Btn->GlyphPos, c.Glyph);
        EXPECT_EQ(Btn->TextRect, c.Text);
    }
}

// Without a list the glyph counts as 0 x 0, but the border still applies. On the left the text
// begins at 3 + 0, and the offset of 2 has no part there. On the right, text and glyph meet at 100
// - 6 - 2 = 92.
TEST_F(ImButtonTest, LayoutWithoutListTreatsGlyphAsEmpty) {
    Btn->SetBorderWidth(3);
    Btn->SetOffset(2);
    Btn->SetLayout(blGlyphLeft);
    Btn->CalcLayout();
    EXPECT_EQ(Btn->GlyphPos, Point(3, 16));
    EXPECT_EQ(Btn->TextRect.Left, 3);
    Btn->SetLayout(blGlyphRight);
    Btn->CalcLayout();
    EXPECT_EQ(Btn->TextRect.Right, 100 - 2 * 3 - 2);
    EXPECT_EQ(Btn->GlyphPos.x, 92);
    Btn->SetLayout(blGlyphBottom);
    Btn->CalcLayout();
    EXPECT_EQ(Btn->GlyphPos, Point(50, 32 - 6 - 2));
    EXPECT_EQ(Btn->TextRect, Rect(0, 0, 100, 24));
}

// The first two checks would also pass if CalcLayout wrote zeros. The second half therefore plants
// other values and shows that a button without a parent keeps them.
TEST_F(ImButtonTest, LayoutWithoutParentKeepsPositions) {
    auto* b = new TImButton(Form);
    b->CalcLayout();
    EXPECT_EQ(b->GlyphPos, TPoint{});
    EXPECT_EQ(b->TextRect, TRect{});
    b->GlyphPos = Point(7, 8);
    b->TextRect = Rect(1, 2, 3, 4);
    b->SetLayout(blGlyphBottom);
    b->CalcLayout();
    EXPECT_EQ(b->GlyphPos, Point(7, 8));
    EXPECT_EQ(b->TextRect, Rect(1, 2, 3, 4));
}

TEST_F(ImButtonTest, GlyphDrawnAtGlyphPosInEveryLook) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    EXPECT_EQ(At(1, 9), kImageColors[0]);
    EXPECT_EQ(At(14, 22), kImageColors[0]);
    EXPECT_EQ(At(0, 9), kBackground);

    PointAt(50, 16);  // hover: frame (0, 8, 16, 24)
    // The frame is the glyph rectangle (1, 9, 15, 23) grown by the border of 1. Its right and
    // bottom are exclusive, so its last pixels are x = 15 and y = 23.
    EXPECT_EQ(At(0, 16), kHighlight);
    EXPECT_EQ(At(8, 8), kHighlight);
    EXPECT_EQ(At(15, 16), kShadow);
    EXPECT_EQ(At(8, 23), kShadow);
    EXPECT_EQ(At(1, 9), kImageColors[1]);

    Press();  // pressed: frame (2, 10, 18, 26), image at (3, 11)
    // Pressing shifts image and frame by twice the border, here 2, both across and down, and swaps
    // the light and dark edges.
    EXPECT_EQ(At(2, 16), kShadow);
    EXPECT_EQ(At(17, 16), kHighlight);
    EXPECT_EQ(At(3, 11), kImageColors[3]);
    EXPECT_EQ(At(16, 24), kImageColors[3]);
    Release();

    Btn->SetLayout(blGlyphRight);
    PointAway();
    EXPECT_EQ(At(83, 9), kImageColors[0]);
    EXPECT_EQ(At(96, 22), kImageColors[0]);
    EXPECT_EQ(At(1, 9), kBackground);
}

// --- caption passes -------------------------------------------------------------------

enum class Look { Normal, Hover, Pressed, Disabled, DisabledWhileHovered, DisabledWhilePressed };

struct WantedPass {
    TColor Color;  // kFontColor stands for the colour of Font
    int Dx, Dy;
};

struct PassCase {
    const char* Name;
    Look Which;
    uint16_t Offset;
    std::vector<WantedPass> Passes;
    // Index in the image list that the glyph must show: 0 at rest, 1 hovered, 2 disabled, 3
    // pressed.
    int Image;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.Name; }

class ImButtonPassTest : public ImButtonTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(ImButtonPassTest, DrawsThePassesOfTheLook) {
    const PassCase& c = GetParam();
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    Btn->SetCaption("Go");
    Btn->SetOffset(c.Offset);
    switch (c.Which) {
        case Look::Normal: Paint(); break;
        case Look::Hover: PointAt(50, 16); break;
        case Look::Pressed:
            PointAt(50, 16);
            Press();
            break;
        case Look::Disabled: Btn->SetEnabled(false); break;
        // Disabling after a hover or a press must give the same passes and image as disabling at
        // rest.
        case Look::DisabledWhileHovered:
            PointAt(50, 16);
            Btn->SetEnabled(false);
            break;
        case Look::DisabledWhilePressed:
            PointAt(50, 16);
            Press();
            Btn->SetEnabled(false);
            break;
    }
    App->ProcessMessages();

    const TRect r = Btn->TextRect;
    // Has to stop the test on a mismatch, because the loop indexes Passes by the expected count.
    ASSERT_EQ(Btn->Passes.size(), c.Passes.size());
    for (size_t i = 0; i < c.Passes.size(); ++i) {
        SCOPED_TRACE(i);
        TRect want = r;
        OffsetRect(want, c.Passes[i].Dx, c.Passes[i].Dy);
        EXPECT_EQ(Btn->Passes[i].R, want);
        EXPECT_EQ(Btn->Passes[i].Color, c.Passes[i].Color);
        EXPECT_EQ(Btn->Passes[i].Flags, DT_CENTER);
    }
    // TextRect itself is not moved, and the canvas font colour comes back.
    Btn->CalcLayout();
    EXPECT_EQ(Btn->TextRect, r);
    EXPECT_EQ(Btn->FontColorAfterPaint, kFontColor);
    const TPoint glyph = c.Which == Look::Pressed ? Point(3, 11) : Point(1, 9);
    EXPECT_EQ(At(glyph.x, glyph.y), kImageColors[c.Image]);
}

// The shadow comes first so that the caption covers it. The disabled pair has the same shape but
// uses the default ColorDisSh and ColorDis.
const std::vector<WantedPass> kNormalPasses = {{clBtnShadow, 1, 1}, {kFontColor, 0, 0}};
const std::vector<WantedPass> kDisabledPasses = {{clBtnHighlight, 1, 1}, {clGray, 0, 0}};

// Hover with offset n draws the shadow at (n, n), then four ColorHi copies one pixel right, left,
// above and below (-n, -n), then the caption at (-n, -n). For n = 3 the first copy is at (-3 + 1,
// -3) = (-2, -3). Pressed has no shadow and puts outline and caption around (1, 1); its offset of
// 4 shows that the offset has no part there.
INSTANTIATE_TEST_SUITE_P(
    Looks, ImButtonPassTest,
    ::testing::Values(
        PassCase{"Normal", Look::Normal, 1, kNormalPasses, 0},
        PassCase{"NormalIgnoresOffset", Look::Normal, 5, kNormalPasses, 0},
        PassCase{"Hover",
                 Look::Hover,
                 1,
                 {{clBtnShadow, 1, 1},
                  {clLime, 0, -1},
                  {clLime, -2, -1},
                  {clLime, -1, -2},
                  {clLime, -1, 0},
                  {kFontColor, -1, -1}},
                 1},
        PassCase{"HoverOffsetZero",
                 Look::Hover,
                 0,
                 {{clBtnShadow, 0, 0},
                  {clLime, 1, 0},
                  {clLime, -1, 0},
                  {clLime, 0, -1},
                  {clLime, 0, 1},
                  {kFontColor, 0, 0}},
                 1},
        PassCase{"HoverOffsetThree",
                 Look::Hover,
                 3,
                 {{clBtnShadow, 3, 3},
                  {clLime, -2, -3},
                  {clLime, -4, -3},
                  {clLime, -3, -4},
                  {clLime, -3, -2},
                  {kFontColor, -3, -3}},
                 1},
        PassCase{"Pressed",
                 Look::Pressed,
                 4,
                 {{clLime, 2, 1}, {clLime, 0, 1}, {clLime, 1, 0}, {clLime, 1, 2}, {kFontColor, 1, 1}},
                 3},
        PassCase{"Disabled", Look::Disabled, 1, kDisabledPasses, 2},
        PassCase{"DisabledWhileHovered", Look::DisabledWhileHovered, 1, kDisabledPasses, 2},
        PassCase{"DisabledWhilePressed", Look::DisabledWhilePressed, 1, kDisabledPasses, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

// The numbers are Win32 text flags: DT_CENTER is 1, DT_RIGHT 2 and DT_WORDBREAK 16, with 0 for
// left. Right with wrapping is 2 + 16 = 18.
TEST_F(ImButtonTest, FormatFlagsFollowAlignmentAndWordWrap) {
    Btn->SetCaption("Go");
    const struct {
        TAlignment Alignment;
        bool WordWrap;
        unsigned Flags;
    } cases[] = {
        {taLeftJustify, false, 0},  {taRightJustify, false, 2}, {taCenter, false, 1},
        {taLeftJustify, true, 16},  {taRightJustify, true, 18}, {taCenter, true, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Alignment) * 2 + c.WordWrap);
        Btn->SetAlignment(c.Alignment);
        Btn->SetWordWrap(c.WordWrap);
        App->ProcessMessages();
        ASSERT_EQ(Btn->Passes.size(), 2u);
        for (const auto& p : Btn->Passes) EXPECT_EQ(p.Flags, c.Flags);
    }
}

TEST_F(ImButtonTest, CaptionDrawnOutsidePaintUsesEntryColour) {
    // C0 is whatever colour the canvas font had on entry.
    Btn->SetCaption("Go");
    // A colour other than that of Font shows that the last pass takes its colour from the canvas.
    Btn->Canvas()->Font()->SetColor(clRed);
    Btn->DrawCaption(Rect(5, 6, 50, 30));
    ASSERT_EQ(Btn->Passes.size(), 2u);
    EXPECT_EQ(Btn->Passes[0].R, Rect(6, 7, 51, 31));
    EXPECT_EQ(Btn->Passes[1].Color, clRed);
    EXPECT_EQ(Btn->Canvas()->Font()->Color(), clRed);
}

TEST_F(ImButtonTest, EmptyCaptionDrawsNoPass) {
    Paint();
    // Guards the next check, which would hold just as well if nothing had been painted.
    EXPECT_GT(Btn->Paints, 0);
    EXPECT_TRUE(Btn->Passes.empty());
}

// --- own Visible, OnPaint, design mode ------------------------------------------------------

TEST_F(ImButtonTest, HiddenByOwnFlagPaintsBlockAndStillClicks) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    Btn->SetCaption("Go");
    Btn->SetColor(RGB(9, 9, 9));
    int paints = 0, clicks = 0;
    Btn->OnPaint = [&](TObject*) { ++paints; };
    Btn->OnClick = [&](TObject*) { ++clicks; };
    // This is the button's own flag, apart from the one in TControl checked below. Clearing it
    // replaces the picture with a block of Color, even when transparent, but leaves mouse handling
    // alive.
    Btn->SetVisible(false);
    ASSERT_TRUE(Btn->Transparent());
    EXPECT_TRUE(Btn->TControl::Visible());

    EXPECT_EQ(At(0, 0), RGB(9, 9, 9));
    EXPECT_EQ(At(1, 9), RGB(9, 9, 9));  // where the glyph would be
    EXPECT_EQ(At(99, 31), RGB(9, 9, 9));
    EXPECT_EQ(paints, 0);
    EXPECT_TRUE(Btn->Passes.empty());

    PointAt(50, 16);
    EXPECT_EQ(Btn->State(), imHighLight);
    Press();
    EXPECT_EQ(Btn->State(), imClick);
    Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(At(1, 9), RGB(9, 9, 9));
    EXPECT_EQ(paints, 0);
}

// Design mode overrides the cleared flag: the glyph, both caption passes and OnPaint all appear.
TEST_F(ImButtonTest, HiddenByOwnFlagPaintsFullyInDesignMode) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    Btn->SetCaption("Go");
    Btn->SetColor(RGB(9, 9, 9));
    int paints = 0;
    Btn->OnPaint = [&](TObject*) { ++paints; };
    Btn->SetDesigning(true);
    Btn->SetVisible(false);
    EXPECT_EQ(At(1, 9), kImageColors[0]);
    EXPECT_EQ(At(0, 0), kBackground);  // Transparent
    EXPECT_GT(paints, 0);
    EXPECT_EQ(Btn->Passes.size(), 2u);
}

// The handler paints over the whole button to reveal the order: layout, OnPaint, the fill when
// opaque, then the glyph. At (40, 2) the handler's grey survives with Transparent and gives way to
// Color without it.
TEST_F(ImButtonTest, OnPaintRunsAfterLayoutAndIsCoveredOnlyWhenOpaque) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    Btn->SetLayout(blGlyphRight);
    Btn->SetColor(RGB(9, 9, 9));
    TPoint glyphSeen{-1, -1};
    Btn->OnPaint = [&](TObject* sender) {
        EXPECT_EQ(sender, Btn);
        glyphSeen = Btn->GlyphPos;
        Btn->Canvas()->FillSolidRect(Rect(0, 0, 100, 32), RGB(50, 50, 50));
    };
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        Btn->SetTransparent(transparent);
        const TColor under = transparent ? RGB(50, 50, 50) : RGB(9, 9, 9);
        EXPECT_EQ(At(40, 2), under);
        EXPECT_EQ(At(83, 9), kImageColors[0]);  // the glyph is drawn over it
        EXPECT_EQ(glyphSeen, Point(83, 9));
    }
}

// --- writers --------------------------------------------------------------------------------

struct ButtonWriter {
    const char* Name;
    bool Disabled;
    bool Repaints;
    std::function<void(TImButton*)> Write;
};

TEST_F(ImButtonTest, WritersThatRepaintAndThatDoNot) {
    TFont font;
    font.SetColor(clBlue);
    // Several entries write the value already held, such as BorderWidth 1, so a setter that
    // skipped equal values would fail. The two disabled colours ask for a repaint just while the
    // button is disabled. Offset and Caption are stored but wait for the next paint.
    const ButtonWriter cases[] = {
        {"Alignment", false, true, [](TImButton* b) { b->SetAlignment(taCenter); }},
        {"WordWrap", false, true, [](TImButton* b) { b->SetWordWrap(false); }},
        {"Layout", false, true, [](TImButton* b) { b->SetLayout(blGlyphLeft); }},
        {"ColorHi", false, true, [](TImButton* b) { b->SetColorHi(clLime); }},
        {"Color", false, true, [](TImButton* b) { b->SetColor(clWindow); }},
        {"Font", false, true, [&](TImButton* b) { b->SetFont(&font); }},
        {"Visible", false, true, [](TImButton* b) { b->SetVisible(true); }},
        {"BorderWidth", false, true, [](TImButton* b) { b->SetBorderWidth(1); }},
        {"Transparent", false, true, [](TImButton* b) { b->SetTransparent(true); }},
        {"ColorDisEnabled", false, false, [](TImButton* b) { b->SetColorDis(clRed); }},
        {"ColorDisShEnabled", false, false, [](TImButton* b) { b->SetColorDisSh(clRed); }},
        {"ColorDisDisabled", true, true, [](TImButton* b) { b->SetColorDis(clRed); }},
        {"ColorDisShDisabled", true, true, [](TImButton* b) { b->SetColorDisSh(clRed); }},
        {"Offset", false, false, [](TImButton* b) { b->SetOffset(7); }},
        {"Caption", false, false, [](TImButton* b) { b->SetCaption("New caption"); }},
        {"OnPaint", false, false, [](TImButton* b) { b->OnPaint = [](TObject*) {}; }},
    };
    for (const ButtonWriter& c : cases) {
        SCOPED_TRACE(c.Name);
        Btn->SetEnabled(!c.Disabled);
        // Flushes the repaint that SetEnabled or the case before may have asked for, which
        // HasDirty would otherwise report as this writer's.
        App->ProcessMessages();
        Btn->Invalidations = 0;
        c.Write(Btn);
        EXPECT_EQ(Btn->Invalidations > 0, c.Repaints);
        EXPECT_EQ(Form->HasDirty(), c.Repaints);
    }
    EXPECT_EQ(Btn->Font()->Color(), clBlue);
    EXPECT_EQ(Btn->Offset(), 7);
    EXPECT_EQ(Btn->ColorDis(), clRed);
}

// Expects two requests even when the list is removed, where a plain TImages makes one.
TEST_F(ImButtonTest, AssigningImagesRepaintsTwice) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    App->ProcessMessages();
    Btn->Invalidations = 0;
    Btn->SetImages(nullptr);
    EXPECT_EQ(Btn->Invalidations, 2);
    EXPECT_EQ(At(1, 9), kBackground);
}

TEST_F(ImButtonTest, NewCaptionShowsAtNextRepaint) {
    Paint();
    EXPECT_TRUE(Btn->Passes.empty());
    Btn->SetCaption("Go");
    App->ProcessMessages();
    EXPECT_TRUE(Btn->Passes.empty());
    Btn->SetColorHi(clRed);
    App->ProcessMessages();
    EXPECT_EQ(Btn->Passes.size(), 2u);
}

TEST_F(ImButtonTest, NewOffsetShowsAtNextRepaint) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    Btn->SetLayout(blGlyphRight);
    App->ProcessMessages();
    Btn->SetOffset(5);
    App->ProcessMessages();
    // Still laid out with offset 1: 100 - 14 - 2 - 1 = 83. The forced paint below gives 100 - 14 -
    // 2 - 5 = 79.
    EXPECT_EQ(Btn->GlyphPos, Point(83, 9));
    Paint();
    EXPECT_EQ(Btn->GlyphPos, Point(79, 9));
    EXPECT_EQ(At(79, 9), kImageColors[0]);
}

// --- overflow ---------------------------------------------------------------------------------

TEST_F(ImButtonTest, OverflowShowsOneMessagePerPaintAndFormGoesOn) {
    Btn->SetImages(MakeList(Form, 14, 14, 4));
    // INT_MAX plus the glyph width of 14 leaves the int range during layout. The failed paint must
    // end in one message and leave the form running.
    Btn->SetBorderWidth(INT_MAX);
    App->ProcessMessages();
    ASSERT_EQ(Backend->Messages().size(), 1u);
    EXPECT_NE(Backend->Messages()[0].Text.find("Integer overflow"), std::string::npos);

    Paint();
    EXPECT_EQ(Backend->Messages().size(), 2u);

    Btn->SetBorderWidth(1);
    PointAt(50, 16);
    EXPECT_EQ(Btn->State(), imHighLight);
    EXPECT_EQ(At(1, 9), kImageColors[1]);
    EXPECT_EQ(Backend->Messages().size(), 2u);
}

TEST_F(ImButtonTest, OverflowInCaptionPassRestoresFontColour) {
    // A border at the bottom of the range puts the caption's left edge there:
    // the resting passes fit, the hover outline does not.
    Btn->SetCaption("Go");
    Btn->SetBorderWidth(INT_MIN + 5);
    App->ProcessMessages();
    EXPECT_EQ(Btn->TextRect.Left, INT_MIN + 5);
    EXPECT_TRUE(Backend->Messages().empty());

    // The hover shadow at INT_MIN + 5 + 10 still fits, but the first outline copy is shifted by
    // -10 + 1 = -9 and falls below INT_MIN, so it is not logged.
    Btn->SetOffset(10);
    PointAt(50, 16);
    EXPECT_EQ(Backend->Messages().size(), 1u);
    ASSERT_EQ(Btn->Passes.size(), 1u);  // the shadow, then the failure
    EXPECT_EQ(Btn->Passes[0].Color, clBtnShadow);
    // Read from the canvas itself, since a failed paint does not update FontColorAfterPaint.
    EXPECT_EQ(Btn->Canvas()->Font()->Color(), kFontColor);
}

}  // namespace
