// Overflowing layout arithmetic in the picture control and the image button:
// one message box per paint request, and the form stays usable.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include "support/ShippedDemoForm.h"

using namespace panelkit;

namespace {

struct OverflowCase {
    const char* Name;
    // Returns the base type for both classes, so one test body can drive either control. The
    // argument becomes the control's owner, and the test never deletes the control itself.
    std::function<TImages*(TComponent*)> Make;
    int32_t BorderWidth;
};

class ExtremeValuesTest : public ::testing::TestWithParam<OverflowCase> {
protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        // The raw pointer is taken before ownership moves into the application, so it is valid
        // only while App lives.
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        Demo = std::make_unique<ShippedDemoForm>(*App);
    }
    void TearDown() override {
        // The form was built on *App, so it has to go before the application does.
        Demo.reset();
        App.reset();
    }
    // Takes form coordinates and converts them to screen positions for the backend. Messages are
    // processed once, after both press and release.
    void ClickAt(int x, int y) {
        Backend->MoveMouse(ShippedDemoForm::ScreenX(x), ShippedDemoForm::ScreenY(y));
        Backend->PressMouse();
        Backend->ReleaseMouse();
        App->ProcessMessages();
    }

    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
    std::unique_ptr<ShippedDemoForm> Demo;
};

TEST_P(ExtremeValuesTest, OneMessagePerPaintRequestAndTheFormStaysUsable) {
    // Below the tool panel, clear of its slide, so only our control overflows.
    TImages* c = GetParam().Make(Demo->Form);
    c->SetParent(Demo->Form);
    c->SetBounds(20, 130, 40, 40);
    c->SetImages(Demo->ImageList1);
    App->ProcessMessages();
    // The control has been set up and processed with its initial border by now, so every message
    // counted later stems from the border width set below.
    ASSERT_TRUE(Backend->Messages().empty());

    c->SetBorderWidth(GetParam().BorderWidth);
    App->ProcessMessages();
    ASSERT_EQ(Backend->Messages().size(), 1u);
    // rfind from position 0 returns 0 only when the text starts with the phrase; whatever follows
    // it may vary.
    EXPECT_EQ(Backend->Messages()[0].Text.rfind("Integer overflow", 0), 0u) << Backend->Messages()[0].Text;

    // No storm: nothing new without a new request.
    App->ProcessMessages();
    AdvanceHeadless(*App, *Backend, 100);
    EXPECT_EQ(Backend->Messages().size(), 1u);

    // The border still overflows, so a fresh request must report again: the count goes from 1 to
    // 2, which shows that the first failure did not silence the control.
    c->Invalidate();
    App->ProcessMessages();
    EXPECT_EQ(Backend->Messages().size(), 2u);

    // "Hide" still works: the tool panel starts rolling up.
    ClickAt(215 + 37, 156 + 12);
    // Checked before the clock advances, while the panel is still moving; the final height is
    // checked after the slide has had time to finish.
    EXPECT_TRUE(Demo->ToolPanel1->Hiding());
    AdvanceHeadless(*App, *Backend, 200);
    EXPECT_EQ(Demo->ToolPanel1->Height(), 23);
    EXPECT_EQ(Backend->Messages().size(), 2u);
}

// INT32_MAX / 2 + 1 is 1073741824, the smallest width whose double, 2147483648, no longer fits an
// int32_t. INT32_MIN covers the negative end.
INSTANTIATE_TEST_SUITE_P(
    Controls, ExtremeValuesTest,
    ::testing::Values(OverflowCase{"ImagesMax", [](TComponent* o) -> TImages* { return new TImages(o); }, INT32_MAX},
                      OverflowCase{"ImagesHalf", [](TComponent* o) -> TImages* { return new TImages(o); },
                                   INT32_MAX / 2 + 1},
                      OverflowCase{"ImButtonMax", [](TComponent* o) -> TImages* { return new TImButton(o); },
                                   INT32_MAX},
                      OverflowCase{"ImButtonMin", [](TComponent* o) -> TImages* { return new TImButton(o); },
                                   INT32_MIN}),
    [](const ::testing::TestParamInfo<OverflowCase>& i) { return std::string(i.param.Name); });

}  // namespace
