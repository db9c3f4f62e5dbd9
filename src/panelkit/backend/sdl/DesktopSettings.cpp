// What the desktop publishes through the settings portal on the session bus.
#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>

namespace panelkit {

namespace {

// The first unsigned number inside any nesting of variants.
bool ReadUint(DBusMessageIter* it, uint32_t& out) {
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
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    int result = 0;
    if (DBusMessage* call = dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                         "org.freedesktop.portal.Settings", "Read")) {
        const char* ns = "org.freedesktop.appearance";
        const char* key = "color-scheme";
        dbus_message_append_args(call, DBUS_TYPE_STRING, &ns, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
        // Short: a desktop without the portal must not hold up the start.
        if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 300, &err)) {
            DBusMessageIter it;
            uint32_t v = 0;
            if (dbus_message_iter_init(reply, &it) && ReadUint(&it, v) && v <= 2) result = static_cast<int>(v);
            dbus_message_unref(reply);
        }
        dbus_message_unref(call);
    }
    dbus_error_free(&err);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return result;
}

}  // namespace panelkit
