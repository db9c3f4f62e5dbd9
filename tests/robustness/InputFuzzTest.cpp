// Random input and property writes on the demo's form, checked after every
// step. Seeds are fixed so that a failure replays exactly.
#include <gtest/gtest.h>

#include <random>

#include "support/InputFuzzStep.h"

using namespace panelkit;

namespace {

class InputFuzzTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(InputFuzzTest, InvariantsHoldAfterEveryStep) {
    InputFuzzRig rig;
    std::mt19937 rng(GetParam());
    auto pick = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    ASSERT_TRUE(rig.Check()) << rig.Error();
    for (int step = 0; step < 400; ++step)
        ASSERT_TRUE(rig.Step(pick)) << "seed " << GetParam() << ", step " << step << ": " << rig.Error();
}

INSTANTIATE_TEST_SUITE_P(Seeds, InputFuzzTest, ::testing::Values(1u, 7u, 42u, 1234u, 99991u, 2024u));

// The huge border widths in the mix must actually have produced overflow
// reports through the handler, or the run never exercised that path.
TEST(InputFuzzRigTest, HugeBorderWidthReportsThroughTheHandler) {
    InputFuzzRig rig;
    rig.Demo->ToolPanel1->CaptionButton()->SetBorderWidth(INT32_MAX);
    rig.Demo->ToolPanel1->CaptionButton()->Invalidate();
    rig.App->ProcessMessages();
    EXPECT_EQ(rig.Overflows, 1);
    EXPECT_TRUE(rig.Check()) << rig.Error();
}

}  // namespace
