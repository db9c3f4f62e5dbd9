// At 96 pixels per inch the chrome is drawn exactly as it was before it
// learnt to scale: a form of every kind of chrome, without text (whose
// pixels depend on the fonts installed), compared pixel for pixel with a
// picture kept beside this test. PANELKIT_WRITE_PICTURES=DIR writes what
// was drawn there, to look at or to replace the picture after a deliberate
// change.
#include <cstdlib>
#include <filesystem>

#include <panelkit/components/ToolPanel.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/Png.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class Chrome96Test : public HeadlessTest {};

TEST_F(Chrome96Test, EveryKindOfChromeIsDrawnAsBefore) {
    auto place = [&](TControl* c, int l, int t, int w, int h) {
        c->SetParent(Form);
        c->SetBounds(l, t, w, h);
    };
    auto* raised = new TPanel(Form);
    place(raised, 8, 8, 90, 40);
    raised->SetBevelInner(bvLowered);
    raised->SetBevelWidth(2);
    raised->SetBorderWidth(1);
    auto* lowered = new TPanel(Form);
    place(lowered, 104, 8, 60, 40);
    lowered->SetBevelOuter(bvLowered);
    auto* plain = new TButton(Form);
    place(plain, 8, 56, 75, 25);
    auto* second = new TButton(Form);
    place(second, 90, 56, 75, 25);
    auto* pushed = new TButton(Form);
    place(pushed, 172, 56, 75, 25);
    auto* closed = new TComboBox(Form);
    place(closed, 8, 90, 120, 21);
    auto* disabled = new TComboBox(Form);
    place(disabled, 136, 90, 120, 21);
    disabled->SetEnabled(false);
    auto* open = new TComboBox(Form);
    place(open, 8, 120, 120, 21);
    for (int i = 0; i < 30; ++i) open->Items()->Add("");
    auto* tool = new TToolPanel(Form);
    place(tool, 200, 120, 160, 100);

    // The picture was kept when the open list was drawn inside the form,
    // which is still what happens where the display offers no popups.
    Backend->SetSupportsPopups(false);
    ShowForm();
    // Pressed, the last button is focused too: both looks at once.
    MoveTo(pushed->Left() + 10, pushed->Top() + 10);
    Press();
    open->SetDroppedDown(true);
    App->ProcessMessages();
    const Surface& drawn = Backend->FindWindow(Form->Window())->Pixels;

    if (const char* dir = std::getenv("PANELKIT_WRITE_PICTURES"))
        WritePng(drawn, (std::filesystem::path(dir) / "chrome-96dpi.png").string());
    const Surface kept = ReadPng(PANELKIT_SOURCE_DIR "/tests/controls/chrome-96dpi.png");
    ASSERT_EQ(kept.Width, drawn.Width);
    ASSERT_EQ(kept.Height, drawn.Height);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < drawn.Height; ++y)
        for (int x = 0; x < drawn.Width; ++x)
            if ((kept.At(x, y) & 0x00FFFFFFu) != (drawn.At(x, y) & 0x00FFFFFFu) && differ++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
    Release();
}

}  // namespace
