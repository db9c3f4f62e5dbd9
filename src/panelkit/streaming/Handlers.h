#pragma once
#include <any>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>

namespace panelkit {

/// Event handlers a program registers by name, so that a description read
/// into a plain form (a TForm, with no class of the program's own) can bind
/// its events: where the root publishes no method of a name an event gives,
/// the reader looks the name up here.
struct PANELKIT_API TRegisteredHandler {
    std::string Name;  ///< the name descriptions give
    std::type_index EventType = typeid(void);  ///< the TEvent type it fits
    std::any Event;  ///< the TEvent<Sig>, its Name the registered name
};

/// Registers (or replaces) the untyped entry; RegisterHandler fills it.
PANELKIT_API void RegisterHandlerEntry(TRegisteredHandler entry);

/// Registers `handler` under `name` (case-insensitive). The event written
/// back out names it, so that the description reads back the same.
template <class Sig>
void RegisterHandler(std::string name, TEvent<Sig> handler) {
    handler.Name = name;
    TRegisteredHandler entry{name, typeid(TEvent<Sig>), {}};
    entry.Event = std::move(handler);
    RegisterHandlerEntry(std::move(entry));
}

/// Forgets the handler of that name; false when there was none. Events
/// already bound keep it.
PANELKIT_API bool UnregisterHandler(std::string_view name);

/// The handler of that name, or nullptr; valid until handlers change.
PANELKIT_API const TRegisteredHandler* FindHandler(std::string_view name);

}  // namespace panelkit
