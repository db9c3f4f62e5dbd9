#pragma once
#include <memory>

#include <panelkit/backend/Backend.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// The backend for real windows through SDL2 (link PanelKit::SDL). Throws
/// ENoDisplay, naming what it tried, when no display can be opened. Nothing
/// of SDL or X11 is declared to the program: it may include their headers
/// before or after ours.
PANELKIT_API std::unique_ptr<IBackend> CreateSdlBackend();

}  // namespace panelkit
