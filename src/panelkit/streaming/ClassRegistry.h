#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/core/Published.h>

namespace panelkit {

class TComponent;

// Classes a stored description may name, each with a factory that runs the
// class's constructor with the given owner.
struct TRegisteredClass {
    std::string Name;
    TClassInfoFn Info = nullptr;
    std::function<TComponent*(TComponent* owner)> Create;
};

// Registers (or re-registers) a class under a name; the platform's own
// classes are registered from the start.
void RegisterClassFactory(TRegisteredClass entry);
// Case-insensitive; nullptr for an unknown name.
const TRegisteredClass* FindClass(std::string_view name);
// Every registered class, in registration order.
std::vector<const TRegisteredClass*> RegisteredClasses();

template <class T>
bool RegisterClass(const char* name) {
    RegisterClassFactory(TRegisteredClass{name, &T::StaticClassInfo, [](TComponent* owner) -> TComponent* {
                                              return new T(owner);
                                          }});
    return true;
}

}  // namespace panelkit
