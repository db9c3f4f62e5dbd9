// The bridge module: puts the accessible tree (Accessible.h) on the AT-SPI
// accessibility bus through ATK objects and the ATK-to-AT-SPI bridge, the
// route the desktop toolkits take. It is loaded with dlopen only when
// assistive technology is wanted and reaches the program through virtual
// calls alone, so the program exports nothing for it.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <dbus/dbus.h>
#include <glib-object.h>
#include <glib.h>
#include <poll.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <panelkit/Version.h>
#include <panelkit/runtime/Accessible.h>

namespace panelkit {
namespace {

// --- The ATK object behind each node ----------------------------------------

struct PkObject {
    AtkObject Parent;
    TAccessible* Node;   // null once the node is gone
    std::string* Name;   // the strings ATK hands out stay valid until the next change
    std::string* Description;
    std::string* KeyBinding;
    TAccStates States;   // as last told
    gboolean StatesKnown;
};

struct PkObjectClass {
    AtkObjectClass Parent;
};

PkObject* Pk(gpointer p) { return reinterpret_cast<PkObject*>(p); }
TAccessible* NodeOf(gpointer p) { return Pk(p)->Node; }

class TAtspiBridge;
TAtspiBridge* Bridge = nullptr;
AtkObject* Wrap(TAccessible* node);

AtkRole MapRole(TAccRole r) {
    switch (r) {
        case TAccRole::Application: return ATK_ROLE_APPLICATION;
        case TAccRole::Frame: return ATK_ROLE_FRAME;
        case TAccRole::Panel: return ATK_ROLE_PANEL;
        case TAccRole::Label: return ATK_ROLE_LABEL;
        case TAccRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
        case TAccRole::ToggleButton: return ATK_ROLE_TOGGLE_BUTTON;
        case TAccRole::ComboBox: return ATK_ROLE_COMBO_BOX;
        case TAccRole::List: return ATK_ROLE_LIST;
        case TAccRole::ListItem: return ATK_ROLE_LIST_ITEM;
        case TAccRole::Image: return ATK_ROLE_IMAGE;
        case TAccRole::CheckBox: return ATK_ROLE_CHECK_BOX;
        case TAccRole::RadioButton: return ATK_ROLE_RADIO_BUTTON;
        case TAccRole::Text: return ATK_ROLE_ENTRY;
        case TAccRole::PasswordText: return ATK_ROLE_PASSWORD_TEXT;
        case TAccRole::Hidden:
        case TAccRole::Unknown: break;
    }
    return ATK_ROLE_UNKNOWN;
}

struct TStateMap {
    TAccStates Ours;
    AtkStateType Atk;
};
constexpr TStateMap kStates[] = {
    {asEnabled, ATK_STATE_ENABLED},       {asSensitive, ATK_STATE_SENSITIVE}, {asVisible, ATK_STATE_VISIBLE},
    {asShowing, ATK_STATE_SHOWING},       {asFocusable, ATK_STATE_FOCUSABLE}, {asFocused, ATK_STATE_FOCUSED},
    {asSelectable, ATK_STATE_SELECTABLE}, {asSelected, ATK_STATE_SELECTED},   {asExpandable, ATK_STATE_EXPANDABLE},
    {asExpanded, ATK_STATE_EXPANDED},     {asCollapsed, ATK_STATE_COLLAPSED}, {asActive, ATK_STATE_ACTIVE},
    {asResizable, ATK_STATE_RESIZABLE},   {asCheckable, ATK_STATE_CHECKABLE}, {asChecked, ATK_STATE_CHECKED},
};

gpointer ObjectParentClass = nullptr;

void ObjectFinalize(GObject* o) {
    delete Pk(o)->Name;
    delete Pk(o)->Description;
    delete Pk(o)->KeyBinding;
    G_OBJECT_CLASS(ObjectParentClass)->finalize(o);
}

const gchar* ObjectName(AtkObject* o) {
    TAccessible* n = NodeOf(o);
    if (!n) return nullptr;
    if (!Pk(o)->Name) Pk(o)->Name = new std::string;
    *Pk(o)->Name = n->Name();
    return Pk(o)->Name->c_str();
}

const gchar* ObjectDescription(AtkObject* o) {
    TAccessible* n = NodeOf(o);
    if (!n) return nullptr;
    if (!Pk(o)->Description) Pk(o)->Description = new std::string;
    *Pk(o)->Description = n->Description();
    return Pk(o)->Description->c_str();
}

AtkObject* ObjectParent(AtkObject* o) {
    TAccessible* n = NodeOf(o);
    return n && n->Parent() ? Wrap(n->Parent()) : nullptr;
}

gint ObjectChildCount(AtkObject* o) {
    TAccessible* n = NodeOf(o);
    return n ? n->ChildCount() : 0;
}

AtkObject* ObjectRefChild(AtkObject* o, gint i) {
    TAccessible* n = NodeOf(o);
    TAccessible* c = n ? n->Child(i) : nullptr;
    return c ? ATK_OBJECT(g_object_ref(Wrap(c))) : nullptr;
}

gint ObjectIndexInParent(AtkObject* o) {
    TAccessible* n = NodeOf(o);
    return n ? n->IndexInParent() : -1;
}

AtkRole ObjectRole(AtkObject* o) {
    TAccessible* n = NodeOf(o);
    return n ? MapRole(n->Role()) : ATK_ROLE_INVALID;
}

AtkStateSet* ObjectStates(AtkObject* o) {
    AtkStateSet* set = atk_state_set_new();
    TAccessible* n = NodeOf(o);
    if (!n) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const TAccStates s = n->States();
    Pk(o)->States = s;
    Pk(o)->StatesKnown = TRUE;
    for (const TStateMap& m : kStates)
        if (s & m.Ours) atk_state_set_add_state(set, m.Atk);
    return set;
}

AtkRelationSet* ObjectRelations(AtkObject* o) {
    AtkRelationSet* set = atk_relation_set_new();
    TAccessible* n = NodeOf(o);
    if (!n) return set;
    if (TAccessible* label = n->LabelledBy())
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABELLED_BY, Wrap(label));
    if (TAccessible* target = n->LabelFor())
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABEL_FOR, Wrap(target));
    return set;
}

void ObjectClassInit(gpointer klass, gpointer) {
    ObjectParentClass = g_type_class_peek_parent(klass);
    G_OBJECT_CLASS(klass)->finalize = ObjectFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = ObjectName;
    atk->get_description = ObjectDescription;
    atk->get_parent = ObjectParent;
    atk->get_n_children = ObjectChildCount;
    atk->ref_child = ObjectRefChild;
    atk->get_index_in_parent = ObjectIndexInParent;
    atk->get_role = ObjectRole;
    atk->ref_state_set = ObjectStates;
    atk->ref_relation_set = ObjectRelations;
}

// Component: where it is on the screen.
TRect Origin(TAccessible* n, AtkCoordType type) {
    if (type == ATK_XY_SCREEN || !n) return TRect{};
    if (type == ATK_XY_PARENT) return n->Parent() ? n->Parent()->Extents() : TRect{};
    // The window: the frame this node lies in.
    TAccessible* w = n;
    while (w && w->Role() != TAccRole::Frame) w = w->Parent();
    return w ? w->Extents() : TRect{};
}

void ComponentExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType type) {
    TAccessible* n = NodeOf(c);
    const TRect r = n ? n->Extents() : TRect{};
    // Nowhere stays nowhere, whatever it is measured from.
    const TRect o = r.IsEmpty() ? TRect{} : Origin(n, type);
    if (x) *x = r.Left - o.Left;
    if (y) *y = r.Top - o.Top;
    if (w) *w = r.Width();
    if (h) *h = r.Height();
}

gboolean ComponentGrabFocus(AtkComponent* c) {
    TAccessible* n = NodeOf(c);
    return n && n->GrabFocus();
}

AtkLayer ComponentLayer(AtkComponent* c) {
    TAccessible* n = NodeOf(c);
    return n && n->Role() == TAccRole::Frame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkComponentIface*>(iface);
    i->get_extents = ComponentExtents;
    i->grab_focus = ComponentGrabFocus;
    i->get_layer = ComponentLayer;
}

// Action: click, press.
gint ActionCount(AtkAction* a) {
    TAccessible* n = NodeOf(a);
    return n ? n->ActionCount() : 0;
}
gboolean ActionDo(AtkAction* a, gint i) {
    TAccessible* n = NodeOf(a);
    return n && n->DoAction(i);
}
const gchar* ActionName(AtkAction* a, gint i) {
    TAccessible* n = NodeOf(a);
    return n ? n->Action(i).Name : nullptr;
}
const gchar* ActionDescription(AtkAction* a, gint i) {
    TAccessible* n = NodeOf(a);
    return n ? n->Action(i).Description : nullptr;
}

const gchar* ActionKeyBinding(AtkAction* a, gint i) {
    TAccessible* n = NodeOf(a);
    if (!n) return nullptr;
    std::string*& keys = Pk(a)->KeyBinding;
    if (!keys) keys = new std::string;
    *keys = n->KeyBinding(i);
    return keys->empty() ? nullptr : keys->c_str();
}

void ActionInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkActionIface*>(iface);
    i->get_n_actions = ActionCount;
    i->do_action = ActionDo;
    i->get_name = ActionName;
    i->get_localized_name = ActionName;
    i->get_description = ActionDescription;
    i->get_keybinding = ActionKeyBinding;
}

// Selection: a combo box's items, by their index in its list.
gboolean SelectionAdd(AtkSelection* s, gint i) {
    TAccessible* n = NodeOf(s);
    return n && n->SelectItem(i);
}
gboolean SelectionNone(AtkSelection*) { return FALSE; }
gboolean SelectionRemove(AtkSelection*, gint) { return FALSE; }
AtkObject* SelectionRef(AtkSelection* s, gint k) {
    TAccessible* n = NodeOf(s);
    if (!n || k != 0 || n->SelectedItem() < 0) return nullptr;
    TAccessible* item = n->Item(n->SelectedItem());
    return item ? ATK_OBJECT(g_object_ref(Wrap(item))) : nullptr;
}
gint SelectionCount(AtkSelection* s) {
    TAccessible* n = NodeOf(s);
    return n && n->SelectedItem() >= 0 ? 1 : 0;
}
gboolean SelectionIsSelected(AtkSelection* s, gint i) {
    TAccessible* n = NodeOf(s);
    return n && i >= 0 && n->SelectedItem() == i;
}

void SelectionInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkSelectionIface*>(iface);
    i->add_selection = SelectionAdd;
    i->clear_selection = SelectionNone;
    i->remove_selection = SelectionRemove;
    i->select_all_selection = SelectionNone;
    i->ref_selection = SelectionRef;
    i->get_selection_count = SelectionCount;
    i->is_child_selected = SelectionIsSelected;
}

// One type per set of interfaces, so that a label does not claim actions.
enum TKind { kPlain, kAction, kSelection, kWindow, kKinds };

GType ObjectType(TKind kind) {
    static GType types[kKinds] = {};
    if (types[kind]) return types[kind];
    if (kind == kPlain) {
        const GTypeInfo info = {sizeof(PkObjectClass), nullptr, nullptr, ObjectClassInit, nullptr, nullptr,
                                sizeof(PkObject),      0,       nullptr, nullptr};
        const GInterfaceInfo component = {ComponentInit, nullptr, nullptr};
        types[kPlain] = g_type_register_static(ATK_TYPE_OBJECT, "PanelKitAccessible", &info, GTypeFlags(0));
        g_type_add_interface_static(types[kPlain], ATK_TYPE_COMPONENT, &component);
        return types[kPlain];
    }
    const GTypeInfo info = {sizeof(PkObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                            sizeof(PkObject),      0,       nullptr, nullptr};
    const GInterfaceInfo action = {ActionInit, nullptr, nullptr};
    const GInterfaceInfo selection = {SelectionInit, nullptr, nullptr};
    const GInterfaceInfo window = {nullptr, nullptr, nullptr};
    switch (kind) {
        case kAction:
            types[kind] = g_type_register_static(ObjectType(kPlain), "PanelKitAccessibleAction", &info, GTypeFlags(0));
            g_type_add_interface_static(types[kind], ATK_TYPE_ACTION, &action);
            break;
        case kSelection:
            types[kind] = g_type_register_static(ObjectType(kAction), "PanelKitAccessibleSelection", &info, GTypeFlags(0));
            g_type_add_interface_static(types[kind], ATK_TYPE_SELECTION, &selection);
            break;
        case kWindow:
            types[kind] = g_type_register_static(ObjectType(kPlain), "PanelKitAccessibleWindow", &info, GTypeFlags(0));
            g_type_add_interface_static(types[kind], ATK_TYPE_WINDOW, &window);
            break;
        default: break;
    }
    return types[kind];
}

TKind KindOf(TAccessible* n) {
    if (n->Role() == TAccRole::Frame) return kWindow;
    if (n->HasSelection()) return kSelection;
    switch (n->Role()) {
        case TAccRole::PushButton:
        case TAccRole::ToggleButton:
        case TAccRole::CheckBox:
        case TAccRole::RadioButton:
        case TAccRole::ListItem: return kAction;
        default: return n->ActionCount() > 0 ? kAction : kPlain;
    }
}

// --- The utility class: the root, and global event listeners ----------------

struct TListener {
    guint Signal;
    gulong Hook;
};
std::map<guint, TListener> Listeners;
guint NextListener = 1;

guint AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType) {
    // "Toolkit:Type:signal"; the old two-part names are not ours to serve.
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    if (g_strv_length(parts) == 3) {
        const GType type = g_type_from_name(parts[1]);
        const guint signal = type ? g_signal_lookup(parts[2], type) : 0;
        if (signal) {
            const gulong hook = g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr);
            id = NextListener++;
            Listeners[id] = TListener{signal, hook};
        }
    }
    g_strfreev(parts);
    return id;
}

void RemoveGlobalListener(guint id) {
    const auto it = Listeners.find(id);
    if (it == Listeners.end()) return;
    g_signal_remove_emission_hook(it->second.Signal, it->second.Hook);
    Listeners.erase(it);
}

AtkObject* RootObject = nullptr;
AtkObject* UtilRoot() { return RootObject; }
const gchar* UtilToolkitName() { return "PanelKit"; }
const gchar* UtilToolkitVersion() { return PANELKIT_VERSION_STRING; }

void InstallUtil() {
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = AddGlobalListener;
    util->remove_global_event_listener = RemoveGlobalListener;
    util->get_root = UtilRoot;
    util->get_toolkit_name = UtilToolkitName;
    util->get_toolkit_version = UtilToolkitVersion;
}

// Whether the desktop has assistive technology on: org.a11y.Status on the
// session bus, as the desktop toolkits ask.
bool DesktopWantsAccessibility(std::string& error) {
    DBusError err;
    dbus_error_init(&err);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!bus) {
        error = std::string("no session bus: ") + (err.message ? err.message : "");
        dbus_error_free(&err);
        return false;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    bool on = false;
    DBusMessage* m = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                  "Get");
    const char* iface = "org.a11y.Status";
    const char* prop = "IsEnabled";
    dbus_message_append_args(m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &prop, DBUS_TYPE_INVALID);
    if (DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, m, 1000, &err)) {
        DBusMessageIter it, variant;
        if (dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&it, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t v = FALSE;
                dbus_message_iter_get_basic(&variant, &v);
                on = v != FALSE;
            }
        }
        dbus_message_unref(reply);
        if (!on) error = "assistive technology is off on the desktop";
    } else {
        error = std::string("the desktop's accessibility status is unknown: ") + (err.message ? err.message : "");
        dbus_error_free(&err);
    }
    dbus_message_unref(m);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return on;
}

// --- The bridge -------------------------------------------------------------

class TAtspiBridge final : public IAccessibleBridge {
public:
    TAtspiBridge() : FContext(g_main_context_default()) { g_main_context_acquire(FContext); }
    ~TAtspiBridge() override {
        atk_bridge_adaptor_cleanup();
        for (auto& [node, object] : FObjects) {
            Pk(object)->Node = nullptr;
            g_object_unref(object);
        }
        FObjects.clear();
        RootObject = nullptr;
        g_main_context_release(FContext);
        Bridge = nullptr;
    }

    AtkObject* Wrap(TAccessible* node) {
        auto& slot = FObjects[node];
        if (!slot) {
            slot = ATK_OBJECT(g_object_new(ObjectType(KindOf(node)), nullptr));
            Pk(slot)->Node = node;
            // Signals must name what they come from; the ATK default is
            // "invalid" until the first ask.
            slot->role = MapRole(node->Role());
        }
        return slot;
    }
    AtkObject* Existing(TAccessible* node) const {
        const auto it = FObjects.find(node);
        return it == FObjects.end() ? nullptr : it->second;
    }

    void NodeChanged(TAccessible* node, TAccChange what) override {
        AtkObject* o = Existing(node);
        if (!o) return;  // nobody has seen it yet
        switch (what) {
            case TAccChange::Name: Notify(o, Pk(o)->Name, node->Name(), "accessible-name"); break;
            case TAccChange::Description:
                Notify(o, Pk(o)->Description, node->Description(), "accessible-description");
                break;
            case TAccChange::Selection:
                if (ATK_IS_SELECTION(o)) g_signal_emit_by_name(o, "selection-changed");
                break;
            case TAccChange::State:
            case TAccChange::Focus:
            case TAccChange::Children:
            case TAccChange::Destroyed: EmitStates(o); break;
        }
    }

    void ChildAdded(TAccessible* parent, int index, TAccessible* child) override {
        if (AtkObject* p = Existing(parent)) g_signal_emit_by_name(p, "children-changed::add", index, Wrap(child));
    }

    void ChildRemoved(TAccessible* parent, int index, TAccessible* child) override {
        AtkObject* p = Existing(parent);
        AtkObject* c = Existing(child);
        if (p && c) g_signal_emit_by_name(p, "children-changed::remove", index, c);
    }

    void NodeGone(TAccessible* node) override {
        const auto it = FObjects.find(node);
        if (it == FObjects.end()) return;
        AtkObject* o = it->second;
        FObjects.erase(it);
        Pk(o)->Node = nullptr;
        atk_object_notify_state_change(o, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(o);
    }

    int PrepareWait(pollfd* fds, int capacity, int& timeoutMs) override {
        const gboolean ready = g_main_context_prepare(FContext, &FPriority);
        int timeout = -1;
        for (;;) {
            FCount = g_main_context_query(FContext, FPriority, &timeout, FPoll.data(), static_cast<gint>(FPoll.size()));
            if (FCount <= static_cast<int>(FPoll.size())) break;
            FPoll.resize(static_cast<size_t>(FCount));
        }
        const int n = std::min(FCount, capacity);
        for (int i = 0; i < n; ++i) fds[i] = pollfd{FPoll[static_cast<size_t>(i)].fd, static_cast<short>(FPoll[static_cast<size_t>(i)].events), 0};
        timeoutMs = ready ? 0 : timeout;
        return n;
    }

    bool FinishWait(pollfd* fds, int count) override {
        for (int i = 0; i < FCount; ++i)
            FPoll[static_cast<size_t>(i)].revents = i < count ? static_cast<gushort>(fds[i].revents) : 0;
        if (!g_main_context_check(FContext, FPriority, FPoll.data(), FCount)) return false;
        g_main_context_dispatch(FContext);
        return true;
    }

    bool Pump() override {
        bool any = false;
        // Bounded, so that a flood of requests cannot starve the loop.
        for (int i = 0; i < 32 && g_main_context_iteration(FContext, FALSE); ++i) any = true;
        return any;
    }

    // Tells the bus about the windows already shown.
    void Announce(TAccessible* root) {
        for (int i = 0; i < root->ChildCount(); ++i) {
            TAccessible* frame = root->Child(i);
            AtkObject* o = Wrap(frame);
            EmitStates(o);
            if (frame->States() & asActive) g_signal_emit_by_name(o, "activate");
        }
    }

private:
    static void Notify(AtkObject* o, std::string*& cache, const std::string& now, const char* property) {
        if (cache && *cache == now) return;
        if (!cache) cache = new std::string;
        *cache = now;
        g_object_notify(G_OBJECT(o), property);
    }

    void EmitStates(AtkObject* o) {
        TAccessible* n = Pk(o)->Node;
        if (!n) return;
        const TAccStates now = n->States();
        const TAccStates before = Pk(o)->States;
        const bool known = Pk(o)->StatesKnown;
        Pk(o)->States = now;
        Pk(o)->StatesKnown = TRUE;
        if (!known) return;
        for (const TStateMap& m : kStates)
            if ((now ^ before) & m.Ours) atk_object_notify_state_change(o, m.Atk, (now & m.Ours) != 0);
        if (n->Role() == TAccRole::Frame && ((now ^ before) & asActive))
            g_signal_emit_by_name(o, (now & asActive) ? "activate" : "deactivate");
    }

    GMainContext* FContext;
    std::unordered_map<TAccessible*, AtkObject*> FObjects;
    std::vector<GPollFD> FPoll = std::vector<GPollFD>(8);
    gint FPriority = 0;
    int FCount = 0;
};

AtkObject* Wrap(TAccessible* node) { return Bridge->Wrap(node); }

}  // namespace
}  // namespace panelkit

extern "C" __attribute__((visibility("default"))) panelkit::IAccessibleBridge* panelkit_accessible_bridge_start(
    panelkit::TAccessible* root, bool forced, std::string* error) {
    using namespace panelkit;
    if (Bridge) {
        *error = "the bridge is already running";
        return nullptr;
    }
    if (!forced && !DesktopWantsAccessibility(*error)) return nullptr;
    InstallUtil();
    auto* bridge = new TAtspiBridge;
    Bridge = bridge;
    RootObject = bridge->Wrap(root);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        *error = "the AT-SPI bridge could not reach the accessibility bus";
        delete bridge;
        return nullptr;
    }
    bridge->Announce(root);
    return bridge;
}
