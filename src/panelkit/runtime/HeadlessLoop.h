#pragma once
#include <cstdint>

#include <panelkit/backend/HeadlessBackend.h>

namespace panelkit {

class TApplication;

// Moves the headless backend's virtual clock forward by ms, letting the
// application handle every timer tick at its exact due time, in order.
void AdvanceHeadless(TApplication& app, HeadlessBackend& backend, uint64_t ms);

}  // namespace panelkit
