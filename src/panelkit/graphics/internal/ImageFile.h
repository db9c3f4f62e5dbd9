#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/Surface.h>

namespace panelkit {

// The largest picture file read: a bitmap of TBitmap::kMaxPixels at 32 bits
// a pixel, with room for headers and padding. A PNG of the largest size
// compresses to less.
constexpr std::uint64_t kMaxImageFileBytes = 4 * static_cast<std::uint64_t>(TBitmap::kMaxPixels) + (1u << 20);

// A PNG held in memory, read as ReadPng reads a file; failures raise
// Exception naming `name`.
Surface DecodePng(const unsigned char* data, std::size_t size, const std::string& name);

}  // namespace panelkit
