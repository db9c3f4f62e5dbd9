// What the desktop publishes through the settings portal on the session bus,
// in the X settings and in GTK's settings.ini files.
#include <panelkit/backend/internal/DesktopSettings.h>

#include <dbus/dbus.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <panelkit/core/CaseFold.h>
#include <panelkit/graphics/internal/RegularFile.h>

namespace panelkit {

namespace {

// The first unsigned number inside any nesting of variants.
bool ReadUint(DBusMessageIter* it, uint32_t& out) {
    // Looks at four levels at most, so the number may sit inside up to three variants. The
    // portal's Read answers with a variant within a variant, which the third pass reaches;
    // anything nested deeper is refused.
    for (int depth = 0; depth < 4; ++depth) {
        const int type = dbus_message_iter_get_arg_type(it);
        if (type == DBUS_TYPE_UINT32) {
            dbus_uint32_t v = 0;
            dbus_message_iter_get_basic(it, &v);
            out = v;
            return true;
        }
        if (type != DBUS_TYPE_VARIANT) return false;
        DBusMessageIter inner;
        dbus_message_iter_recurse(it, &inner);
        *it = inner;
    }
    return false;
}

}  // namespace

// The portal's org.freedesktop.appearance color-scheme: 1 prefers dark,
// 2 prefers light, 0 when there is no preference or nobody to ask.
int PortalColorScheme() {
    // Without a session bus address libdbus would try to start a bus.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return 0;
    DBusError err;
    dbus_error_init(&err);
    // A private connection, closed again: the shared one would stay open
    // (and reported as a leak) for the rest of the program.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!bus) {
        dbus_error_free(&err);
        return 0;
    }
    // libdbus ends the whole process by default when a connection from dbus_bus_get_private is
    // lost, so this must be off before any call is made.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    int result = 0;
    if (DBusMessage* call = dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "Read")) {
        const char* ns = "org.freedesktop.appearance";
        const char* key = "color-scheme";
        // libdbus takes the address of each string pointer, not the string itself, which is why ns
        // and key are variables; DBUS_TYPE_INVALID ends the list.
        dbus_message_append_args(call, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
        // Short: a desktop without the portal must not hold up the start.
        if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 300, &err)) {
            DBusMessageIter it;
            uint32_t v = 0;
            // A number above 2 counts as no preference, as do a missing reply and one of another
            // shape: result stays 0.
            if (dbus_message_iter_init(reply, &it) && ReadUint(&it, v) && v <= 2) result = static_cast<int>(v);
            dbus_message_unref(reply);
        }
        dbus_message_unref(call);
    }
    dbus_error_free(&err);
    // A private connection has to be closed before its last reference is dropped; unref alone does
    // not close it.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return result;
}

// Whether org.a11y.Status says assistive technology is on (IsEnabled, or
// ScreenReaderEnabled), as the desktop toolkits ask the accessibility bus's
// launcher; false when it says no or nobody answers.
bool DesktopAccessibilityEnabled() {
    // Follows the same steps as PortalColorScheme: no address means no question, and the
    // connection is private and closed at the end.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!bus) {
        dbus_error_free(&err);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool on = false;
    // ScreenReaderEnabled is asked only after IsEnabled came back without an error and did not
    // turn the answer on, so the usual cost is one or two round trips.
    for (const char* prop : {"IsEnabled", "ScreenReaderEnabled"}) {
        DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.freedesktop.DBus.Properties", "Get");
        if (!call) break;
        const char* iface = "org.a11y.Status";
        dbus_message_append_args(call, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &prop, DBUS_TYPE_INVALID);
        if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 1000, &err)) {
            DBusMessageIter it, variant;
            // Properties.Get wraps its value in one variant. Both types are checked before
            // reading, because dbus_message_iter_get_basic writes whatever type is there into the
            // variable it is given.
            if (dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
                dbus_message_iter_recurse(&it, &variant);
                if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
                    dbus_bool_t v = FALSE;
                    dbus_message_iter_get_basic(&variant, &v);
                    on = v != FALSE;
                }
            }
            dbus_message_unref(reply);
        }
        // Released before the two breaks below, so that leaving the loop early does not leak the
        // message.
        dbus_message_unref(call);
        // Nobody there: the second question would only wait as long again.
        if (dbus_error_is_set(&err)) break;
        if (on) break;
    }
    dbus_error_free(&err);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return on;
}

namespace {

// The result is a view into the caller's text and lives no longer than that. The carriage return
// is in the set for files with CRLF line ends, which are split at the line feed alone.
std::string_view Trim(std::string_view s) {
    const char* space = " \t\r";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

std::optional<int> ParseInt(std::string_view text) {
    // strtol needs a terminated string, which a view does not promise, hence the copy.
    const std::string s(Trim(text));
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The whole text must be a number, so "12px" is refused. errno catches what overflows a long,
    // and the range check what fits a 64-bit long but not an int, such as 3000000000.
    if (errno || *end || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Other words, such as "yes", give an empty result rather than false, so that they do not override
// anything.
std::optional<bool> ParseBool(std::string_view text) {
    const std::string s = LowerCase(std::string(Trim(text)));
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    return std::nullopt;
}

template <class T>
void Fill(std::optional<T>& slot, std::optional<T> value) {
    // Tests whether the slot has a value, not what it is: a false or 0 from a stronger source
    // stays and is not replaced by a weaker one.
    if (!slot && value) slot = value;
}

}  // namespace

std::vector<TXSetting> ParseXSettings(const unsigned char* data, size_t size) {
    // A byte-order byte, three unused, a serial, the count; then each entry:
    // kind, an unused byte, the name's length, the name padded to four, its
    // last-change serial and the value.
    std::vector<TXSetting> out;
    if (!data || size < 12) return out;
    const bool big = data[0] == 'B';
    // Reads byte by byte, so neither the host's byte order nor the alignment of data matters. The
    // caller must have checked that the bytes lie within size.
    auto u32 = [&](size_t at) -> uint32_t {
        const uint32_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
        return big ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3 : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    };
    auto u16 = [&](size_t at) -> uint32_t {
        return big ? (uint32_t{data[at]} << 8) | data[at + 1] : data[at] | (uint32_t{data[at + 1]} << 8);
    };
    // Rounds up to a multiple of four: 13 becomes 16, and 16 stays 16.
    auto pad4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const uint32_t n = u32(8);
    size_t at = 12;
    // The count comes from the data and is not relied on alone; the loop also ends when the bytes
    // run out.
    for (uint32_t i = 0; i < n && at + 4 <= size; ++i) {
        const unsigned kind = data[at];
        const size_t nameLen = u16(at + 2);
        const size_t nameAt = at + 4;
        // Checks the name, its padding and the serial together before any of it is read. For
        // "Net/CursorBlink" (15 bytes, padded to 16) in an entry at 12, the name starts at 16 and
        // the value at 36.
        if (kind > 2 || nameAt + pad4(nameLen) + 4 > size) break;
        TXSetting entry;
        entry.Name.assign(reinterpret_cast<const char*>(data + nameAt), nameLen);
        at = nameAt + pad4(nameLen) + 4;
        if (kind == 0) {
            if (at + 4 > size) break;
            entry.Type = TXSetting::Integer;
            entry.Int = static_cast<int32_t>(u32(at));
            at += 4;
        } else if (kind == 1) {
            if (at + 4 > size) break;
            const size_t len = u32(at);
            // Compared by subtraction, which cannot go below zero after the check above, while
            // adding to a huge len could wrap around.
            if (len > size - at - 4) break;
            entry.Type = TXSetting::String;
            entry.Text.assign(reinterpret_cast<const char*>(data + at + 4), len);
            // A last string without its padding is still kept: at then passes size and the loop
            // condition ends the walk.
            at += 4 + pad4(len);
        } else {
            // The colour's eight bytes are stepped over to reach the next entry; only its name and
            // type are kept.
            if (at + 8 > size) break;
            entry.Type = TXSetting::Color;
            at += 8;
        }
        // Reached only when the value was complete, so an entry that is cut short never gets into
        // the list.
        out.push_back(std::move(entry));
    }
    return out;
}

// The first entry wins if a name occurs twice. The pointer is into the given vector and holds only
// while that is unchanged.
const TXSetting* FindXSetting(const std::vector<TXSetting>& settings, std::string_view name) {
    for (const TXSetting& s : settings)
        if (s.Name == name) return &s;
    return nullptr;
}

void AddXSettings(const std::vector<TXSetting>& settings, TDesktopInputSettings& into) {
    auto integer = [&](const char* name) -> std::optional<int> {
        const TXSetting* s = FindXSetting(settings, name);
        // An entry of the wrong type counts as unsaid, leaving the slot open to a weaker source.
        if (!s || s->Type != TXSetting::Integer) return std::nullopt;
        return s->Int;
    };
    auto boolean = [&](const char* name) -> std::optional<bool> {
        const std::optional<int> v = integer(name);
        if (!v) return std::nullopt;
        return *v != 0;
    };
    Fill(into.CursorBlink, boolean("Net/CursorBlink"));
    Fill(into.CursorBlinkTime, integer("Net/CursorBlinkTime"));
    Fill(into.CursorBlinkTimeout, integer("Gtk/CursorBlinkTimeout"));
    Fill(into.DoubleClickTime, integer("Net/DoubleClickTime"));
    Fill(into.EnableMnemonics, boolean("Gtk/EnableMnemonics"));
    Fill(into.AutoMnemonics, boolean("Gtk/AutoMnemonics"));
}

void AddGtkSettingsIni(std::string_view text, TDesktopInputSettings& into) {
    // Within one file the last value of a key counts, as GTK reads it.
    TDesktopInputSettings file;
    bool inSettings = false;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            // Each header switches the group on or off, so keys in other groups are ignored and a
            // second [Settings] group counts again. The comparison is exact, including case.
            inSettings = line == "[Settings]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSettings || eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = line.substr(eq + 1);
        // A value that does not parse leaves an earlier good one from the same file in place.
        auto set = [](auto& slot, auto parsed) {
            if (parsed) slot = parsed;
        };
        if (key == "gtk-cursor-blink") set(file.CursorBlink, ParseBool(value));
        else if (key == "gtk-cursor-blink-time") set(file.CursorBlinkTime, ParseInt(value));
        else if (key == "gtk-cursor-blink-timeout") set(file.CursorBlinkTimeout, ParseInt(value));
        else if (key == "gtk-double-click-time") set(file.DoubleClickTime, ParseInt(value));
        else if (key == "gtk-enable-mnemonics") set(file.EnableMnemonics, ParseBool(value));
        else if (key == "gtk-auto-mnemonics") set(file.AutoMnemonics, ParseBool(value));
    }
    // Merged only once the file is read through. With gtk-cursor-blink-time given as 1200 and
    // later 800, the file says 800, yet a 1000 already in into stays.
    Fill(into.CursorBlink, file.CursorBlink);
    Fill(into.CursorBlinkTime, file.CursorBlinkTime);
    Fill(into.CursorBlinkTimeout, file.CursorBlinkTimeout);
    Fill(into.DoubleClickTime, file.DoubleClickTime);
    Fill(into.EnableMnemonics, file.EnableMnemonics);
    Fill(into.AutoMnemonics, file.AutoMnemonics);
}

// With only home set, to /home/u, the list is /home/u/.config, /etc/xdg and /etc, each followed by
// kFile. The order matters, as callers read the strongest source first. Whether the files exist is
// not checked here.
std::vector<std::string> GtkSettingsIniPaths(const char* xdgConfigHome, const char* home, const char* xdgConfigDirs) {
    constexpr const char* kFile = "/gtk-3.0/settings.ini";
    std::vector<std::string> paths;
    // XDG's folder variables count only when they are absolute paths.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        paths.push_back(xdgConfigHome + std::string(kFile));
    else if (home && home[0] == '/')
        paths.push_back(home + std::string("/.config") + kFile);
    const std::string dirs = xdgConfigDirs && *xdgConfigDirs ? xdgConfigDirs : "/etc/xdg";
    for (size_t pos = 0; pos <= dirs.size();) {
        size_t end = dirs.find(':', pos);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(pos, end - pos);
        // Empty parts, as from a doubled or trailing colon, and relative ones are skipped.
        if (!dir.empty() && dir[0] == '/') paths.push_back(dir + kFile);
        pos = end + 1;
    }
    paths.push_back(std::string("/etc") + kFile);
    return paths;
}

std::string ReadSettingsFile(const std::string& path) {
    RegularFile f(path, 1 << 20);
    std::vector<unsigned char> bytes;
    // A failed read looks the same as an empty file, from which AddGtkSettingsIni fills nothing.
    if (!f.Ok() || !f.ReadAll(bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// Starts from the defaults and replaces only what is plausible. A cycle of 1200 ms gives 600 ms
// shown. A timeout of 20 s gives 20000 ms, while zero or less keeps the default; testing for more
// than a day before multiplying also keeps the product within an int.
TDesktopInput ResolveDesktopInput(const TDesktopInputSettings& s) {
    TDesktopInput out;
    // Comparing with false is not the same as negating: an empty optional does not equal false, so
    // a desktop that said nothing keeps its blinking caret.
    if (s.CursorBlink == false)
        out.CaretBlinkTime = 0;
    else if (s.CursorBlinkTime && *s.CursorBlinkTime >= 100 && *s.CursorBlinkTime <= 120000)
        out.CaretBlinkTime = *s.CursorBlinkTime / 2;
    // GTK has no "for ever": desktops store a huge number of seconds instead.
    if (s.CursorBlinkTimeout && *s.CursorBlinkTimeout > 0)
        out.CaretBlinkTimeout = *s.CursorBlinkTimeout > 24 * 3600 ? 0 : *s.CursorBlinkTimeout * 1000;
    if (s.DoubleClickTime && *s.DoubleClickTime >= 1 && *s.DoubleClickTime <= 10000)
        out.DoubleClickTime = *s.DoubleClickTime;
    // Mnemonics turned off win over AutoMnemonics, which is looked at only otherwise.
    if (s.EnableMnemonics == false)
        out.AlwaysShowMnemonics = false;
    else if (s.AutoMnemonics)
        out.AlwaysShowMnemonics = !*s.AutoMnemonics;
    return out;
}

}  // namespace panelkit
