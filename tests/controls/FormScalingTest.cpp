// Forms designed at one resolution and shown at another: built in code they
// scale when their window is created, read from a description when loaded,
// and either way once.
#include <string>

#include <panelkit/controls/Button.h>
#include <panelkit/streaming/Reader.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class FormScalingTest : public HeadlessTest {
protected:
    // A form built in code as a program designed it: a 300 x 200 client
    // area at 96 pixels per inch with a button that has a font of its own.
    void Build(int designedDpi, bool scaled) {
        Form->SetBounds(kFormLeft, kFormTop, 0, 0);
        Form->SetClientWidth(300);
        Form->SetClientHeight(200);
        Form->SetPixelsPerInch(designedDpi);
        Form->SetScaled(scaled);
        Button = new TButton(Form);
        Button->SetParent(Form);
        Button->SetBounds(10, 20, 76, 24);
        Button->Font()->SetHeight(-12);
    }
    TButton* Button = nullptr;
};

TEST_F(FormScalingTest, FormsBuiltInCodeScaleToTheScreenWhenShown) {
    struct Case {
        int Screen, Designed;
        bool Scaled;
        int ClientW, ClientH;
        TRect ButtonBounds;
        int Font, PixelsPerInch;
    };
    const Case cases[] = {
        {192, 96, true, 600, 400, Bounds(20, 40, 152, 48), -24, 192},   // twice the size
        {192, 96, false, 300, 200, Bounds(10, 20, 76, 24), -12, 96},    // left as built
        {144, 96, true, 450, 300, Bounds(15, 30, 114, 36), -18, 144},
        {96, 96, true, 300, 200, Bounds(10, 20, 76, 24), -12, 96},      // nothing to do
        {96, 192, true, 150, 100, Bounds(5, 10, 38, 12), -6, 96},       // designed on a finer screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Designed << " dpi on " << c.Screen << (c.Scaled ? "" : ", not scaled"));
        TearDown();
        SetUp();
        Backend->SetDpi(c.Screen);
        Build(c.Designed, c.Scaled);
        EXPECT_EQ(Form->ClientWidth(), 300);  // nothing happens before the window exists
        ShowForm();
        EXPECT_EQ(Form->ClientWidth(), c.ClientW);
        EXPECT_EQ(Form->ClientHeight(), c.ClientH);
        EXPECT_EQ(Button->BoundsRect(), c.ButtonBounds);
        EXPECT_EQ(Button->Font()->Height(), c.Font);
        EXPECT_EQ(Form->PixelsPerInch(), c.PixelsPerInch);
        // The window has the scaled size; the form's place on the screen is
        // not scaled.
        const auto* w = Backend->FindWindow(Form->Window());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Pixels.Width, c.ClientW);
        EXPECT_EQ(Form->Left(), kFormLeft);
        // Hiding and showing again changes nothing.
        Form->Hide();
        ShowForm();
        EXPECT_EQ(Form->ClientWidth(), c.ClientW);
        EXPECT_EQ(Button->BoundsRect(), c.ButtonBounds);
    }
}

TEST_F(FormScalingTest, DescriptionFormsScaleOnceWhenLoaded) {
    struct Case {
        const char* Scaled;  // the stored value, or none
        int ClientW, ButtonW, PixelsPerInch;
    };
    const Case cases[] = {{"", 600, 152, 192}, {"Scaled = True", 600, 152, 192}, {"Scaled = False", 300, 76, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Scaled);
        TearDown();
        SetUp();
        Backend->SetDpi(192);
        const std::string text = std::string("object F : TForm {\n") + "  Width = 308\n  Height = 227\n  PixelsPerInch = 96\n  " + c.Scaled +
                                 "\n  object B : TButton { Left = 10 Top = 20 Width = 76 Height = 24 }\n}\n";
        ReadComponent(text, Form);
        EXPECT_EQ(Form->ClientWidth(), c.ClientW);
        EXPECT_EQ(Form->PixelsPerInch(), c.PixelsPerInch);
        ShowForm();
        EXPECT_EQ(Form->ClientWidth(), c.ClientW);
        ASSERT_EQ(Form->ControlCount(), 1);
        EXPECT_EQ(Form->Controls(0)->Width(), c.ButtonW);
        EXPECT_EQ(Form->Controls(0)->ChromeScale(), c.PixelsPerInch == 192 ? 2 : 1);
    }
}

// A form's limits are scaled with it, so that they still hold its scaled size.
TEST_F(FormScalingTest, ConstraintsScaleWithTheForm) {
    Backend->SetDpi(192);
    Build(96, true);
    Form->Constraints()->SetMinWidth(200);
    Form->Constraints()->SetMaxWidth(500);
    Button->Constraints()->SetMaxHeight(30);
    ShowForm();
    // The frame keeps its size; the client part of a limit doubles.
    EXPECT_EQ(Form->Constraints()->MinWidth(), 2 * (200 - 2 * TForm::kFrameWidth) + 2 * TForm::kFrameWidth);
    EXPECT_EQ(Form->Constraints()->MaxWidth(), 2 * (500 - 2 * TForm::kFrameWidth) + 2 * TForm::kFrameWidth);
    EXPECT_EQ(Form->ClientWidth(), 600);
    EXPECT_EQ(Button->Constraints()->MaxHeight(), 60);
    EXPECT_EQ(Button->Height(), 48);
}

// Shown while it is read (Visible = True stands before PixelsPerInch) or
// after, a form scales once, with everything read, and its aligned children
// fill the scaled client area instead of being aligned and then scaled again.
TEST_F(FormScalingTest, AlignedChildrenFillTheScaledForm) {
    for (const char* visible : {"", "  Visible = True\n"}) {
        SCOPED_TRACE(*visible ? "shown while read" : "shown after");
        TearDown();
        SetUp();
        Backend->SetDpi(192);
        ReadComponent(std::string("object F : TForm {\n  Width = 308\n  Height = 227\n") + visible +
                          "  PixelsPerInch = 96\n"
                          "  object P : TPanel {\n    Align = alTop\n    Height = 40\n"
                          "    object Q : TPanel { Align = alClient }\n  }\n"
                          "  object B : TButton {\n    Left = 200\n    Top = 100\n    Width = 76\n    Height = 24\n"
                          "    Anchors = [akTop, akRight]\n  }\n}\n",
                      Form);
        ShowForm();
        ASSERT_EQ(Form->ControlCount(), 2);
        auto* p = static_cast<TWinControl*>(Form->Controls(0));
        ASSERT_EQ(p->ControlCount(), 1);
        EXPECT_EQ(Form->ClientWidth(), 600);
        EXPECT_EQ(p->BoundsRect(), Bounds(0, 0, 600, 80));
        EXPECT_EQ(p->Controls(0)->BoundsRect(), p->ClientRect());
        EXPECT_EQ(Form->Controls(1)->BoundsRect(), Bounds(400, 200, 152, 48));
    }
}

}  // namespace
