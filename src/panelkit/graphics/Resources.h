#pragma once
#include <cstddef>
#include <string>
#include <panelkit/core/Export.h>

namespace panelkit {

/// Named binary resources compiled into the program (see
/// cmake/EmbedResources.cmake).
struct PANELKIT_API ResourceData {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

PANELKIT_API void RegisterResource(const char* name, const unsigned char* data, std::size_t size);
PANELKIT_API bool HasResource(const std::string& name);
/// Throws EResNotFound naming the resource when it is not there.
PANELKIT_API ResourceData FindResource(const std::string& name);

/// Stand-in for the module handle that resource loaders take.
using HINSTANCE = void*;
constexpr HINSTANCE HInstance = nullptr;

}  // namespace panelkit
