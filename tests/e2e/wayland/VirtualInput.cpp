// A pointer and a keyboard for a headless Wayland compositor, made through
// the wlroots virtual-pointer protocol (zwlr_virtual_pointer_manager_v1) and
// the virtual-keyboard one (zwp_virtual_keyboard_manager_v1): a headless
// seat has no devices, and sends no input to anybody without them.
//
//   e2e_vinput WIDTH HEIGHT
//
// reads one command a line from standard input and answers "ok" once the
// compositor has taken it in (a round trip), or "error: ..." :
//   move X Y     the pointer to X, Y of the WIDTH x HEIGHT layout (logical pixels)
//   down B       press button B (1 left, 2 middle, 3 right)
//   up B         release it
//   wheel N      N notches of the vertical wheel, positive towards the user
//   key COMBO    type a key, with modifiers held: "Tab", "alt+F4", "shift+Tab"
//                (names as X keysyms; modifiers alt, ctrl, shift, super)
// Both devices live as long as the program, with one keymap (US), so that a
// client sees no keyboards come and go. The two protocols are not packaged
// as XML in Debian, so their interfaces are declared here from their
// published descriptions.
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Buttons as Linux input event codes (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE).
constexpr uint32_t kBtnLeft = 0x110, kBtnRight = 0x111, kBtnMiddle = 0x112;
constexpr uint32_t kPressed = 1, kReleased = 0;
constexpr uint32_t kAxisVertical = 0, kAxisSourceWheel = 0;
constexpr uint32_t kKeymapFormatXkbV1 = 1;
// xkb key codes are the kernel's plus 8.
constexpr uint32_t kEvdevOffset = 8;

// Request numbers of the interfaces below.
enum : uint32_t { kMotion, kMotionAbsolute, kButton, kAxis, kFrame, kAxisSource, kAxisStop, kAxisDiscrete, kDestroy };
enum : uint32_t { kCreateVirtualPointer, kPointerManagerDestroy };
enum : uint32_t { kKeymap, kKey, kModifiers, kKeyboardDestroy };
enum : uint32_t { kCreateVirtualKeyboard };

extern const wl_interface kPointerInterface;
extern const wl_interface kKeyboardInterface;

// Types of each message's arguments; only object and new_id ones need one.
const wl_interface* kNoTypes[6] = {};
const wl_interface* kCreatePointerTypes[2] = {&wl_seat_interface, &kPointerInterface};
const wl_interface* kCreatePointerWithOutputTypes[3] = {&wl_seat_interface, &wl_output_interface, &kPointerInterface};
const wl_interface* kCreateKeyboardTypes[2] = {&wl_seat_interface, &kKeyboardInterface};

const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},
    {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},
    {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},
    {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},
    {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kPointerInterface = {"zwlr_virtual_pointer_v1", 2, 9, kPointerRequests, 0, nullptr};

const wl_message kPointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreatePointerTypes},
    {"destroy", "", kNoTypes},
    {"create_virtual_pointer_with_output", "2?o?on", kCreatePointerWithOutputTypes},
};
const wl_interface kPointerManagerInterface = {"zwlr_virtual_pointer_manager_v1", 2, 3, kPointerManagerRequests, 0,
                                               nullptr};

const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, kKeyboardRequests, 0, nullptr};

const wl_message kKeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", kCreateKeyboardTypes},
};
const wl_interface kKeyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1, kKeyboardManagerRequests, 0,
                                                nullptr};

struct Globals {
    wl_seat* Seat = nullptr;
    wl_proxy* PointerManager = nullptr;
    wl_proxy* KeyboardManager = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    auto bind = [&](const wl_interface& i) { return wl_registry_bind(registry, name, &i, 1); };
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->Seat)
        g->Seat = static_cast<wl_seat*>(bind(wl_seat_interface));
    else if (std::strcmp(interface, kPointerManagerInterface.name) == 0 && !g->PointerManager)
        g->PointerManager = static_cast<wl_proxy*>(bind(kPointerManagerInterface));
    else if (std::strcmp(interface, kKeyboardManagerInterface.name) == 0 && !g->KeyboardManager)
        g->KeyboardManager = static_cast<wl_proxy*>(bind(kKeyboardManagerInterface));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

uint32_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

bool ButtonCode(long b, uint32_t& code) {
    switch (b) {
        case 1: code = kBtnLeft; return true;
        case 2: code = kBtnMiddle; return true;
        case 3: code = kBtnRight; return true;
        default: return false;
    }
}

// The keyboard: one keymap for its whole life, and the state that tells
// which modifiers a key leaves held.
class Keyboard {
public:
    bool Start(wl_proxy* manager, wl_seat* seat, std::string& error) {
        FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        FKeymap = FContext ? xkb_keymap_new_from_names(FContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (!FKeymap) {
            error = "cannot compile a US keymap (xkb-data missing?)";
            return false;
        }
        FState = xkb_state_new(FKeymap);
        char* text = xkb_keymap_get_as_string(FKeymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (!written) {
            if (fd >= 0) close(fd);
            error = "cannot hand the keymap over";
            return false;
        }
        FKeyboard = reinterpret_cast<wl_proxy*>(
            wl_proxy_marshal_constructor(manager, kCreateVirtualKeyboard, &kKeyboardInterface, seat, nullptr));
        wl_proxy_marshal(FKeyboard, kKeymap, kKeymapFormatXkbV1, fd, static_cast<uint32_t>(size));
        close(fd);
        return true;
    }

    ~Keyboard() {
        if (FKeyboard) {
            wl_proxy_marshal(FKeyboard, kKeyboardDestroy);
            wl_proxy_destroy(FKeyboard);
        }
        xkb_state_unref(FState);
        xkb_keymap_unref(FKeymap);
        xkb_context_unref(FContext);
    }

    // Presses the modifiers, then the key, and lets go of all in reverse.
    const char* Type(const std::string& combo) {
        std::vector<xkb_keycode_t> keys;
        size_t from = 0;
        for (;;) {
            const size_t plus = combo.find('+', from);
            // A lone "+" at the end is the key itself.
            const bool last = plus == std::string::npos || plus + 1 == combo.size();
            std::string name = last ? combo.substr(from) : combo.substr(from, plus - from);
            if (!last) name = ModifierKeysym(name);
            if (name.empty()) return "unknown modifier";
            const xkb_keycode_t code = CodeOf(name);
            if (code == XKB_KEYCODE_INVALID) return "no key for that name in the keymap";
            keys.push_back(code);
            if (last) break;
            from = plus + 1;
        }
        for (xkb_keycode_t k : keys) Send(k, XKB_KEY_DOWN);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) Send(*it, XKB_KEY_UP);
        return nullptr;
    }

private:
    static std::string ModifierKeysym(const std::string& m) {
        if (m == "alt") return "Alt_L";
        if (m == "ctrl" || m == "control") return "Control_L";
        if (m == "shift") return "Shift_L";
        if (m == "super") return "Super_L";
        return "";
    }

    // The key that gives the keysym on its first level.
    xkb_keycode_t CodeOf(const std::string& name) const {
        const xkb_keysym_t sym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
        if (sym == XKB_KEY_NoSymbol) return XKB_KEYCODE_INVALID;
        for (xkb_keycode_t k = xkb_keymap_min_keycode(FKeymap); k <= xkb_keymap_max_keycode(FKeymap); ++k) {
            const xkb_keysym_t* syms = nullptr;
            const int n = xkb_keymap_key_get_syms_by_level(FKeymap, k, 0, 0, &syms);
            for (int i = 0; i < n; ++i)
                if (syms[i] == sym) return k;
        }
        return XKB_KEYCODE_INVALID;
    }

    void Send(xkb_keycode_t code, xkb_key_direction direction) {
        wl_proxy_marshal(FKeyboard, kKey, NowMs(), code - kEvdevOffset, direction == XKB_KEY_DOWN ? kPressed : kReleased);
        xkb_state_update_key(FState, code, direction);
        wl_proxy_marshal(FKeyboard, kModifiers, xkb_state_serialize_mods(FState, XKB_STATE_MODS_DEPRESSED),
                         xkb_state_serialize_mods(FState, XKB_STATE_MODS_LATCHED),
                         xkb_state_serialize_mods(FState, XKB_STATE_MODS_LOCKED),
                         xkb_state_serialize_layout(FState, XKB_STATE_LAYOUT_EFFECTIVE));
    }

    xkb_context* FContext = nullptr;
    xkb_keymap* FKeymap = nullptr;
    xkb_state* FState = nullptr;
    wl_proxy* FKeyboard = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const long width = std::strtol(argv[1], nullptr, 10), height = std::strtol(argv[2], nullptr, 10);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "the layout size must be positive\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot connect to the Wayland display\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &g);
    wl_display_roundtrip(display);
    const char* missing = !g.Seat ? "seat" : !g.PointerManager ? kPointerManagerInterface.name
                                          : !g.KeyboardManager ? kKeyboardManagerInterface.name
                                                               : nullptr;
    if (missing) {
        std::fprintf(stderr, "the compositor offers no %s\n", missing);
        return 1;
    }
    auto* pointer = reinterpret_cast<wl_proxy*>(
        wl_proxy_marshal_constructor(g.PointerManager, kCreateVirtualPointer, &kPointerInterface, g.Seat, nullptr));
    int rc = 0;
    {
        Keyboard keyboard;
        std::string error;
        if (!keyboard.Start(g.KeyboardManager, g.Seat, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        wl_display_roundtrip(display);
        std::printf("ready\n");
        std::fflush(stdout);

        char line[256];
        while (std::fgets(line, sizeof line, stdin)) {
            char verb[16] = {};
            char text[200] = {};
            long a = 0, b = 0;
            const int n = std::sscanf(line, "%15s %ld %ld", verb, &a, &b);
            const uint32_t t = NowMs();
            uint32_t code = 0;
            const char* failure = nullptr;
            bool pointerEvent = true;
            if (n == 3 && std::strcmp(verb, "move") == 0) {
                if (a < 0 || b < 0 || a >= width || b >= height)
                    failure = "outside the layout";
                else
                    wl_proxy_marshal(pointer, kMotionAbsolute, t, static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                     static_cast<uint32_t>(width), static_cast<uint32_t>(height));
            } else if (n >= 2 && (std::strcmp(verb, "down") == 0 || std::strcmp(verb, "up") == 0)) {
                if (!ButtonCode(a, code))
                    failure = "no such button";
                else
                    wl_proxy_marshal(pointer, kButton, t, code, verb[0] == 'd' ? kPressed : kReleased);
            } else if (n >= 2 && std::strcmp(verb, "wheel") == 0 && a != 0) {
                // A notch is 15 units of scrolling and one discrete step, as
                // a mouse wheel sends them.
                wl_proxy_marshal(pointer, kAxisSource, kAxisSourceWheel);
                wl_proxy_marshal(pointer, kAxisDiscrete, t, kAxisVertical,
                                 wl_fixed_from_int(static_cast<int>(15 * a)), static_cast<int32_t>(a));
            } else if (std::sscanf(line, "key %199s", text) == 1 && std::strcmp(verb, "key") == 0) {
                pointerEvent = false;
                failure = keyboard.Type(text);
            } else {
                failure = "unknown command";
            }
            if (!failure) {
                if (pointerEvent) wl_proxy_marshal(pointer, kFrame);
                if (wl_display_roundtrip(display) < 0) failure = "the compositor went away";
            }
            if (failure)
                std::printf("error: %s\n", failure);
            else
                std::printf("ok\n");
            std::fflush(stdout);
            if (failure && std::strcmp(failure, "the compositor went away") == 0) {
                rc = 1;
                break;
            }
        }
    }
    wl_proxy_marshal(pointer, kDestroy);
    wl_proxy_destroy(pointer);
    wl_proxy_marshal(g.PointerManager, kPointerManagerDestroy);
    wl_proxy_destroy(g.PointerManager);
    wl_proxy_destroy(g.KeyboardManager);
    wl_seat_destroy(g.Seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return rc;
}
