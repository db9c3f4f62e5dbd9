#pragma once
// The library is built with hidden visibility, so that a shared libpanelkit
// exports its public API and nothing of its internals. PANELKIT_API marks
// what leaves it: the classes and free functions of the public headers.
// abi/panelkit.symbols lists the result, and a test compares it with the
// build. Templates and inline functions need no mark.
//
// The mark is the same in the static library, whose objects also make the
// shared one and the layer check's links.
#if defined(__GNUC__) || defined(__clang__)
#define PANELKIT_API __attribute__((visibility("default")))
#else
#define PANELKIT_API
#endif
