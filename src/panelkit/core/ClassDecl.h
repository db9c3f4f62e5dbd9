#pragma once
#include <concepts>

namespace panelkit {

class TClassInfo;

/// Whether T names itself (PANELKIT_CLASS or PANELKIT_CLASS_NAME in its own
/// body) rather than inheriting its base's StaticClassName(), which would
/// register or describe it under the base's name.
template <class T>
concept CNamesItself = requires { typename T::TNamedClass; } && std::same_as<typename T::TNamedClass, T>;

}  // namespace panelkit

// A component class's identity, its name written once. In the public part of
// the class body, followed by a semicolon:
//
//     class TMyPanel : public panelkit::TPanel {
//     public:
//         PANELKIT_CLASS(TMyPanel);
//         ...
//     };
//
// Declares ClassName(), the static StaticClassName() with the same text,
// ClassInfo() and StaticClassInfo(); the class's source file defines
// StaticClassInfo() with its table (TPublished<TMyPanel>(&TPanel::StaticClassInfo())).
// It leaves the access in force as it found it.
#define PANELKIT_CLASS(T)                                                                  \
    PANELKIT_CLASS_NAME(T);                                                                \
    const ::panelkit::TClassInfo& ClassInfo() const override { return StaticClassInfo(); } \
    static const ::panelkit::TClassInfo& StaticClassInfo()

// The name alone, for a class with no table of its own: ClassInfo() and
// StaticClassInfo() stay its base's.
#define PANELKIT_CLASS_NAME(T)                                           \
    static constexpr const char* StaticClassName() { return #T; }        \
    const char* ClassName() const override { return StaticClassName(); } \
    using TNamedClass = T
