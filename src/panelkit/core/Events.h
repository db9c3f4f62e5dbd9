#pragma once
#include <functional>
#include <string>
#include <utility>

#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>

namespace panelkit {

class PANELKIT_API TObject {
public:
    virtual ~TObject() = default;
};

/// A method reference: code plus the object it belongs to. It fires only when
/// assigned. Name is the handler's published name, so that a stored form can
/// write the event back out; it is empty for handlers bound in code.
template <class Sig>
class TEvent;

template <class... Args>
class TEvent<void(Args...)> {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>>
    TEvent(F f, std::string name = {}) : Code(std::move(f)), Name(std::move(name)) {}

    explicit operator bool() const { return static_cast<bool>(Code); }
    void operator()(Args... args) const {
        if (Code) Code(args...);
    }

    std::function<void(Args...)> Code;
    std::string Name;
};

/// Binds obj->method as an event; name is used when the form is stored.
template <class C, class... Args>
TEvent<void(Args...)> MakeEvent(C* obj, void (C::*method)(Args...), std::string name = {}) {
    return TEvent<void(Args...)>([obj, method](Args... a) { (obj->*method)(a...); }, std::move(name));
}

using TNotifyEvent = TEvent<void(TObject*)>;
using TMouseEvent = TEvent<void(TObject*, TMouseButton, TShiftState, int, int)>;
using TMouseMoveEvent = TEvent<void(TObject*, TShiftState, int, int)>;
using TKeyEvent = TEvent<void(TObject*, uint16_t&, TShiftState)>;

}  // namespace panelkit
