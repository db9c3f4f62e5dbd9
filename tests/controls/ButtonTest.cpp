/*
 * Drives a TButton on a headless form with simulated mouse and keyboard input, and checks when its
 * click event fires, what state it reports and which pixels it paints. The fixture puts one button
 * at (50, 40), 75 by 25, and counts its clicks in a member that the tests compare and reset. Input
 * and pixel reads come after ShowForm. Mouse positions are in form coordinates, so (60, 50) is the
 * button's own (10, 10) and (200, 200) is outside it, while pixels are addressed from the button's
 * corner.
 */
#include <algorithm>

#include <panelkit/controls/Button.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class ButtonTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Button = new TButton(Form);
        Button->SetParent(Form);
        Button->SetBounds(50, 40, 75, 25);
        Button->SetCaption("Hide");
        // The handler reads Button when it runs, not when it is set, so the sender is compared
        // with whatever the member points to at that moment.
        Button->OnClick = TNotifyEvent([this](TObject* s) {
            EXPECT_EQ(s, Button);
            ++Clicks;
        });
    }

    // Pixel of the button in its own client coordinates.
    TColor At(int x, int y) { return Pixel(Button->Left() + x, Button->Top() + y); }

    TButton* Button = nullptr;
    int Clicks = 0;
};

TEST_F(ButtonTest, DefaultsMakeAFocusablePushButton) {
    EXPECT_STREQ(Button->ClassName(), "TButton");
    EXPECT_TRUE(Button->TabStop());
    EXPECT_EQ(Button->Color(), clBtnFace);
    // SetUp gives the fixture's button this same size by hand, so only one that never had its
    // bounds set can show the default.
    auto* fresh = new TButton(Form);
    EXPECT_EQ(fresh->Width(), 75);
    EXPECT_EQ(fresh->Height(), 25);
}

TEST_F(ButtonTest, ClicksWhenPressedAndReleasedInside) {
    ShowForm();
    Click(60, 50);
    EXPECT_EQ(Clicks, 1);
    EXPECT_TRUE(Button->Focused());
}

TEST_F(ButtonTest, NoClickWhenReleasedOutside) {
    ShowForm();
    MoveTo(60, 50);
    Press();
    MoveTo(200, 200);
    Release();
    EXPECT_EQ(Clicks, 0);
    // Coming back in before the release still counts.
    MoveTo(60, 50);
    // Clicks is still 0 from the first half, so the 1 expected below comes from this second press
    // alone.
    Press();
    MoveTo(200, 200);
    MoveTo(70, 55);
    Release();
    EXPECT_EQ(Clicks, 1);
}

TEST_F(ButtonTest, OtherMouseButtonsDoNotClick) {
    ShowForm();
    MoveTo(60, 50);
    Press(mbRight);
    Release(mbRight);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, SpaceAndEnterClickTheFocusedButton) {
    auto* other = new TButton(Form);
    other->SetParent(Form);
    other->SetBounds(150, 40, 75, 25);
    int otherClicks = 0;
    other->OnClick = TNotifyEvent([&](TObject*) { ++otherClicks; });
    ShowForm();
    // Nothing here asks for focus: showing the form gives it to the first button in tab order,
    // which is the one created first.
    ASSERT_TRUE(Button->Focused());
    for (uint16_t key : {VK_SPACE, VK_RETURN}) {
        SCOPED_TRACE(key);
        Clicks = otherClicks = 0;
        Key(key);
        EXPECT_EQ(Clicks, 1);
        EXPECT_EQ(otherClicks, 0);
    }
    other->SetFocus();
    // otherClicks is already 0 from the last round of the loop, where only Clicks went up.
    Clicks = 0;
    Key(VK_SPACE);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(otherClicks, 1);
    // Other keys do nothing.
    Key('A');
    Key(VK_ESCAPE);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(ButtonTest, LooksRaisedThenSunkenWhileHeld) {
    auto* other = new TButton(Form);
    other->SetParent(Form);
    other->SetBounds(150, 40, 75, 25);
    // Moves the other button to the front of the tab order, so the form opens with focus there. A
    // focused button has an extra dark border, which would shift the edges read below.
    other->SetTabOrder(0);
    ShowForm();
    ASSERT_FALSE(Button->Focused());
    const int w = Button->Width(), h = Button->Height();
    // Unfocused: light top-left edges, dark bottom-right, face inside.
    EXPECT_EQ(At(0, 0), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(At(w - 1, h - 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(At(w - 2, h - 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(3, h / 2), ColorToRGB(clBtnFace));

    MoveTo(60, 50);
    Press();
    ASSERT_TRUE(Button->Focused());
    EXPECT_TRUE(Button->Down());
    // Held: a dark outline and a flat shadow edge where the light one was.
    EXPECT_EQ(At(0, 0), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(At(1, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(w - 2, h - 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(2, 2), ColorToRGB(clBtnFace));

    // Dragged out, it pops up again but keeps the focus border.
    MoveTo(200, 200);
    EXPECT_FALSE(Button->Down());
    EXPECT_EQ(At(0, 0), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(At(1, 1), ColorToRGB(clBtnHighlight));
    // The focus border pushes the raised frame in by one pixel: the dark corner that was at (74,
    // 24) without focus is now at (73, 23).
    EXPECT_EQ(At(w - 2, h - 2), ColorToRGB(cl3DDkShadow));
    Release();
    EXPECT_FALSE(Button->Down());
}

TEST_F(ButtonTest, FocusedLookHasADottedOutline) {
    ShowForm();
    ASSERT_TRUE(Button->Focused());
    // The XOR below flips the three colour bytes and leaves the top byte alone: 0xC0C0C0 would
    // become 0x3F3F3F.
    const TColor face = ColorToRGB(clBtnFace);
    // The outline inverts every other pixel, four pixels in from the edge.
    EXPECT_EQ(At(4, 4), face ^ 0x00FFFFFF);
    EXPECT_EQ(At(5, 4), face);
    EXPECT_EQ(At(6, 4), face ^ 0x00FFFFFF);
    EXPECT_EQ(At(3, 4), face);
}

TEST_F(ButtonTest, CaptionIsCentred) {
    ShowForm();
    Button->SetBounds(50, 40, 120, 25);
    const TColor face = ColorToRGB(clBtnFace);
    // Ink inside the frame and clear of the focus outline.
    int left = 1000, right = -1;
    for (int y = 5; y < Button->Height() - 5; ++y)
        for (int x = 5; x < Button->Width() - 5; ++x) {
            const TColor c = At(x, y);
            if (c == face) continue;
            left = std::min(left, x);
            // One past the last ink column, so Width() - right counts the empty columns on that
            // side as left does on the other. Ink in columns 45 to 74 of 120 gives left 45, right
            // 75 and 45 free columns on each side.
            right = std::max(right, x + 1);
        }
    // With no ink at all, left stays 1000 and right -1, and the test stops here.
    ASSERT_LT(left, right);
    EXPECT_NEAR(left, Button->Width() - right, 2);
}

TEST_F(ButtonTest, DisabledButtonNeitherClicksNorFocuses) {
    Button->SetEnabled(false);
    ShowForm();
    EXPECT_FALSE(Button->Focused());
    Click(60, 50);
    EXPECT_EQ(Clicks, 0);
    EXPECT_FALSE(Button->Focused());
    Button->SetFocus();
    Key(VK_SPACE);
    Key(VK_RETURN);
    EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, DisabledCaptionIsEmbossedGrey) {
    ShowForm();
    auto inkRange = [&](int& darkest, int& lightest) {
        darkest = 255;
        lightest = 0;
        for (int y = 5; y < Button->Height() - 5; ++y)
            for (int x = 5; x < Button->Width() - 5; ++x) {
                // The middle byte, green, stands in for brightness, which is exact for greys:
                // 0x808080 gives 128.
                const int g = (At(x, y) >> 8) & 0xFF;
                darkest = std::min(darkest, g);
                lightest = std::max(lightest, g);
            }
    };
    int dark, light;
    inkRange(dark, light);
    EXPECT_LT(dark, 64);  // black text
    Button->SetEnabled(false);
    inkRange(dark, light);
    // Shadow grey over a highlight: nothing near black, something lighter
    // than the face.
    EXPECT_GE(dark, ((ColorToRGB(clBtnShadow) >> 8) & 0xFF) - 1);
    EXPECT_GT(light, (ColorToRGB(clBtnFace) >> 8) & 0xFF);
}

TEST_F(ButtonTest, DisablingWhileHeldCancelsTheClick) {
    ShowForm();
    MoveTo(60, 50);
    Press();
    // Disabling must drop the held state at once, so that the release which follows has no press
    // to complete.
    Button->SetEnabled(false);
    EXPECT_FALSE(Button->Down());
    Release();
    EXPECT_EQ(Clicks, 0);
}

TEST_F(ButtonTest, ClickHandlerMayFreeTheButton) {
    // Replaces the fixture's counting handler. The button is deleted inside its own event, so
    // whatever raises the event must not touch it afterwards.
    Button->OnClick = TNotifyEvent([this](TObject*) {
        delete Button;
        Button = nullptr;
    });
    ShowForm();
    Click(60, 50);
    // Null here proves that the handler ran.
    EXPECT_EQ(Button, nullptr);
    Click(60, 50);  // nothing there any more
}

}  // namespace
