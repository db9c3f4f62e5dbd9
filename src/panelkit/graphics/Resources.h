#pragma once
#include <cstddef>
#include <string>

namespace panelkit {

// Named binary resources compiled into the program (see
// cmake/EmbedResources.cmake).
struct ResourceData {
    const unsigned char* Data = nullptr;
    std::size_t Size = 0;
};

void RegisterResource(const char* name, const unsigned char* data, std::size_t size);
bool HasResource(const std::string& name);
// Throws EResNotFound naming the resource when it is not there.
ResourceData FindResource(const std::string& name);

// Stand-in for the module handle that resource loaders take.
using HINSTANCE = void*;
constexpr HINSTANCE HInstance = nullptr;

}  // namespace panelkit
