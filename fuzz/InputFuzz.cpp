// Drives the demo-like form with input and property writes chosen by the
// fuzzer's bytes, checking the same invariants as the seeded robustness test
// after every step.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/InputFuzzStep.h"

using namespace panelkit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    InputFuzzRig rig;
    auto pick = [&in](uint32_t n) { return in.ConsumeIntegralInRange<uint32_t>(0, n - 1); };
    for (int step = 0; step < 300 && in.remaining_bytes() > 0; ++step) {
        if (!rig.Step(pick)) {
            std::fprintf(stderr, "step %d: %s\n", step, rig.Error().c_str());
            std::abort();
        }
    }
    return 0;
}
