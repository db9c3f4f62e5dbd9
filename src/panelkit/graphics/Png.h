#pragma once
#include <string>

#include <panelkit/core/Export.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

/// PNG files for screenshots, icons and test images. Failures raise Exception
/// naming the file and the reason.
///
/// A surface whose pixels are all opaque is written as RGB; otherwise the
/// alpha channel is written too. Reading keeps the file's alpha (0xAARRGGBB),
/// so an icon keeps its transparency.
PANELKIT_API void WritePng(const Surface& surface, const std::string& path);
/// Reads a PNG file into a surface.
PANELKIT_API Surface ReadPng(const std::string& path);

}  // namespace panelkit
