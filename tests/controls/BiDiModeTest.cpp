#include <string>
#include <utility>

#include <panelkit/components/ImButton.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/Caret.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/controls/PopupWindow.h>
#include <panelkit/runtime/Screen.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>
#include "support/Fixture.h"
#include "support/SPanelProbe.h"

using namespace panelkit;

namespace {

class BiDiModeTest : public HeadlessTest {};

// A control follows its parent's mode until it is given one of its own; a
// control moved to another parent takes that parent's.
TEST_F(BiDiModeTest, TheModeIsInheritedUntilSetAndAgainWhenAskedFor) {
    auto* outer = new TPanel(Form);
    outer->SetParent(Form);
    auto* inner = new TPanel(Form);
    inner->SetParent(outer);
    auto* other = new TPanel(Form);
    other->SetParent(Form);
    other->SetBiDiMode(bdLeftToRight);

    Form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(outer->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);
    EXPECT_TRUE(inner->ParentBiDiMode());
    EXPECT_EQ(other->BiDiMode(), bdLeftToRight) << "a control with its own mode follows no parent";
    EXPECT_FALSE(other->ParentBiDiMode());

    outer->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_FALSE(outer->ParentBiDiMode());
    EXPECT_EQ(inner->BiDiMode(), bdRightToLeftReadingOnly);

    outer->SetParentBiDiMode(true);
    EXPECT_EQ(outer->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);

    inner->SetParent(other);
    EXPECT_EQ(inner->BiDiMode(), bdLeftToRight);
}

TEST_F(BiDiModeTest, TheModesSayWhatMirrors) {
    struct Case {
        TBiDiMode Mode;
        bool Alignment, Reading, ScrollBar;
        unsigned LeftFlags;  // what DT_LEFT becomes
    };
    const Case cases[] = {
        {bdLeftToRight, false, false, false, DT_LEFT},
        {bdRightToLeft, true, true, true, DT_RIGHT | DT_RTLREADING},
        {bdRightToLeftNoAlign, false, true, true, DT_LEFT | DT_RTLREADING},
        {bdRightToLeftReadingOnly, false, true, false, DT_LEFT | DT_RTLREADING},
    };
    auto* label = new TLabel(Form);
    for (const Case& c : cases) {
        label->SetBiDiMode(c.Mode);
        EXPECT_EQ(label->UseRightToLeftAlignment(), c.Alignment) << c.Mode;
        EXPECT_EQ(label->UseRightToLeftReading(), c.Reading) << c.Mode;
        EXPECT_EQ(label->UseRightToLeftScrollBar(), c.ScrollBar) << c.Mode;
        EXPECT_EQ(label->DrawTextBiDiModeFlags(DT_LEFT), c.LeftFlags) << c.Mode;
        EXPECT_EQ(label->DrawTextBiDiModeFlags(DT_CENTER) & (DT_LEFT | DT_RIGHT | DT_CENTER), DT_CENTER) << c.Mode;
        EXPECT_EQ(label->BiDiAlignment(taLeftJustify), c.Alignment ? taRightJustify : taLeftJustify) << c.Mode;
        EXPECT_EQ(label->BiDiAlignment(taCenter), taCenter) << c.Mode;
    }
}

// Left- and right-aligned children trade edges, and an anchored child
// keeps its distance to the mirrored side as the parent grows.
TEST_F(BiDiModeTest, AlignAndAnchorsMirror) {
    auto* host = new TPanel(Form);
    host->SetParent(Form);
    host->SetBounds(0, 0, 200, 100);
    auto* left = new TPanel(Form);
    left->SetParent(host);
    left->SetWidth(30);
    left->SetAlign(alLeft);
    auto* right = new TPanel(Form);
    right->SetParent(host);
    right->SetWidth(20);
    right->SetAlign(alRight);
    auto* pinned = new TPanel(Form);
    pinned->SetParent(host);
    pinned->SetBounds(100, 10, 40, 20);  // anchored left and top, the default
    ShowForm();
    EXPECT_EQ(left->Left(), 0);
    EXPECT_EQ(right->Left(), 180);

    host->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(left->Left(), 170) << "alLeft takes the right edge";
    EXPECT_EQ(right->Left(), 0) << "alRight takes the left edge";
    host->SetWidth(260);
    EXPECT_EQ(left->Left(), 230);
    EXPECT_EQ(pinned->Left(), 160) << "anchored left, it keeps its distance to the right edge";
    EXPECT_EQ(pinned->Width(), 40);

    host->SetBiDiMode(bdRightToLeftNoAlign);
    EXPECT_EQ(left->Left(), 0) << "only bdRightToLeft mirrors Align";
}

// The combo box's button and its list's scroll bar go to the left, the
// item text to the right; the check box's glyph to the right.
TEST_F(BiDiModeTest, PartsOfControlsTakeTheOtherSide) {
    auto* combo = new TComboBox(Form);
    combo->SetParent(Form);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(10, 10, 120, 21);
    auto* check = new TCheckBox(Form);
    check->SetParent(Form);
    check->SetBounds(10, 50, 120, 17);
    ShowForm();
    // Nothing focused, so that no highlight covers the field.
    Form->SetActiveControl(nullptr);
    const TColor face = ColorToRGB(clBtnFace);
    const TColor window = ColorToRGB(clWindow);
    // Just inside the frame, at either end of the box.
    EXPECT_EQ(Pixel(10 + 6, 20), window);
    EXPECT_EQ(Pixel(10 + 120 - 6, 20), face);
    // The check box's white square at the left, the face colour at the right.
    EXPECT_EQ(Pixel(10 + 6, 58), window);
    EXPECT_EQ(Pixel(10 + 120 - 6, 58), face);

    Form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(Pixel(10 + 6, 20), face) << "the drop-down button stays at the right";
    EXPECT_EQ(Pixel(10 + 120 - 6, 20), window);
    EXPECT_EQ(Pixel(10 + 6, 58), face);
    EXPECT_EQ(Pixel(10 + 120 - 6, 58), window) << "the check box's glyph stays at the left";

    for (int i = 0; i < 20; ++i) combo->Items()->Add("Item " + std::to_string(i));
    combo->SetDroppedDown(true);
    App->ProcessMessages();
    const TRect list = combo->DropDownRect();
    ASSERT_FALSE(list.IsEmpty());
    // The scroll bar's face lies at the list's left, the items at its right.
    const WindowId popup = combo->DropDownWindow() ? combo->DropDownWindow()->Window() : Form->Window();
    const TPoint at = combo->DropDownWindow() ? Point(0, 0) : Point(list.Left, list.Top);
    EXPECT_EQ(Backend->PixelAt(popup, at.x + 8, at.y + list.Height() / 2), face);
    EXPECT_EQ(Backend->PixelAt(popup, at.x + list.Width() - 8, at.y + list.Height() / 2), window);
}

TEST_F(BiDiModeTest, ARightToLeftImageButtonPutsItsGlyphOnTheOtherSide) {
    auto* list = new TImageList(Form, 16, 16);
    auto* ltr = new TImButton(Form);
    auto* rtl = new TImButton(Form);
    for (TImButton* b : {ltr, rtl}) {
        b->SetParent(Form);
        b->SetImages(list);
        b->SetBounds(10, 10, 100, 30);
        b->SetCaption("Caption");
    }
    rtl->SetBiDiMode(bdRightToLeft);
    for (TButtonLayout layout : {blGlyphLeft, blGlyphRight}) {
        ltr->SetLayout(layout);
        rtl->SetLayout(layout == blGlyphLeft ? blGlyphRight : blGlyphLeft);
        ltr->CalcLayout();
        rtl->CalcLayout();
        EXPECT_EQ(rtl->GlyphPos.x, ltr->GlyphPos.x) << layout;
    }
}

// Text that fits stands against the right side of a right-to-left edit;
// a click lands on the same text as it shows there.
TEST_F(BiDiModeTest, ARightToLeftEditKeepsShortTextAtTheRight) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 200, 21);
    edit->SetText("abc");
    ShowForm();
    edit->SetFocus();
    // Caret places at the start and the end of the text, in the edit's
    // client coordinates.
    auto ends = [&] {
        Key(VK_HOME);
        const int home = CaretState().Bounds.Left;
        Key(VK_END);
        return std::pair<int, int>(home, CaretState().Bounds.Left);
    };
    const auto [ltrHome, ltrEnd] = ends();
    EXPECT_LT(ltrEnd, 100);
    edit->SetBiDiMode(bdRightToLeft);
    App->ProcessMessages();
    const auto [rtlHome, rtlEnd] = ends();
    EXPECT_GT(rtlEnd, 180);
    EXPECT_EQ(rtlEnd - rtlHome, ltrEnd - ltrHome) << "the same text, moved";
    // Clicks land on the text where it is shown: in the first letter's left
    // half, and in the last letter's right half.
    Click(10 + rtlHome + 1, 20);
    EXPECT_EQ(edit->SelStart(), 0);
    Click(10 + rtlEnd - 1, 20);
    EXPECT_EQ(edit->SelStart(), 3);
}

// The mirrored panel grips at its top-right and bottom-left corners.
TEST_F(BiDiModeTest, ARightToLeftSlidingPanelResizesFromTheMirroredCorners) {
    auto* panel = new SPanelProbe(Form);
    panel->SetParent(Form);
    panel->SetBounds(110, 80, 100, 80);
    panel->SetCanResize(true);
    panel->SetBiDiMode(bdRightToLeft);
    ShowForm();
    struct Case {
        int X, Y;
        TCursor Cursor;
        uint8_t Grip;  // top 2, bottom 4, left 8, right 16
    };
    const Case cases[] = {
        {97, 2, crSizeNESW, 2 | 16},
        {2, 77, crSizeNESW, 4 | 8},
        {2, 2, crSizeWE, 8},
        {97, 77, crSizeWE, 16},
    };
    for (const Case& c : cases) {
        panel->MouseMove(0, 50, 40);
        panel->MouseMove(0, c.X, c.Y);
        EXPECT_EQ(Screen->Cursor(), c.Cursor) << c.X << ", " << c.Y;
        panel->MouseDown(mbLeft, ssLeft, c.X, c.Y);
        EXPECT_EQ(panel->GripMode, c.Grip) << c.X << ", " << c.Y;
        panel->MouseUp(mbLeft, 0, c.X, c.Y);
    }
    // A drag on the top-right corner moves the top and the right edge.
    panel->MouseMove(0, 97, 2);
    panel->MouseDown(mbLeft, ssLeft, 97, 2);
    panel->MouseMove(ssLeft, 107, -8);
    EXPECT_EQ(panel->BoundsRect(), Rect(110, 70, 220, 160));
}

TEST_F(BiDiModeTest, DescriptionsStoreTheModeWhereItIsAControlsOwn) {
    auto* root = new TForm(App.get());
    ReadComponent(R"(object F : TForm {
  BiDiMode = bdRightToLeft
  object P : TPanel {
    object L : TLabel {
      Caption = "x"
    }
  }
  object Q : TPanel {
    BiDiMode = bdLeftToRight
  }
})",
                  root);
    auto* p = static_cast<TControl*>(root->FindComponent("P"));
    auto* l = static_cast<TControl*>(root->FindComponent("L"));
    auto* q = static_cast<TControl*>(root->FindComponent("Q"));
    EXPECT_EQ(p->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(l->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(q->BiDiMode(), bdLeftToRight);
    EXPECT_FALSE(q->ParentBiDiMode());
    const std::string text = WriteComponent(root);
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("BiDiMode = bdRightToLeft"), 1u) << text;
    EXPECT_EQ(count("BiDiMode = bdLeftToRight"), 1u) << text;
    EXPECT_EQ(count("ParentBiDiMode = False"), 1u) << text;
    auto* again = new TForm(App.get());
    ReadComponent(text, again);
    EXPECT_EQ(WriteComponent(again), text);
}

}  // namespace
