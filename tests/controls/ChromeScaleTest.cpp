// Chrome (frames, bevels, focus outlines, arrows, scroll bars, glyphs) drawn
// by whole pixels per line at the resolution the form is shown at, read back
// from the headless backend's pixels.
#include <utility>
#include <vector>

#include <panelkit/components/ToolPanel.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/controls/PopupWindow.h>
#include <panelkit/graphics/Chrome.h>
#include <panelkit/graphics/ImageList.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

TEST(ChromeScaleForTest, WholePixelsWithHalvesRoundedDown) {
    const std::pair<int, int> cases[] = {{0, 1},   {-5, 1},  {72, 1},  {96, 1},  {120, 1}, {144, 1},
                                         {145, 2}, {192, 2}, {240, 2}, {241, 3}, {288, 3}, {1200, 12}};
    for (const auto& [dpi, scale] : cases) EXPECT_EQ(ChromeScaleFor(dpi), scale) << dpi << " dpi";
}

TEST(ChromeScaleForTest, ScaledWidthsSaturate) {
    EXPECT_EQ(ScaledChrome(3, 2), 6);
    EXPECT_EQ(ScaledChrome(0, 3), 0);
    EXPECT_EQ(ScaledChrome(INT32_MAX, 2), INT32_MAX);
}

struct DpiCase {
    int Dpi;
    int Scale;  // pixels per line of chrome
};

using Runs = std::vector<std::pair<TColor, int>>;

// A palette in which every system colour differs from every other, so that
// each line of chrome can be told apart by its colour.
TSystemPalette DistinctPalette() {
    TSystemPalette p;
    for (int i = 0; i < kSysColorCount; ++i) p.Colors[i] = RGB(20 + 7 * i, 230 - 5 * i, (40 + 53 * i) % 256);
    return p;
}

class ChromeScaleTest : public HeadlessTest, public ::testing::WithParamInterface<DpiCase> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        SetSystemPalette(DistinctPalette());
        Backend->SetDpi(GetParam().Dpi);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        SetSystemPalette(LightPalette());
    }

    // Shows the form and takes the focus from whatever got it.
    void Show() {
        ShowForm();
        Form->SetActiveControl(nullptr);
        App->ProcessMessages();
    }

    // The colours met walking n pixels from (x, y) by (dx, dy), as runs.
    // Reads the form's window, or `window` when given (a popup).
    Runs Walk(int x, int y, int dx, int dy, int n, WindowId window = kNoWindow) {
        App->ProcessMessages();
        if (window == kNoWindow) window = Form->Window();
        Runs out;
        for (int i = 0; i < n; ++i, x += dx, y += dy) {
            const TColor c = Backend->PixelAt(window, x, y);
            if (!out.empty() && out.back().first == c)
                ++out.back().second;
            else
                out.emplace_back(c, 1);
        }
        return out;
    }
    static TColor C(TColor c) { return ColorToRGB(c); }
    // The first runs of a walk, to compare with what the chrome should be.
    static Runs Head(Runs r, size_t n) {
        if (r.size() > n) r.resize(n);
        return r;
    }
    TPoint At(const TControl* c) { return c->WindowOrigin(); }
    // A new control of class T on the form, at the given bounds.
    template <class T>
    T* Place(int left, int top, int width, int height) {
        auto* c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

TEST_P(ChromeScaleTest, ButtonFrame) {
    const int s = GetParam().Scale;
    auto* b = Place<TButton>(20, 20, 75, 25);
    Show();
    EXPECT_EQ(b->ChromeScale(), s);
    const TPoint o = At(b);
    const int midY = o.y + b->Height() / 2;
    EXPECT_EQ(Head(Walk(o.x, midY, 1, 0, b->Width()), 3),
              (Runs{{C(clBtnHighlight), s}, {C(cl3DLight), s}, {C(clBtnFace), b->Width() - 4 * s}}));
    EXPECT_EQ(Head(Walk(o.x + b->Width() / 2, o.y + b->Height() - 1, 0, -1, b->Height()), 2),
              (Runs{{C(cl3DDkShadow), s}, {C(clBtnShadow), s}}));
    // Pushed: one flat line of shadow.
    MoveTo(o.x + 5 * s, midY);
    Press();
    EXPECT_EQ(Head(Walk(o.x, midY, 1, 0, b->Width()), 2), (Runs{{C(cl3DDkShadow), s}, {C(clBtnShadow), s}}));
    Release();
}

TEST_P(ChromeScaleTest, FocusOutline) {
    const int s = GetParam().Scale;
    auto* b = Place<TButton>(20, 20, 75, 25);
    Show();
    Form->SetActiveControl(b);
    const TPoint o = At(b);
    const TColor face = C(clBtnFace), dotted = face ^ 0x00FFFFFF;
    // A dark outer line, then the raised frame.
    EXPECT_EQ(Head(Walk(o.x, o.y + b->Height() / 2, 1, 0, b->Width()), 3),
              (Runs{{C(cl3DDkShadow), s}, {C(clBtnHighlight), s}, {C(cl3DLight), s}}));
    // Along its top edge, 4 lines in: dots and gaps of s pixels each.
    EXPECT_EQ(Head(Walk(o.x + 4 * s, o.y + 4 * s, 1, 0, 20 * s), 4),
              (Runs{{dotted, s}, {face, s}, {dotted, s}, {face, s}}));
    // Across it, s pixels thick.
    EXPECT_EQ(Head(Walk(o.x + 8 * s, o.y, 0, 1, 6 * s), 3), (Runs{{C(cl3DDkShadow), s},
                                                                 {C(clBtnHighlight), s},
                                                                 {C(cl3DLight), s}}));
    EXPECT_EQ(Head(Walk(o.x + 8 * s, o.y + 3 * s, 0, 1, 4 * s), 3), (Runs{{face, s}, {dotted, s}, {face, 2 * s}}));
}

TEST_P(ChromeScaleTest, ComboFrameAndDropButton) {
    const int s = GetParam().Scale;
    auto* cb = Place<TComboBox>(20, 60, 120, 21);
    Show();
    const TPoint o = At(cb);
    const int w = cb->Width();
    const int button = 16 * s;
    // Across the box just below the drop button's top frame, above its arrow.
    EXPECT_EQ(Walk(o.x, o.y + 4 * s, 1, 0, w), (Runs{{C(clBtnShadow), s},
                                                    {C(cl3DDkShadow), s},
                                                    {C(clWindow), w - 4 * s - button},
                                                    {C(cl3DLight), s},
                                                    {C(clBtnHighlight), s},
                                                    {C(clBtnFace), button - 4 * s},
                                                    {C(clBtnShadow), s},
                                                    {C(cl3DDkShadow), s},
                                                    {C(cl3DLight), s},
                                                    {C(clBtnHighlight), s}}));
}

TEST_P(ChromeScaleTest, ComboArrow) {
    const int s = GetParam().Scale;
    auto* cb = Place<TComboBox>(20, 60, 120, 21);
    Show();
    const TPoint o = At(cb);
    // The arrow is the only text-coloured shape: seven lines wide at its
    // base, four high, each row narrower by a line on both sides.
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    for (int y = o.y; y < o.y + cb->Height(); ++y)
        for (int x = o.x; x < o.x + cb->Width(); ++x)
            if (Pixel(x, y) == C(clBtnText)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_EQ(right - left + 1, 7 * s);
    EXPECT_EQ(bottom - top + 1, 4 * s);
    for (int row = 0; row < 4; ++row) {
        const Runs want = row == 0 ? Runs{{C(clBtnText), 7 * s}}
                                   : Runs{{C(clBtnFace), row * s}, {C(clBtnText), (7 - 2 * row) * s}};
        for (int k = 0; k < s; ++k)
            EXPECT_EQ(Head(Walk(left, top + row * s + k, 1, 0, 7 * s), 2), want) << "row " << row << " line " << k;
    }
}

TEST_P(ChromeScaleTest, Bevels) {
    const int s = GetParam().Scale;
    auto* p = Place<TPanel>(20, 100, 100, 40);
    p->SetBevelOuter(bvRaised);
    p->SetBevelInner(bvLowered);
    p->SetBevelWidth(2);
    p->SetBorderWidth(1);
    Show();
    const TPoint o = At(p);
    const int y = o.y + p->Height() / 2;
    const Runs fromLeft = Head(Walk(o.x, y, 1, 0, p->Width()), 3);
    EXPECT_EQ(fromLeft, (Runs{{C(clBtnHighlight), 2 * s}, {C(clBtnFace), s}, {C(clBtnShadow), 2 * s}}));
    const Runs fromRight = Head(Walk(o.x + p->Width() - 1, y, -1, 0, p->Width()), 3);
    EXPECT_EQ(fromRight, (Runs{{C(clBtnShadow), 2 * s}, {C(clBtnFace), s}, {C(clBtnHighlight), 2 * s}}));
}

TEST_P(ChromeScaleTest, ListScrollBar) {
    const int s = GetParam().Scale;
    auto* cb = Place<TComboBox>(20, 20, 120, 21);
    for (int i = 0; i < 30; ++i) cb->Items()->Add("");
    Show();
    cb->SetDroppedDown(true);
    App->ProcessMessages();
    // The open list is a popup window of its own: read it there.
    ASSERT_NE(cb->DropDownWindow(), nullptr);
    const WindowId w = cb->DropDownWindow()->Window();
    const TRect list = cb->DropDownWindow()->ClientRect();
    ASSERT_FALSE(list.IsEmpty());
    const int bar = 16 * s;
    // Across the up button below its top frame and above its arrow, from
    // the list's right edge in.
    EXPECT_EQ(Head(Walk(list.Right - 1, list.Top + 4 * s, -1, 0, list.Width(), w), 7),
              (Runs{{C(clWindowText), s},
                    {C(cl3DDkShadow), s},
                    {C(clBtnShadow), s},
                    {C(clBtnFace), bar - 4 * s},
                    {C(clBtnHighlight), s},
                    {C(cl3DLight), s},
                    {C(clWindow), list.Width() - 2 * s - bar}}));
    // The list's own frame is a line of text colour all round.
    EXPECT_EQ(Head(Walk(list.Left, list.Top + list.Height() / 2, 1, 0, list.Width(), w), 2),
              (Runs{{C(clWindowText), s}, {C(clWindow), list.Width() - 2 * s - bar}}));
}

TEST_P(ChromeScaleTest, ToolPanelBorderAndGlyph) {
    const int s = GetParam().Scale;
    auto* tp = Place<TToolPanel>(20, 150, 160, 100);
    Show();
    const TPoint o = At(tp);
    // The border around the panel's body, one line wide.
    const int y = o.y + tp->CapHeight() + 10;
    EXPECT_EQ(Head(Walk(o.x, y, 1, 0, tp->Width()), 2)[0], (std::pair<TColor, int>{tp->Color_Border(), s}));
    // The caption bar sits inside the border.
    TImButton* bar = tp->CaptionButton();
    EXPECT_EQ(bar->Left(), s);
    EXPECT_EQ(bar->Top(), s);
    EXPECT_EQ(bar->Width(), tp->Width() - 2 * s);
    // The glyph: every pixel of the built-in picture as an s x s square of
    // its own colour, nothing blended.
    const TImageList* glyphs = bar->Images();
    ASSERT_NE(glyphs, nullptr);
    const TPoint g = Point(o.x + bar->Left() + bar->GlyphPos.x, o.y + bar->Top() + bar->GlyphPos.y);
    const Surface& px = glyphs->ImagePixels(0);
    const std::vector<uint8_t>& mask = glyphs->ImageMask(0);
    int opaque = 0;
    for (int sy = 0; sy < glyphs->Height(); ++sy)
        for (int sx = 0; sx < glyphs->Width(); ++sx) {
            if (!mask[static_cast<size_t>(sy * glyphs->Width() + sx)]) continue;
            ++opaque;
            const TColor want = PixelToColor(px.At(sx, sy));
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    ASSERT_EQ(Pixel(g.x + sx * s + dx, g.y + sy * s + dy), want) << sx << "," << sy;
        }
    EXPECT_GT(opaque, 0);
    // Laid out at its scaled size: it ends where the bar's right margin
    // (border and pressed shift) begins.
    EXPECT_EQ(bar->GlyphPos.x + glyphs->Width() * s, bar->Width() - 2 * bar->BorderWidth() * s - bar->Offset() * s);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ChromeScaleTest,
                         ::testing::Values(DpiCase{96, 1}, DpiCase{120, 1}, DpiCase{144, 1}, DpiCase{192, 2},
                                           DpiCase{288, 3}),
                         [](const ::testing::TestParamInfo<DpiCase>& i) { return std::to_string(i.param.Dpi); });

}  // namespace
