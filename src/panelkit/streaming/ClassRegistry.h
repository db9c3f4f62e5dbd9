#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/core/Export.h>
#include <panelkit/core/Published.h>

namespace panelkit {

class TComponent;

/// Classes a stored description may name, each with a factory that runs the
/// class's constructor with the given owner.
struct PANELKIT_API TRegisteredClass {
    std::string Name;  ///< the class name a description uses
    TClassInfoFn Info = nullptr;  ///< its table
    std::function<TComponent*(TComponent* owner)> Create;  ///< makes one, owned by owner
};

/// Registers (or re-registers) a class under a name; the platform's own
/// classes are registered from the start.
PANELKIT_API void RegisterClassFactory(TRegisteredClass entry);
/// Case-insensitive; nullptr for an unknown name.
PANELKIT_API const TRegisteredClass* FindClass(std::string_view name);
/// Every registered class, in registration order.
PANELKIT_API std::vector<const TRegisteredClass*> RegisteredClasses();

/// The entry for class T under a name; T is made with `new T(owner)`.
template <class T>
TRegisteredClass ClassEntry(const char* name) {
    return TRegisteredClass{name, &T::StaticClassInfo, [](TComponent* owner) -> TComponent* { return new T(owner); }};
}

/// The entry under the class's own name (PANELKIT_CLASS in its body).
template <class T>
TRegisteredClass ClassEntry() {
    static_assert(CNamesItself<T>, "the class does not name itself: PANELKIT_CLASS in its body, or pass the name");
    return ClassEntry<T>(T::StaticClassName());
}

/// Registers T under a name of the program's choosing; a class declared
/// without PANELKIT_CLASS is registered so.
template <class T>
bool RegisterClass(const char* name) {
    RegisterClassFactory(ClassEntry<T>(name));
    return true;
}

/// Registers T under its own name.
template <class T>
bool RegisterClass() {
    RegisterClassFactory(ClassEntry<T>());
    return true;
}

}  // namespace panelkit
