#pragma once
#include <cstdint>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/core/Export.h>

namespace panelkit {

class TApplication;

/// Moves the headless backend's virtual clock forward by ms, letting the
/// application handle every timer tick at its exact due time, in order.
PANELKIT_API void AdvanceHeadless(TApplication& app, HeadlessBackend& backend, uint64_t ms);

}  // namespace panelkit
