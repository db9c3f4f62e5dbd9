/*
 * Checks in the headless fixture that a flat red panel paints its own area and leaves the form's
 * colour outside.
 */
#include "support/Fixture.h"
#include <panelkit/controls/Panel.h>

using namespace panelkit;

TEST_F(HeadlessTest, PanelPaintsItsColour) {
    auto* p = new TPanel(Form);
    p->SetParent(Form);
    p->SetBounds(10, 10, 50, 40);
    p->SetBevelOuter(bvNone);
    p->SetColor(clRed);
    ShowForm();
    EXPECT_EQ(Pixel(20, 20), clRed);
    EXPECT_EQ(Pixel(5, 5), ColorToRGB(clBtnFace));
}
