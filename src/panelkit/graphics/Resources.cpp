/*
 * Keeps a process-wide map from names to pointer and size pairs; the bytes themselves are not
 * copied, so they must outlive their use.
 */
#include <panelkit/graphics/Resources.h>

#include <map>

#include <panelkit/core/Exceptions.h>

namespace panelkit {

namespace {
// Built on first call, so registering during static initialisation works in whatever order files
// initialise.
std::map<std::string, ResourceData>& Table() {
    static std::map<std::string, ResourceData> table;
    return table;
}
}  // namespace

void RegisterResource(const char* name, const unsigned char* data, std::size_t size) {
    Table()[name] = ResourceData{data, size};
}

bool HasResource(const std::string& name) { return Table().count(name) != 0; }

ResourceData FindResource(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) throw EResNotFound("Resource " + name + " not found");
    return it->second;
}

}  // namespace panelkit
