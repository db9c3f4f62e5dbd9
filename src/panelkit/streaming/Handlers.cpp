/*
 * Keeps event handlers by case-insensitive name in a static deque created on first use.
 * Registering a name again overwrites its entry, so a name occurs once at most and removal can
 * stop at the first match.
 */
#include <panelkit/streaming/Handlers.h>

#include <deque>

#include <panelkit/core/CaseFold.h>

namespace panelkit {

namespace {

// A deque keeps the others where they are when one is added.
std::deque<TRegisteredHandler>& Handlers() {
    static std::deque<TRegisteredHandler> handlers;
    return handlers;
}

}  // namespace

void RegisterHandlerEntry(TRegisteredHandler entry) {
    for (TRegisteredHandler& h : Handlers())
        if (SameText(h.Name, entry.Name)) {
            h = std::move(entry);
            return;
        }
    Handlers().push_back(std::move(entry));
}

bool UnregisterHandler(std::string_view name) {
    auto& handlers = Handlers();
    for (auto it = handlers.begin(); it != handlers.end(); ++it)
        if (SameText(it->Name, name)) {
            // Erasing may move the remaining entries, which is why FindHandler's pointers do not
            // survive it.
            handlers.erase(it);
            return true;
        }
    return false;
}

const TRegisteredHandler* FindHandler(std::string_view name) {
    for (const TRegisteredHandler& h : Handlers())
        if (SameText(h.Name, name)) return &h;
    return nullptr;
}

}  // namespace panelkit
