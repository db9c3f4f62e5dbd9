#pragma once
#include <cstddef>
#include <string>

#include <panelkit/core/Export.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

/// Icons (.ico files): a directory of images, each a DIB of twice its height
/// (the colour image, then a one-bit transparency mask) or a PNG.
///
/// The result is 0xAARRGGBB with real alpha: 0 where the icon is transparent,
/// so unlike a window surface it is not all opaque. Of several images the
/// largest is taken, and of equally large ones the deepest. PNG images are
/// passed over; an icon holding nothing else is refused. Malformed data
/// raises EInvalidGraphic.
PANELKIT_API Surface ReadIcon(const unsigned char* data, std::size_t size);

/// The icon resource `name` (see Resources.h); EResNotFound when missing.
PANELKIT_API Surface LoadIconResource(const std::string& name);

}  // namespace panelkit
