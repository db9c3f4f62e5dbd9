/*
 * Checks a label in a headless window, by comparing its bounds with text measured separately and
 * by reading back painted pixels. The fixture puts one captioned label on the form before each
 * test. Tests of size alone read the bounds straight after a property changes; those that look at
 * pixels or click call ShowForm first. InkBounds reduces the painted pixels to a rectangle, so
 * that drawing can be compared with the label's own bounds.
 */
#include <algorithm>
#include <string>

#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// Bounds of the pixels in `area` (form client coordinates) that differ from
// `background`; empty when there are none.
TRect InkBounds(HeadlessBackend* b, WindowId w, const TRect& area, TColor background) {
    TRect ink{};
    bool any = false;
    // Named colours such as clBtnFace are not plain RGB values, so the background is resolved
    // before it is compared with a pixel.
    const TColor bg = ColorToRGB(background);
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            if (b->PixelAt(w, x, y) == bg) continue;
            // The first hit replaces the zero rectangle, so the union does not depend on how an
            // empty operand is treated. Right and bottom are exclusive: a single pixel at (5, 7)
            // gives 5, 7, 6, 8.
            if (!any) ink = Rect(x, y, x + 1, y + 1);
            ink = UnionRect(ink, Rect(x, y, x + 1, y + 1));
            any = true;
        }
    return ink;
}

class LabelTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Label = new TLabel(Form);
        Label->SetParent(Form);
        // With AutoSize on from the start, only the position survives from these bounds; the size
        // gives way to that of the caption set next.
        Label->SetBounds(20, 30, 10, 10);
        Label->SetCaption("Can Resize");
    }

    // Measures on a canvas of its own with a copy of the label's font, so the expected width does
    // not come from the label's sizing. The font is read at each call, so a later font change is
    // taken into account.
    int TextWidth(const std::string& s) {
        TCanvas m;
        m.Font()->Assign(*Label->Font());
        return m.TextWidth(s);
    }
    int TextHeight() {
        TCanvas m;
        m.Font()->Assign(*Label->Font());
        return m.TextHeight("Ag");
    }

    TLabel* Label = nullptr;
};

TEST_F(LabelTest, AutoSizeFollowsTheTextAndItsFont) {
    EXPECT_TRUE(Label->AutoSize());
    EXPECT_EQ(Label->Width(), TextWidth("Can Resize"));
    EXPECT_EQ(Label->Height(), TextHeight());
    EXPECT_EQ(Label->Left(), 20);
    EXPECT_EQ(Label->Top(), 30);

    Label->SetCaption("SlideTo");
    EXPECT_EQ(Label->Width(), TextWidth("SlideTo"));

    // The font changes in place and the caption stays, so the label has to react to its font
    // alone.
    Label->Font()->SetHeight(-20);
    EXPECT_EQ(Label->Width(), TextWidth("SlideTo"));
    EXPECT_EQ(Label->Height(), TextHeight());
    // The line above measures with the same font and would also hold if SetHeight had no effect;
    // this fixed bound shows that the text really grew.
    EXPECT_GT(Label->Height(), 15);
}

TEST_F(LabelTest, WithoutAutoSizeKeepsItsBounds) {
    Label->SetAutoSize(false);
    Label->SetBounds(20, 30, 7, 5);
    Label->SetCaption("A much longer caption");
    EXPECT_EQ(Label->BoundsRect(), Bounds(20, 30, 7, 5));
}

TEST_F(LabelTest, WordWrapKeepsTheWidthAndGrowsDown) {
    // AutoSize is off while the width is set, since a label fitting its text on one line would
    // replace that width. It comes back on after WordWrap, when only the height may follow the
    // text. The width holds "Can Resize" plus 2 pixels, so the later caption breaks into "Can
    // Resize", "Can Drag" and "SlideTo": three lines.
    Label->SetAutoSize(false);
    Label->SetBounds(20, 30, TextWidth("Can Resize") + 2, 5);
    Label->SetWordWrap(true);
    Label->SetAutoSize(true);
    Label->SetCaption("Can Resize Can Drag SlideTo");
    EXPECT_EQ(Label->Width(), TextWidth("Can Resize") + 2);
    EXPECT_EQ(Label->Height(), 3 * TextHeight());
}

TEST_F(LabelTest, DrawsItsTextInsideItsBoundsInTheFontColour) {
    Label->SetColor(clWhite);
    Label->Font()->SetColor(clRed);
    ShowForm();
    const TRect around = Rect(0, 0, 200, 100);
    // Measured against the form's face, the white fill and the red text both count as ink.
    const TRect ink = InkBounds(Backend, Form->Window(), around, clBtnFace);
    // Everything that is not the form's face belongs to the label.
    EXPECT_EQ(UnionRect(ink, Label->BoundsRect()), Label->BoundsRect());
    // Measured against the fill, only the text is left.
    const TRect text = InkBounds(Backend, Form->Window(), Label->BoundsRect(), clWhite);
    ASSERT_FALSE(text.IsEmpty());
    bool solid = false;
    for (int y = text.Top; y < text.Bottom; ++y)
        for (int x = text.Left; x < text.Right; ++x) {
            const TColor c = Backend->PixelAt(Form->Window(), x, y);
            if (c == ColorToRGB(clWhite)) continue;
            // Ink is the font colour blended over the white fill.
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            // Red and white both have 255 in the red channel, so any blend of them keeps it, while
            // green and blue fall together: half coverage gives about (255, 128, 128).
            EXPECT_EQ(r, 255) << x << "," << y;
            EXPECT_EQ(g, b) << x << "," << y;
            // Green below 96 needs more than about 62% font colour, so a caption drawn only as a
            // faint smear does not pass.
            if (g < 96) solid = true;
        }
    EXPECT_TRUE(solid);
}

TEST_F(LabelTest, FillsWithTheParentsColourUnlessTransparent) {
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(10, 10, 200, 100);
    panel->SetColor(clAqua);
    // A yellow block on the panel, under the label under test.
    auto* block = new TLabel(Form);
    block->SetParent(panel);
    block->SetAutoSize(false);
    block->SetCaption("");
    block->SetBounds(0, 0, 150, 60);
    block->SetColor(clYellow);
    // Joins the panel after the block and so paints over it. Its position now counts from the
    // panel's corner.
    Label->SetParent(panel);
    Label->SetAutoSize(false);
    // In form coordinates the label covers 20 to 140 across and 20 to 60 down. The probed point
    // (138, 58) lies just inside its bottom right corner and also over the block, which covers 10
    // to 160 by 10 to 70.
    Label->SetBounds(10, 10, 120, 40);
    ShowForm();
    EXPECT_TRUE(Label->ParentColor());
    EXPECT_FALSE(Label->Transparent());
    // Far right of the label, clear of its left-aligned text.
    EXPECT_EQ(Pixel(10 + 10 + 118, 10 + 10 + 38), ColorToRGB(clAqua));
    // An opaque label hides the block under the panel's aqua; a transparent one lets the block
    // show, so the same point turns yellow.
    Label->SetTransparent(true);
    EXPECT_EQ(Pixel(10 + 10 + 118, 10 + 10 + 38), ColorToRGB(clYellow));
}

TEST_F(LabelTest, AlignmentPlacesTheText) {
    struct Case {
        TAlignment Align;
        const char* Name;
    };
    const Case cases[] = {{taLeftJustify, "left"}, {taCenter, "centre"}, {taRightJustify, "right"}};
    ShowForm();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        // A label fitted to its text would have no spare width in which alignment could show.
        Label->SetAutoSize(false);
        Label->SetBounds(20, 30, 200, TextHeight());
        Label->SetColor(clWhite);
        Label->SetAlignment(k.Align);
        // Lets the repaint happen; otherwise the pixels could still show the previous alignment.
        App->ProcessMessages();
        const TRect ink = InkBounds(Backend, Form->Window(), Label->BoundsRect(), clWhite);
        ASSERT_FALSE(ink.IsEmpty());
        // The label spans 20 to 220 and ink.Right is exclusive, so both gaps count blank columns.
        const int leftGap = ink.Left - 20, rightGap = 220 - ink.Right;
        // A text 60 pixels wide would leave 140, and centring should then put about 70 on the
        // left. The tolerance of 3 is for glyphs whose ink does not fill their measured width.
        const int slack = 200 - TextWidth("Can Resize");
        switch (k.Align) {
            case taLeftJustify: EXPECT_LT(leftGap, 3); break;
            case taRightJustify: EXPECT_LT(rightGap, 3); break;
            case taCenter: EXPECT_NEAR(leftGap, slack / 2, 3); break;
        }
    }
}

TEST_F(LabelTest, IsNoWindowAndTakesNoFocus) {
    EXPECT_FALSE(Label->IsWindowed());
    EXPECT_STREQ(Label->ClassName(), "TLabel");
    ShowForm();
    Click(Label->Left() + 2, Label->Top() + 2);
    EXPECT_EQ(Form->ActiveControl(), nullptr);
}

}  // namespace
