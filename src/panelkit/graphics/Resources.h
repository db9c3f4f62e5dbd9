#pragma once
#include <cstddef>
#include <string>
#include <panelkit/core/Export.h>

namespace panelkit {

/// Named binary resources compiled into the program (see
/// cmake/EmbedResources.cmake).
struct PANELKIT_API ResourceData {
    const unsigned char* Data = nullptr;  ///< the bytes, which live as long as the program
    std::size_t Size = 0;  ///< how many
};

/// Adds a resource under a name (case-insensitive); the data must outlive its use. The embedding CMake helper
/// generates these calls.
PANELKIT_API void RegisterResource(const char* name, const unsigned char* data, std::size_t size);
/// True when a resource of this name is registered.
PANELKIT_API bool HasResource(const std::string& name);
/// Throws EResNotFound naming the resource when it is not there.
PANELKIT_API ResourceData FindResource(const std::string& name);

/// Stand-in for the module handle that resource loaders take.
using HINSTANCE = void*;
/// The program's resources.
constexpr HINSTANCE HInstance = nullptr;

}  // namespace panelkit
