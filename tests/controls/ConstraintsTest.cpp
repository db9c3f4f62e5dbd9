/*
 * Checks how size limits act on panels and on a form in a headless window. Limits are set through
 * Constraints(), the bounds are changed, and the resulting size is read back. The form test also
 * follows a limit down to the backend's window and back up through a resize by the user.
 */
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class ConstraintsTest : public HeadlessTest {};

TEST_F(ConstraintsTest, BoundsStayWithinTheLimits) {
    struct Case {
        int MinW, MinH, MaxW, MaxH;
        int AskW, AskH;
        int W, H;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5, 500, 5, 500},          // no limits
        {40, 30, 0, 0, 10, 10, 40, 30},        // minimums
        {40, 30, 0, 0, 90, 80, 90, 80},
        {0, 0, 60, 50, 90, 80, 60, 50},        // maximums
        {0, 0, 60, 50, 20, 20, 20, 20},
        {40, 0, 60, 0, 50, 999, 50, 999},      // one side only
        {80, 80, 60, 60, 70, 70, 80, 80},      // a minimum above the maximum wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.MinW << "," << c.MinH << " .. " << c.MaxW << "," << c.MaxH << " ask "
                                        << c.AskW << "x" << c.AskH);
        auto* p = new TPanel(Form);
        p->SetParent(Form);
        // Setting a limit may already resize the panel, so SetBounds comes last and the result
        // depends on the asked size.
        p->Constraints()->SetMinWidth(c.MinW);
        p->Constraints()->SetMinHeight(c.MinH);
        p->Constraints()->SetMaxWidth(c.MaxW);
        p->Constraints()->SetMaxHeight(c.MaxH);
        p->SetBounds(7, 9, c.AskW, c.AskH);
        EXPECT_EQ(p->Left(), 7);
        EXPECT_EQ(p->Top(), 9);
        EXPECT_EQ(p->Width(), c.W);
        EXPECT_EQ(p->Height(), c.H);
        delete p;
    }
}

TEST_F(ConstraintsTest, NewLimitsApplyAtOnce) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(0, 0, 100, 100);
    p->Constraints()->SetMaxWidth(70);
    EXPECT_EQ(p->Width(), 70);
    p->Constraints()->SetMinHeight(120);
    EXPECT_EQ(p->Height(), 120);
    p->Constraints()->SetMinHeight(-5);  // read as no limit
    EXPECT_EQ(p->Constraints()->MinHeight(), 0);
    // Height 10 is possible because -5 has replaced the earlier minimum of 120.
    p->SetHeight(10);
    EXPECT_EQ(p->Height(), 10);
}

TEST_F(ConstraintsTest, FormLimitsBecomeTheWindowsClientLimits) {
    // The form's limits include frame and caption, the window's cover the client area, so the
    // added extras drop out again: at least 200 wide, at most 250 high. In SizeLimits 0 stands for
    // no limit.
    Form->Constraints()->SetMinWidth(200 + 2 * TForm::kFrameWidth);
    Form->Constraints()->SetMaxHeight(250 + TForm::kCaptionHeight + TForm::kFrameWidth);
    ShowForm();
    const auto* w = Backend->FindWindow(Form->Window());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SizeLimits, (TRect{200, 0, 0, 250}));
    EXPECT_EQ(Form->ClientHeight(), 250);  // 300 was above the maximum
    // A resize by the user past a limit ends at the limit.
    Backend->UserResize(Form->Window(), 120, 240);
    App->ProcessMessages();
    // The asked width of 120 is raised to 200; the height of 240 is under 250 and stays.
    EXPECT_EQ(Form->ClientWidth(), 200);
    EXPECT_EQ(Form->ClientHeight(), 240);
    EXPECT_EQ(w->Pixels.Width, 200);
    Form->Constraints()->SetMinWidth(0);
    EXPECT_EQ(w->SizeLimits, (TRect{0, 0, 0, 250}));
}

}  // namespace
