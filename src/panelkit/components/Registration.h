#pragma once
#include <panelkit/core/Export.h>

namespace panelkit {

/// Makes the four components known to the description reader. A program
/// calls it before it reads a description that names them (the demo does so
/// on its way from main to its form); calling it again does nothing. Nothing
/// is registered before main, so a static link cannot lose it.
PANELKIT_API void RegisterComponentClasses();

}  // namespace panelkit
