// The bridge module: puts the accessible tree (Accessible.h) on the AT-SPI
// accessibility bus through ATK objects and the ATK-to-AT-SPI bridge, the
// route the desktop toolkits take. It is loaded with dlopen only when
// assistive technology is wanted and reaches the program through virtual
// calls alone, so the program exports nothing for it.
#include <atk-bridge.h>
#include <atk/atk.h>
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

#include "TextUnits.h"

namespace panelkit {
namespace {

// --- The ATK object behind each node ----------------------------------------

struct PkObject {
    // This has to stay the first member. GObject addresses an object and its parent types by one
    // pointer, and Pk() casts on that basis.
    AtkObject Parent;
    TAccessible* Node;   // null once the node is gone
    // GObject hands out zero-filled memory and runs no C++ constructors, so the strings are held
    // by pointer. Each starts null, is created when first needed and is deleted in ObjectFinalize.
    std::string* Name;   // the strings ATK hands out stay valid until the next change
    std::string* Description;
    std::string* KeyBinding;
    std::string* Text;   // a label's text as last told; null for an edit, which tells its own changes
    TAccStates States;   // as last told
    // FALSE until ObjectStates or EmitStates first stores a snapshot. Until then States means
    // nothing, and EmitStates has nothing to compare with.
    gboolean StatesKnown;
};

struct PkObjectClass {
    AtkObjectClass Parent;
};

// An unchecked cast. It also serves AtkText*, AtkAction* and the other interface pointers, because
// in GObject these point at the instance itself.
PkObject* Pk(gpointer p) { return reinterpret_cast<PkObject*>(p); }
TAccessible* NodeOf(gpointer p) { return Pk(p)->Node; }

class TAtspiBridge;
// The ATK callbacks are plain functions with no context of their own, so they reach the object map
// through this pointer. The start function sets it before the first Wrap and the destructor clears
// it.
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
        // There is no default case, so a compiler can warn when a role is added to the enum but
        // not here. These two, and a value outside the list, end as ATK_ROLE_UNKNOWN.
        case TAccRole::Unknown: break;
    }
    return ATK_ROLE_UNKNOWN;
}

struct TStateMap {
    TAccStates Ours;
    AtkStateType Atk;
};
// ObjectStates reads this table to answer a query and EmitStates to tell changes, so a state
// without a row here is neither shown nor announced. ATK_STATE_DEFUNCT has no row because it
// follows from a null Node, not from the node's own states.
constexpr TStateMap kStates[] = {
    {asEnabled, ATK_STATE_ENABLED},       {asSensitive, ATK_STATE_SENSITIVE}, {asVisible, ATK_STATE_VISIBLE},
    {asShowing, ATK_STATE_SHOWING},       {asFocusable, ATK_STATE_FOCUSABLE}, {asFocused, ATK_STATE_FOCUSED},
    {asSelectable, ATK_STATE_SELECTABLE}, {asSelected, ATK_STATE_SELECTED},   {asExpandable, ATK_STATE_EXPANDABLE},
    {asExpanded, ATK_STATE_EXPANDED},     {asCollapsed, ATK_STATE_COLLAPSED}, {asActive, ATK_STATE_ACTIVE},
    {asResizable, ATK_STATE_RESIZABLE},   {asCheckable, ATK_STATE_CHECKABLE}, {asChecked, ATK_STATE_CHECKED},
    {asEditable, ATK_STATE_EDITABLE},     {asSingleLine, ATK_STATE_SINGLE_LINE}, {asReadOnly, ATK_STATE_READ_ONLY},
    {asSelectableText, ATK_STATE_SELECTABLE_TEXT},
};

gpointer ObjectParentClass = nullptr;

// Runs at the last unref, which may come long after NodeGone if a client kept a reference.
// Deleting a string that was never created is harmless. The parent's finalize must come last,
// since it takes the rest of the object down.
void ObjectFinalize(GObject* o) {
    delete Pk(o)->Name;
    delete Pk(o)->Description;
    delete Pk(o)->KeyBinding;
    delete Pk(o)->Text;
    G_OBJECT_CLASS(ObjectParentClass)->finalize(o);
}

// The returned pointer belongs to the object and holds until the next call overwrites the string.
// The same string is what Notify compares with, so a name a client has just read is not announced
// again as a change.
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

// The parent is returned without a new reference, as ATK expects of get_parent, while
// ObjectRefChild must add one for its caller. In both cases the map in the bridge keeps its own
// reference.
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

// The caller owns the returned set. An object whose node is gone reports only that it is defunct,
// which tells a client to drop it.
AtkStateSet* ObjectStates(AtkObject* o) {
    AtkStateSet* set = atk_state_set_new();
    TAccessible* n = NodeOf(o);
    if (!n) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const TAccStates s = n->States();
    // Reading counts as telling: the snapshot is refreshed here, so EmitStates later reports only
    // what changed after this answer.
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
    // The two directions are asked separately, as a label and its control are different nodes.
    // Wrap creates the partner's object if no client has met it yet, so a relation can point at
    // something not browsed so far.
    if (TAccessible* label = n->LabelledBy())
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABELLED_BY, Wrap(label));
    if (TAccessible* target = n->LabelFor())
        atk_relation_set_add_relation_by_type(set, ATK_RELATION_LABEL_FOR, Wrap(target));
    return set;
}

void ObjectClassInit(gpointer klass, gpointer) {
    // Runs for the base type only; the types ObjectType derives from it inherit these functions.
    // The parent saved here is therefore ATK's own class, and ObjectFinalize chains to that one
    // for derived objects too, instead of calling itself.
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
    // Extents() is already in screen coordinates, so the screen needs no offset.
    if (type == ATK_XY_SCREEN || !n) return TRect{};
    if (type == ATK_XY_PARENT) return n->Parent() ? n->Parent()->Extents() : TRect{};
    // The window: the frame this node lies in.
    TAccessible* w = n;
    while (w && w->Role() != TAccRole::Frame) w = w->Parent();
    // The search starts at the node itself, so a frame measured against its own window lands at 0,
    // 0.
    return w ? w->Extents() : TRect{};
}

// The node's extents measured from where the client asks.
TRect ExtentsIn(TAccessible* n, AtkCoordType type) {
    TRect r = n ? n->Extents() : TRect{};
    // Nowhere stays nowhere, whatever it is measured from.
    if (r.IsEmpty()) return r;
    // For a node at screen position (130, 80) in a frame at (100, 50), window coordinates subtract
    // the frame's corner and give (30, 30). The size is untouched.
    const TRect o = Origin(n, type);
    OffsetRect(r, -o.Left, -o.Top);
    return r;
}

void ComponentExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType type) {
    const TRect r = ExtentsIn(NodeOf(c), type);
    // A caller may pass null for the values it does not want. TextCharacterExtents follows the
    // same rule.
    if (x) *x = r.Left;
    if (y) *y = r.Top;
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

// Only these three slots are replaced; the others keep what ATK's interface set up.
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
    // A reference to the pointer, so that the string created on the next line is stored in the
    // object and freed with it.
    std::string*& keys = Pk(a)->KeyBinding;
    if (!keys) keys = new std::string;
    *keys = n->KeyBinding(i);
    // No key is told as null rather than as an empty string.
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
// Serves both clear and select-all. One item at most is selected here and the bridge has no call
// to unselect it, so both requests are refused, as is SelectionRemove.
gboolean SelectionNone(AtkSelection*) { return FALSE; }
gboolean SelectionRemove(AtkSelection*, gint) { return FALSE; }
AtkObject* SelectionRef(AtkSelection* s, gint k) {
    TAccessible* n = NodeOf(s);
    // k counts among the selected items, not among the children. With one selection at most, 0 is
    // the only valid value, whichever item is chosen.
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
    // SelectedItem() is negative when nothing is chosen. Without the check on i, asking about item
    // -1 could match that and answer yes.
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

// Text: an edit's or a label's. The controls count bytes of UTF-8, the bus
// counts characters; every offset is turned at this border.
using atspi::ByteOfChar;
using atspi::CharCount;
using atspi::CharOfByte;
using atspi::TTextEdge;
using atspi::TTextSpan;
using atspi::TTextUnit;

// Returns a copy, empty for a node that is gone, so the callbacks that only read text need no null
// check of their own.
std::string TextOf(gpointer p) {
    TAccessible* n = NodeOf(p);
    return n ? n->Text() : std::string();
}

// Characters [start, end) of the text as a new string; an end of -1 (or
// past the text) is the end.
gchar* Substring(const std::string& text, int start, int end) {
    // Offsets come in as characters and are cut as bytes. In "Año" the characters [1, 2) are the
    // bytes [1, 3), as ñ takes two. A negative start becomes 0, and an end before the start gives
    // an empty string, never a negative length.
    const int b = ByteOfChar(text, std::max(start, 0));
    const int e = end < 0 ? static_cast<int>(text.size()) : std::max(ByteOfChar(text, end), b);
    // Allocated by GLib because the client releases it with g_free.
    return g_strndup(text.data() + b, static_cast<gsize>(e - b));
}

gchar* TextGet(AtkText* t, gint start, gint end) { return Substring(TextOf(t), start, end); }

gint TextCharacterCount(AtkText* t) { return CharCount(TextOf(t)); }

gunichar TextCharacterAt(AtkText* t, gint offset) {
    // Decoding gives one element per character, so the offset can index it directly; indexing the
    // UTF-8 string would land inside multi-byte characters. An offset outside the text answers 0.
    const std::vector<char32_t> chars = atspi::Decode(TextOf(t));
    return offset >= 0 && static_cast<size_t>(offset) < chars.size() ? chars[static_cast<size_t>(offset)] : 0;
}

gchar* SpanText(const std::string& text, TTextSpan span, gint* start, gint* end) {
    if (start) *start = span.Start;
    if (end) *end = span.End;
    return Substring(text, span.Start, span.End);
}

using TSpanFinder = TTextSpan (*)(const std::vector<char32_t>&, int, TTextUnit, TTextEdge);

// Serves the at, before and after queries, which differ only in the finder they pass. ATK's
// boundary value is split into a unit and the edge that separates units; a single character needs
// no edge, so the initial values stand.
gchar* TextByBoundary(AtkText* t, gint offset, AtkTextBoundary boundary, gint* start, gint* end, TSpanFinder find) {
    TTextUnit unit = TTextUnit::Char;
    TTextEdge edge = TTextEdge::Start;
    switch (boundary) {
        case ATK_TEXT_BOUNDARY_CHAR: break;
        case ATK_TEXT_BOUNDARY_WORD_START: unit = TTextUnit::Word; break;
        case ATK_TEXT_BOUNDARY_WORD_END: unit = TTextUnit::Word, edge = TTextEdge::End; break;
        case ATK_TEXT_BOUNDARY_SENTENCE_START: unit = TTextUnit::Sentence; break;
        case ATK_TEXT_BOUNDARY_SENTENCE_END: unit = TTextUnit::Sentence, edge = TTextEdge::End; break;
        case ATK_TEXT_BOUNDARY_LINE_START: unit = TTextUnit::Line; break;
        case ATK_TEXT_BOUNDARY_LINE_END: unit = TTextUnit::Line, edge = TTextEdge::End; break;
    }
    // The span is found in and cut from the same copy of the text, so its offsets fit the string
    // they are applied to.
    const std::string text = TextOf(t);
    return SpanText(text, find(atspi::Decode(text), offset, unit, edge), start, end);
}

gchar* TextAt(AtkText* t, gint offset, AtkTextBoundary b, gint* start, gint* end) {
    return TextByBoundary(t, offset, b, start, end, atspi::SpanAt);
}
gchar* TextBefore(AtkText* t, gint offset, AtkTextBoundary b, gint* start, gint* end) {
    return TextByBoundary(t, offset, b, start, end, atspi::SpanBefore);
}
gchar* TextAfter(AtkText* t, gint offset, AtkTextBoundary b, gint* start, gint* end) {
    return TextByBoundary(t, offset, b, start, end, atspi::SpanAfter);
}

// The granularity form of the query names no edge, so spans run from one unit's start to the next,
// the same as the _START boundaries in TextByBoundary.
gchar* TextStringAt(AtkText* t, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    TTextUnit unit = TTextUnit::Char;
    switch (granularity) {
        case ATK_TEXT_GRANULARITY_CHAR: break;
        case ATK_TEXT_GRANULARITY_WORD: unit = TTextUnit::Word; break;
        case ATK_TEXT_GRANULARITY_SENTENCE: unit = TTextUnit::Sentence; break;
        // A paragraph is a line: the controls hold no wrapped text.
        case ATK_TEXT_GRANULARITY_LINE:
        case ATK_TEXT_GRANULARITY_PARAGRAPH: unit = TTextUnit::Line; break;
    }
    const std::string text = TextOf(t);
    return SpanText(text, atspi::SpanAt(atspi::Decode(text), offset, unit, TTextEdge::Start), start, end);
}

gint TextCaret(AtkText* t) {
    TAccessible* n = NodeOf(t);
    const int caret = n ? n->CaretOffset() : -1;
    // A gone node yields -1 just above, so n is not dereferenced here. Otherwise the byte offset
    // is converted: byte 3 in "Año" is character 2.
    return caret < 0 ? -1 : CharOfByte(n->Text(), caret);
}

gboolean TextSetCaret(AtkText* t, gint offset) {
    TAccessible* n = NodeOf(t);
    // A negative offset is refused rather than clamped, so the client learns that nothing moved.
    return n && offset >= 0 && n->SetCaretOffset(ByteOfChar(n->Text(), offset));
}

// One span at most: the controls' selection is one.
gint TextSelectionCount(AtkText* t) {
    TAccessible* n = NodeOf(t);
    int start = 0, end = 0;
    // An empty span is just a caret, so it counts as no selection; TextSelection applies the same
    // test.
    return n && n->TextSelection(start, end) && start != end ? 1 : 0;
}

gchar* TextSelection(AtkText* t, gint i, gint* start, gint* end) {
    TAccessible* n = NodeOf(t);
    int s = 0, e = 0;
    // The outputs are set even on failure, so a client that ignores the null result does not read
    // stale offsets.
    if (!n || i != 0 || !n->TextSelection(s, e) || s == e) {
        if (start) *start = 0;
        if (end) *end = 0;
        return nullptr;
    }
    const std::string text = n->Text();
    // The control may give its selection with the end before the start, as when it was made
    // backwards. ATK wants them in order, so they are sorted before conversion.
    const TTextSpan span{CharOfByte(text, std::min(s, e)), CharOfByte(text, std::max(s, e))};
    return SpanText(text, span, start, end);
}

gboolean TextSetSelection(AtkText* t, gint i, gint start, gint end) {
    TAccessible* n = NodeOf(t);
    if (!n || i != 0) return FALSE;
    const std::string text = n->Text();
    return n->SetTextSelection(ByteOfChar(text, std::min(start, end)), ByteOfChar(text, std::max(start, end)));
}

gboolean TextAddSelection(AtkText* t, gint start, gint end) {
    // Adding works only while nothing is selected, because a second span could not be kept next to
    // the first. Replacing a selection is what TextSetSelection is for.
    return TextSelectionCount(t) == 0 && TextSetSelection(t, 0, start, end);
}

// Removing the selection leaves the caret where it was.
gboolean TextRemoveSelection(AtkText* t, gint i) {
    TAccessible* n = NodeOf(t);
    if (!n || i != 0 || TextSelectionCount(t) == 0) return FALSE;
    int s = 0, e = 0;
    // The count above has established that there is a span; this call fetches it for the fallback
    // two lines down.
    n->TextSelection(s, e);
    const int caret = n->CaretOffset();
    // Without a caret the selection collapses to its end. An empty selection at a position is how
    // the control is told to select nothing.
    const int at = caret >= 0 ? caret : e;
    return n->SetTextSelection(at, at);
}

// Every character is given the whole control's box: the module knows no
// font, and the box is where the text is.
void TextCharacterExtents(AtkText* t, gint, gint* x, gint* y, gint* w, gint* h, AtkCoordType type) {
    const TRect r = ExtentsIn(NodeOf(t), type);
    if (x) *x = r.Left;
    if (y) *y = r.Top;
    if (w) *w = r.Width();
    if (h) *h = r.Height();
}

void TextRangeExtents(AtkText* t, gint, gint, AtkCoordType type, AtkTextRectangle* rect) {
    if (!rect) return;
    // The character offset is ignored by the callee, so 0 stands for any range.
    TextCharacterExtents(t, 0, &rect->x, &rect->y, &rect->width, &rect->height, type);
}

// A point in the box is taken as the character at its share of the width,
// which is right for evenly wide characters and near for the rest.
gint TextOffsetAtPoint(AtkText* t, gint x, gint y, AtkCoordType type) {
    const TRect r = ExtentsIn(NodeOf(t), type);
    // Right and bottom are exclusive. Refusing an empty box here also keeps the division below
    // from having a width of zero.
    if (r.IsEmpty() || x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return -1;
    const int count = TextCharacterCount(t);
    if (count == 0) return 0;
    // In a box 80 pixels wide holding 10 characters, a point 25 pixels in gives 25 * 10 / 80 = 3.
    // The product is taken in 64 bits so that a long text in a wide box does not overflow.
    return std::min(count - 1, static_cast<int>(static_cast<int64_t>(x - r.Left) * count / r.Width()));
}

void TextInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkTextIface*>(iface);
    i->get_text = TextGet;
    i->get_text_after_offset = TextAfter;
    i->get_text_at_offset = TextAt;
    i->get_text_before_offset = TextBefore;
    i->get_string_at_offset = TextStringAt;
    i->get_character_at_offset = TextCharacterAt;
    i->get_character_count = TextCharacterCount;
    i->get_caret_offset = TextCaret;
    i->set_caret_offset = TextSetCaret;
    i->get_n_selections = TextSelectionCount;
    i->get_selection = TextSelection;
    i->add_selection = TextAddSelection;
    i->remove_selection = TextRemoveSelection;
    i->set_selection = TextSetSelection;
    i->get_character_extents = TextCharacterExtents;
    i->get_range_extents = TextRangeExtents;
    i->get_offset_at_point = TextOffsetAtPoint;
}

// Editable text: an edit's. The changes run from the loop (TAccessible), so
// a client reads them back after its next turn of the bus.
void EditReplace(AtkEditableText* t, gint start, gint end, std::string_view with) {
    TAccessible* n = NodeOf(t);
    if (!n) return;
    const std::string text = n->Text();
    // Both offsets are turned into bytes against one copy of the text. An end that falls before
    // the start is raised to it, which makes the call a plain insertion at the start.
    const int b = ByteOfChar(text, std::max(start, 0));
    n->ReplaceText(b, std::max(b, ByteOfChar(text, end)), with);
}

void EditSetContents(AtkEditableText* t, const gchar* s) { EditReplace(t, 0, -1, s ? s : ""); }

// The length is in bytes; -1 takes all of the string.
void EditInsert(AtkEditableText* t, const gchar* s, gint length, gint* position) {
    if (!s || !position) return;
    std::string_view with(s);
    // The length only ever shortens the string; a negative or too large one leaves everything up
    // to the terminator.
    if (length >= 0 && static_cast<size_t>(length) < with.size()) {
        // A cut inside a multi-byte character is moved back to where that character starts, so no
        // broken UTF-8 reaches the control. With "aé" and a length of 2, byte 2 is the second half
        // of é, so the cut drops to 1 and only "a" goes in.
        size_t cut = static_cast<size_t>(length);
        while (cut > 0 && atspi::IsContinuation(static_cast<unsigned char>(with[cut]))) --cut;
        with = with.substr(0, cut);
    }
    const int at = std::max(*position, 0);
    // An empty range makes this an insertion. The position then moves past the new text in
    // characters, not bytes: inserting "né" at 2 leaves it at 4, although the control itself
    // changes later from the loop.
    EditReplace(t, at, at, with);
    *position = at + CharCount(with);
}

void EditDelete(AtkEditableText* t, gint start, gint end) { EditReplace(t, start, end, {}); }

void EditCommand(AtkEditableText* t, TAccTextCommand cmd, gint start, gint end) {
    TAccessible* n = NodeOf(t);
    if (!n) return;
    const std::string text = n->Text();
    const int b = ByteOfChar(text, std::max(start, 0));
    n->TextCommand(cmd, b, std::max(b, ByteOfChar(text, end)));
}
void EditCopy(AtkEditableText* t, gint start, gint end) { EditCommand(t, TAccTextCommand::Copy, start, end); }
void EditCut(AtkEditableText* t, gint start, gint end) { EditCommand(t, TAccTextCommand::Cut, start, end); }
// Paste passes the same offset twice, so its range is empty and nothing is marked for replacement.
void EditPaste(AtkEditableText* t, gint at) { EditCommand(t, TAccTextCommand::Paste, at, at); }

void EditableTextInit(gpointer iface, gpointer) {
    auto* i = static_cast<AtkEditableTextIface*>(iface);
    i->set_text_contents = EditSetContents;
    i->insert_text = EditInsert;
    i->delete_text = EditDelete;
    i->copy_text = EditCopy;
    i->cut_text = EditCut;
    i->paste_text = EditPaste;
}

// One type per set of interfaces, so that a label does not claim actions nor
// an edit a selection of items; each set is registered when first needed.
using TKind = unsigned;
// One bit per interface. kKinds is the number of possible combinations and sizes the table in
// ObjectType, so a new interface needs the next bit and a doubled kKinds.
enum : TKind { kAction = 1, kSelection = 2, kText = 4, kEditableText = 8, kWindow = 16, kKinds = 32 };

GType ObjectType(TKind kind) {
    // Indexed by the bit set; 0 means not registered yet. Static GTypes cannot be unregistered and
    // point at functions in this module, so the module has to stay loaded once a type exists.
    static GType types[kKinds] = {};
    if (types[kind]) return types[kind];
    // The plain type carries the class functions and the Component interface, and the other types
    // derive from it, so every object has a place on the screen whatever else it offers.
    if (kind == 0) {
        const GTypeInfo info = {sizeof(PkObjectClass), nullptr, nullptr, ObjectClassInit, nullptr, nullptr,
                                sizeof(PkObject),      0,       nullptr, nullptr};
        const GInterfaceInfo component = {ComponentInit, nullptr, nullptr};
        types[0] = g_type_register_static(ATK_TYPE_OBJECT, "PanelKitAccessible", &info, GTypeFlags(0));
        g_type_add_interface_static(types[0], ATK_TYPE_COMPONENT, &component);
        return types[0];
    }
    struct TInterface {
        TKind Kind;
        const char* Name;
        GType (*Type)();
        GInterfaceInitFunc Init;
    };
    static const TInterface kInterfaces[] = {
        {kAction, "Action", atk_action_get_type, ActionInit},
        {kSelection, "Selection", atk_selection_get_type, SelectionInit},
        {kText, "Text", atk_text_get_type, TextInit},
        {kEditableText, "EditableText", atk_editable_text_get_type, EditableTextInit},
        {kWindow, "Window", atk_window_get_type, nullptr},
    };
    // GObject needs a unique name for each type. The interface names are appended in table order,
    // so kAction | kText always becomes "PanelKitAccessibleActionText".
    std::string name = "PanelKitAccessible";
    for (const TInterface& i : kInterfaces)
        if (kind & i.Kind) name += i.Name;
    // No class init here: the functions are inherited from the base type, and running
    // ObjectClassInit again would save the wrong parent class.
    const GTypeInfo info = {sizeof(PkObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                            sizeof(PkObject),      0,       nullptr, nullptr};
    // The recursive call registers the base type if this is the first object of any kind.
    const GType type = g_type_register_static(ObjectType(0), name.c_str(), &info, GTypeFlags(0));
    for (const TInterface& i : kInterfaces) {
        if (!(kind & i.Kind)) continue;
        const GInterfaceInfo iface = {i.Init, nullptr, nullptr};
        // Interfaces are added before the type is stored and handed out, so no instance can exist
        // without them. The Window entry has no init function, as it is there for its signals.
        g_type_add_interface_static(type, i.Type(), &iface);
    }
    types[kind] = type;
    return type;
}

bool IsEditRole(TAccRole r) { return r == TAccRole::Text || r == TAccRole::PasswordText; }

TKind KindOf(TAccessible* n) {
    // A frame gets the Window interface alone, whatever else the node may report.
    if (n->Role() == TAccRole::Frame) return kWindow;
    TKind kind = 0;
    // A list chooses by its selection; it has no action of its own.
    if (n->HasSelection()) kind |= kSelection;
    // The set is fixed when the object is created, so these roles claim actions even if the node
    // has none at that moment. For the other roles the count at creation decides.
    switch (n->Role()) {
        case TAccRole::PushButton:
        case TAccRole::ToggleButton:
        case TAccRole::CheckBox:
        case TAccRole::RadioButton:
        case TAccRole::ListItem: kind |= kAction; break;
        default:
            if (n->ActionCount() > 0) kind |= kAction;
            break;
    }
    // Only an edit offers to change its text; a label's is there to read.
    if (n->HasText()) kind |= IsEditRole(n->Role()) ? kText | kEditableText : kText;
    return kind;
}

// --- The utility class: the root, and global event listeners ----------------

struct TListener {
    // GLib removes an emission hook by signal and hook id together, so both are kept under the id
    // given to the client.
    guint Signal;
    gulong Hook;
};
std::map<guint, TListener> Listeners;
// Starts at 1 because 0 tells the caller that nothing was added.
guint NextListener = 1;

guint AddGlobalListener(GSignalEmissionHook listener, const gchar* eventType) {
    // "Toolkit:Type:signal"; the old two-part names are not ours to serve.
    gchar** parts = g_strsplit(eventType, ":", 3);
    guint id = 0;
    if (g_strv_length(parts) == 3) {
        // For "Atk:AtkWindow:activate" the type is "AtkWindow" and the signal "activate". Only
        // types already registered are found by name, which is why InstallUtil takes references to
        // the interfaces first. An unknown type or signal returns 0.
        const GType type = g_type_from_name(parts[1]);
        const guint signal = type ? g_signal_lookup(parts[2], type) : 0;
        if (signal) {
            // An emission hook hears the signal from every instance of the type, so a client does
            // not connect to each object. The entry stored below is also what AnnounceIfReady
            // takes as the sign that somebody listens.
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

// Borrowed from the bridge's map, which holds the reference; the destructor clears it along with
// the map.
AtkObject* RootObject = nullptr;
AtkObject* UtilRoot() { return RootObject; }
const gchar* UtilToolkitName() { return "PanelKit"; }
const gchar* UtilToolkitVersion() { return PANELKIT_VERSION_STRING; }

// Key snoopers: the AT-SPI bridge installs one that hands every key to the
// screen reader over the bus and answers whether it took the key.
struct TKeySnooper {
    AtkKeySnoopFunc Func;
    gpointer Data;
};
std::map<guint, TKeySnooper> KeySnoopers;
guint NextKeySnooper = 1;

guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data) {
    if (!listener) return 0;
    const guint id = NextKeySnooper++;
    KeySnoopers[id] = TKeySnooper{listener, data};
    return id;
}

void RemoveKeyListener(guint id) { KeySnoopers.erase(id); }

// True when a snooper consumed the key. Each is asked, as GTK asks them,
// even after one consumed it; a snooper that removes itself is safe.
bool SnoopKey(const TAccKeyEvent& key) {
    if (KeySnoopers.empty()) return false;
    // ATK's event wants a writable char pointer, so the text is copied. The copy has to outlive
    // the calls below, as the event only points into it.
    std::string text = key.Text;
    AtkKeyEventStruct ev{};
    ev.type = key.Pressed ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    ev.state = key.Modifiers;
    ev.keyval = key.KeySym;
    ev.length = static_cast<gint>(text.size());
    ev.string = text.data();
    ev.keycode = key.KeyCode;
    ev.timestamp = key.Time;
    bool consumed = false;
    // The list is copied because a snooper may call RemoveKeyListener from inside its own call,
    // and erasing from the map under the loop would invalidate its iterator.
    std::vector<TKeySnooper> snoopers;
    for (const auto& [id, snooper] : KeySnoopers) snoopers.push_back(snooper);
    for (const TKeySnooper& k : snoopers)
        if (k.Func(&ev, k.Data)) consumed = true;
    return consumed;
}

void InstallUtil() {
    // The AT-SPI bridge looks up the interfaces' signals when it starts
    // ("Atk:AtkWindow:activate"); an interface no object has yet has none,
    // and its events would never be listened for.
    for (GType iface : {ATK_TYPE_WINDOW, ATK_TYPE_COMPONENT, ATK_TYPE_SELECTION, ATK_TYPE_TEXT, ATK_TYPE_ACTION})
        g_type_default_interface_ref(iface);
    // The functions are written into AtkUtilClass itself, where ATK's global calls look them up.
    // The class reference is never released, so they stay in place. All of this must be done
    // before the adaptor starts and asks for the root and its listeners.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->add_global_event_listener = AddGlobalListener;
    util->remove_global_event_listener = RemoveGlobalListener;
    util->add_key_event_listener = AddKeyListener;
    util->remove_key_event_listener = RemoveKeyListener;
    util->get_root = UtilRoot;
    util->get_toolkit_name = UtilToolkitName;
    util->get_toolkit_version = UtilToolkitVersion;
}

// --- The bridge -------------------------------------------------------------

class TAtspiBridge final : public IAccessibleBridge {
public:
    // The constructing thread takes ownership of GLib's default context, which the prepare, query,
    // check and dispatch calls below require. The same thread has to run the loop and destroy the
    // bridge.
    TAtspiBridge() : FContext(g_main_context_default()) { g_main_context_acquire(FContext); }
    ~TAtspiBridge() override {
        // The adaptor is stopped first, while the objects still have their nodes and can answer
        // it.
        atk_bridge_adaptor_cleanup();
        for (auto& [node, object] : FObjects) {
            // A client may keep the object alive beyond this unref. With a null Node its callbacks
            // give their defunct answers and touch neither the freed tree nor Bridge.
            Pk(object)->Node = nullptr;
            g_object_unref(object);
        }
        FObjects.clear();
        RootObject = nullptr;
        g_main_context_release(FContext);
        Bridge = nullptr;
    }

    // Returns the one object for a node, creating it on first use. The map owns the reference from
    // g_object_new, so callers that pass the object on as owned must add their own; NodeGone or
    // the destructor gives the map's back.
    AtkObject* Wrap(TAccessible* node) {
        auto& slot = FObjects[node];
        if (!slot) {
            slot = ATK_OBJECT(g_object_new(ObjectType(KindOf(node)), nullptr));
            Pk(slot)->Node = node;
            // Signals must name what they come from; the ATK default is
            // "invalid" until the first ask.
            slot->role = MapRole(node->Role());
            // A label tells no text change of its own: its text is compared
            // whenever its name changes.
            if (node->HasText() && !IsEditRole(node->Role())) Pk(slot)->Text = new std::string(node->Text());
        }
        return slot;
    }
    // Looks up without creating. A node without an object has not been met by any client, so most
    // changes to it need no telling.
    AtkObject* Existing(TAccessible* node) const {
        const auto it = FObjects.find(node);
        return it == FObjects.end() ? nullptr : it->second;
    }

    void NodeChanged(TAccessible* node, TAccChange what) override {
        // The focus and the highlighted item are news to a screen reader
        // that has seen nothing yet; the rest is not.
        AtkObject* o = what == TAccChange::Focus || what == TAccChange::HotItem ? Wrap(node) : Existing(node);
        if (!o) return;
        switch (what) {
            case TAccChange::Name:
                Notify(o, Pk(o)->Name, node->Name(), "accessible-name");
                if (Pk(o)->Text) TextReplaced(o, *Pk(o)->Text, node->Text());
                break;
            case TAccChange::Description:
                Notify(o, Pk(o)->Description, node->Description(), "accessible-description");
                break;
            case TAccChange::Selection:
                // The interfaces were chosen at creation, so the check keeps the signal from being
                // emitted on an object whose type does not have it.
                if (ATK_IS_SELECTION(o)) g_signal_emit_by_name(o, "selection-changed");
                break;
            case TAccChange::HotItem: {
                TAccessible* item = node->SelectedItem() >= 0 ? node->Item(node->SelectedItem()) : nullptr;
                if (!item) break;
                // The item is wrapped even if new, since the signal must carry an object. The list
                // names its new active descendant first, then the item itself is announced,
                // provided its states include focus.
                AtkObject* io = Wrap(item);
                g_signal_emit_by_name(o, "active-descendant-changed", io);
                if (ATK_IS_SELECTION(o)) g_signal_emit_by_name(o, "selection-changed");
                TellFocus(io);
                break;
            }
            case TAccChange::Bounds: {
                AtkRectangle r{};
                ComponentExtents(ATK_COMPONENT(o), &r.x, &r.y, &r.width, &r.height, ATK_XY_SCREEN);
                g_signal_emit_by_name(o, "bounds-changed", &r);
                break;
            }
            case TAccChange::Focus:
                // Told whether or not it changed: a window that comes back
                // tells its focus again.
                TellFocus(o);
                break;
            case TAccChange::State:
            case TAccChange::Children:
            case TAccChange::Destroyed: EmitStates(o); break;
        }
    }

    bool KeyEvent(const TAccKeyEvent& key) override { return SnoopKey(key); }

    // Told only if a client knows the parent; the child's object is then created, because the
    // signal has to hand it over.
    void ChildAdded(TAccessible* parent, int index, TAccessible* child) override {
        if (AtkObject* p = Existing(parent)) g_signal_emit_by_name(p, "children-changed::add", index, Wrap(child));
    }

    void ChildRemoved(TAccessible* parent, int index, TAccessible* child) override {
        AtkObject* p = Existing(parent);
        AtkObject* c = Existing(child);
        // A child that never had an object is not missed by anyone. This has to run before
        // NodeGone for the same child, after which Existing no longer finds it.
        if (p && c) g_signal_emit_by_name(p, "children-changed::remove", index, c);
    }

    // Offsets into the text as it is now: what lies before a change is the
    // same before and after it.
    void TextChanged(TAccessible* node, TAccTextChange what, int offset, std::string_view text) override {
        AtkObject* o = Existing(node);
        // Labels go another way: their text is compared in NodeChanged when the name changes.
        if (!o || !ATK_IS_TEXT(o)) return;
        const int at = CharOfByte(node->Text(), offset);
        switch (what) {
            case TAccTextChange::Inserted:
            case TAccTextChange::Deleted: {
                if (text.empty()) return;
                // A string_view need not end in a zero byte and the signal takes a C string, hence
                // the copy.
                const std::string s(text);
                g_signal_emit_by_name(o, what == TAccTextChange::Inserted ? "text-insert" : "text-remove", at,
                                      CharCount(s), s.c_str());
                break;
            }
            case TAccTextChange::CaretMoved: g_signal_emit_by_name(o, "text-caret-moved", at); break;
            case TAccTextChange::SelectionChanged: g_signal_emit_by_name(o, "text-selection-changed"); break;
        }
    }

    void NodeGone(TAccessible* node) override {
        const auto it = FObjects.find(node);
        if (it == FObjects.end()) return;
        AtkObject* o = it->second;
        // The object leaves the map and loses its node before the signal goes out, so a listener
        // that calls back already sees it as defunct. The reference is dropped last, as it may be
        // the final one and the signal needs the object alive.
        FObjects.erase(it);
        Pk(o)->Node = nullptr;
        atk_object_notify_state_change(o, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(o);
    }

    // First half of one GLib loop turn, split so that the program can wait on its own descriptors
    // too. The priority, the count and FPoll are kept for FinishWait, so the two calls must come
    // in pairs and in this order.
    int PrepareWait(pollfd* fds, int capacity, int& timeoutMs) override {
        const gboolean ready = g_main_context_prepare(FContext, &FPriority);
        int timeout = -1;
        for (;;) {
            // The query returns how many descriptors it needs, even if they did not fit. With room
            // for 8 and 11 needed, the first pass returns 11, the vector grows and the second pass
            // fills it.
            FCount = g_main_context_query(FContext, FPriority, &timeout, FPoll.data(), static_cast<gint>(FPoll.size()));
            if (FCount <= static_cast<int>(FPoll.size())) break;
            FPoll.resize(static_cast<size_t>(FCount));
        }
        const int n = std::min(FCount, capacity);
        for (int i = 0; i < n; ++i) fds[i] = pollfd{FPoll[static_cast<size_t>(i)].fd, static_cast<short>(FPoll[static_cast<size_t>(i)].events), 0};
        // A source that is ready already must not wait for the poll, so the timeout becomes 0. A
        // timeout of -1 from GLib means it sets no limit.
        timeoutMs = ready ? 0 : timeout;
        return n;
    }

    bool FinishWait(pollfd* fds, int count) override {
        // Copies the poll results back for GLib. Descriptors that did not fit into the caller's
        // array were not polled and count as silent.
        for (int i = 0; i < FCount; ++i)
            FPoll[static_cast<size_t>(i)].revents = i < count ? static_cast<gushort>(fds[i].revents) : 0;
        // False means that no source was due and nothing was dispatched.
        if (!g_main_context_check(FContext, FPriority, FPoll.data(), FCount)) return false;
        g_main_context_dispatch(FContext);
        AnnounceIfReady();
        return true;
    }

    bool Pump() override {
        bool any = false;
        // Bounded, so that a flood of requests cannot starve the loop.
        for (int i = 0; i < 32 && g_main_context_iteration(FContext, FALSE); ++i) any = true;
        AnnounceIfReady();
        return any;
    }

    // Tells the bus about the windows already shown, and where the focus is
    // in the active one, once the AT-SPI bridge listens: it installs its
    // listeners only after it has started, and what comes before is lost.
    void Announce(TAccessible* root) {
        FRoot = root;
        FAnnouncePending = true;
        // Tried at once in case a listener is there already; otherwise FinishWait and Pump try
        // again after they have let GLib work, which is when listeners get added.
        AnnounceIfReady();
    }

private:
    static void Notify(AtkObject* o, std::string*& cache, const std::string& now, const char* property) {
        // The cache holds what a client last read or was last told. If it is null nobody has asked
        // yet, and the change is announced regardless.
        if (cache && *cache == now) return;
        if (!cache) cache = new std::string;
        *cache = now;
        g_object_notify(G_OBJECT(o), property);
    }

    // The whole text went and the new one came, as the desktop toolkits
    // tell a label's change.
    static void TextReplaced(AtkObject* o, std::string& told, const std::string& now) {
        if (told == now) return;
        // The old text is kept because the removal signal must carry it, with its length in
        // characters. Going from "On" to "Off" tells a removal of 2 characters at 0, then an
        // insertion of 3 at 0.
        const std::string before = std::move(told);
        told = now;
        if (!before.empty()) g_signal_emit_by_name(o, "text-remove", 0, CharCount(before), before.c_str());
        if (!now.empty()) g_signal_emit_by_name(o, "text-insert", 0, CharCount(now), now.c_str());
    }

    // The focused state, told once more if it was already known: whatever
    // the states changed by, a focused object is announced.
    void TellFocus(AtkObject* o) {
        TAccessible* n = Pk(o)->Node;
        if (!n) return;
        // Known and not focused before: a gain is a change EmitStates tells.
        const bool gainTold = Pk(o)->StatesKnown && !(Pk(o)->States & asFocused);
        EmitStates(o);
        if ((Pk(o)->States & asFocused) && !gainTold) atk_object_notify_state_change(o, ATK_STATE_FOCUSED, TRUE);
    }

    void EmitStates(AtkObject* o) {
        TAccessible* n = Pk(o)->Node;
        if (!n) return;
        const TAccStates now = n->States();
        const TAccStates before = Pk(o)->States;
        const bool known = Pk(o)->StatesKnown;
        // The snapshot is replaced before any signal goes out, so a listener that asks for the
        // states or causes another change meets the new values and nothing is told twice.
        Pk(o)->States = now;
        Pk(o)->StatesKnown = TRUE;
        // The first call only records. With no earlier snapshot each set state would look like a
        // change.
        if (!known) return;
        for (const TStateMap& m : kStates)
            if ((now ^ before) & m.Ours) atk_object_notify_state_change(o, m.Atk, (now & m.Ours) != 0);
        if (n->Role() == TAccRole::Frame && ((now ^ before) & asActive))
            g_signal_emit_by_name(o, (now & asActive) ? "activate" : "deactivate");
    }

    void AnnounceIfReady() {
        // Waits for the first listener, then clears the flag before emitting, so the announcement
        // happens once even if a signal leads back here.
        if (!FAnnouncePending || Listeners.empty()) return;
        FAnnouncePending = false;
        for (int i = 0; i < FRoot->ChildCount(); ++i) {
            TAccessible* frame = FRoot->Child(i);
            AtkObject* o = Wrap(frame);
            EmitStates(o);
            if (!(frame->States() & asActive)) continue;
            // A first snapshot emits nothing, so a window that was active before the bridge
            // started has to be announced explicitly.
            g_signal_emit_by_name(o, "activate");
            if (TAccessible* focused = FocusedIn(frame)) TellFocus(Wrap(focused));
        }
    }

    // Searches depth first and skips children that are not showing, along with everything below
    // them, so focus inside a hidden part is not reported.
    static TAccessible* FocusedIn(TAccessible* n) {
        if (n->States() & asFocused) return n;
        for (int i = 0; i < n->ChildCount(); ++i)
            if (TAccessible* c = n->Child(i); c && (c->States() & asShowing))
                if (TAccessible* f = FocusedIn(c)) return f;
        return nullptr;
    }

    GMainContext* FContext;
    TAccessible* FRoot = nullptr;
    bool FAnnouncePending = false;
    // Holds one reference per object, and at most one object per node. NodeGone must be called
    // before a node is freed, or its entry would answer for a dead address.
    std::unordered_map<TAccessible*, AtkObject*> FObjects;
    std::vector<GPollFD> FPoll = std::vector<GPollFD>(8);
    gint FPriority = 0;
    int FCount = 0;
};

AtkObject* Wrap(TAccessible* node) { return Bridge->Wrap(node); }

}  // namespace
}  // namespace panelkit

// Returns a running bridge that the caller owns, or null with the reason in *error, so error must
// not be null. Only one bridge can exist at a time, because the callbacks share the globals above.
extern "C" __attribute__((visibility("default"))) panelkit::IAccessibleBridge* panelkit_accessible_bridge_start(
    panelkit::TAccessible* root, std::string* error) {
    using namespace panelkit;
    if (Bridge) {
        *error = "the bridge is already running";
        return nullptr;
    }
    InstallUtil();
    auto* bridge = new TAtspiBridge;
    Bridge = bridge;
    // The root must be in place before the adaptor starts, since it asks for it through UtilRoot.
    RootObject = bridge->Wrap(root);
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
        *error = "the AT-SPI bridge could not reach the accessibility bus";
        // The destructor also resets Bridge and RootObject, so a later attempt to start is not
        // turned away as already running.
        delete bridge;
        return nullptr;
    }
    bridge->Announce(root);
    return bridge;
}
