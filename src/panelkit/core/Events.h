#pragma once
#include <functional>
#include <string>
#include <utility>

#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>

namespace panelkit {

/// The root of the class tree: what an event's Sender is.
class PANELKIT_API TObject {
public:
    virtual ~TObject() = default;
};

/// A method reference: code plus the object it belongs to. It fires only when
/// assigned. Name is the handler's published name, so that a stored form can
/// write the event back out; it is empty for handlers bound in code.
template <class Sig>
class TEvent;

/// The event of a handler taking Args and returning nothing, the only kind
/// there is.
template <class... Args>
class TEvent<void(Args...)> {
public:
    ///@{
    /// An unassigned event: calling it does nothing.
    TEvent() = default;
    TEvent(std::nullptr_t) {}
    ///@}
    /// An event calling f; name is the handler's published name, if any.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>>
    TEvent(F f, std::string name = {}) : Code(std::move(f)), Name(std::move(name)) {}

    ///@{
    /// Whether a handler is assigned; calling runs it, if there is one.
    explicit operator bool() const { return static_cast<bool>(Code); }
    void operator()(Args... args) const {
    ///@}
        if (Code) Code(args...);
    }

    ///@{
    /// The handler, and its published name (empty for one bound in code).
    std::function<void(Args...)> Code;
    std::string Name;
    ///@}
};

/// Binds obj->method as an event; name is used when the form is stored.
template <class C, class... Args>
TEvent<void(Args...)> MakeEvent(C* obj, void (C::*method)(Args...), std::string name = {}) {
    return TEvent<void(Args...)>([obj, method](Args... a) { (obj->*method)(a...); }, std::move(name));
}

/// A plain event: only the Sender.
using TNotifyEvent = TEvent<void(TObject*)>;
/// A mouse button event: the button, the shift state and the client point.
using TMouseEvent = TEvent<void(TObject*, TMouseButton, TShiftState, int, int)>;
/// A pointer move: the shift state and the client point.
using TMouseMoveEvent = TEvent<void(TObject*, TShiftState, int, int)>;
/// A key: its virtual key code (set it to 0 to swallow the key) and the shift state.
using TKeyEvent = TEvent<void(TObject*, uint16_t&, TShiftState)>;

}  // namespace panelkit
