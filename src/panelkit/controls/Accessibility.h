#pragma once
#include <cstdint>
#include <string_view>
#include <panelkit/core/Export.h>

namespace panelkit {

class TControl;

/// What a control is to assistive technology. The names follow the roles
/// screen readers know from the desktop toolkits; the bridge to the
/// accessibility bus maps each onto the bus's own.
enum class TAccRole : uint8_t {
    Hidden,  ///< not exposed: a part that another node already stands for
    Unknown,
    Application,
    Frame,
    Panel,
    Label,
    PushButton,
    ToggleButton,
    ComboBox,
    List,
    ListItem,
    Image,
    CheckBox,
    RadioButton,
    Text,          ///< a single-line edit
    PasswordText,  ///< an edit that masks what is typed
};

/// The states a control shows assistive technology, as as... flags.
using TAccStates = uint32_t;
enum : TAccStates {
    asEnabled = 1u << 0,
    asSensitive = 1u << 1,
    asVisible = 1u << 2,
    asShowing = 1u << 3,
    asFocusable = 1u << 4,
    asFocused = 1u << 5,
    asSelectable = 1u << 6,
    asSelected = 1u << 7,
    asExpandable = 1u << 8,
    asExpanded = 1u << 9,
    asCollapsed = 1u << 10,
    asActive = 1u << 11,
    asResizable = 1u << 12,
    asCheckable = 1u << 13,
    asChecked = 1u << 14,
    asEditable = 1u << 15,
    asSingleLine = 1u << 16,
    asReadOnly = 1u << 17,
    asSelectableText = 1u << 18,
};

/// What changed in a control's text (TControl::AccessibleText). Offsets and
/// the text inserted or removed are bytes of the UTF-8 text; the bridge turns
/// them into the characters the bus counts.
enum class TAccTextChange : uint8_t {
    Inserted,          ///< Text went in at Offset
    Deleted,           ///< Text, which started at Offset, went
    CaretMoved,        ///< the caret is now at Offset
    SelectionChanged,  ///< the selected span changed
};

/// What the bus asks of an editable text besides changing it.
enum class TAccTextCommand : uint8_t { Copy, Cut, Paste };

/// What changed about a control, as the accessibility layer hears it.
enum class TAccChange : uint8_t {
    Name,         ///< caption or accessible name
    Description,  ///< hint
    State,        ///< visible, enabled, expanded, checked and the like
    Focus,        ///< gained or lost the keyboard focus
    Children,     ///< a child came or went, or a list's items changed
    Selection,    ///< the selected item changed
    Destroyed,    ///< about to go; the control is no longer whole
    HotItem,      ///< the highlighted item of an open list moved (AccessibleHotItem)
    Bounds,       ///< moved or resized; told to the bus once a pass of the loop
};

/// Hears the changes while assistive technology is connected. Without it the
/// pointer is null, so a change costs the control one test.
class PANELKIT_API IAccessibleSink {
public:
    /// Something TAccChange names changed in c.
    virtual void AccessibleChanged(TControl* c, TAccChange what) = 0;
    /// c's text changed: what was inserted or removed at a byte offset, or the caret or selection moved.
    virtual void AccessibleTextChanged(TControl* c, TAccTextChange what, int offset, std::string_view text) {
        (void)c, (void)what, (void)offset, (void)text;
    }

protected:
    ~IAccessibleSink() = default;
};

/// The sink, null while nobody listens.
extern PANELKIT_API IAccessibleSink* AccessibleSink;

/// Tells the sink, if there is one, of a change.
inline void AccessibleNotify(TControl* c, TAccChange what) {
    if (AccessibleSink) AccessibleSink->AccessibleChanged(c, what);
}

/// Tells the sink, if there is one, of a text change.
inline void AccessibleTextNotify(TControl* c, TAccTextChange what, int offset, std::string_view text = {}) {
    if (AccessibleSink) AccessibleSink->AccessibleTextChanged(c, what, offset, text);
}

/// One action a control offers assistive technology ("click", "press").
struct PANELKIT_API TAccAction {
    const char* Name;  ///< the action's name ("click")
    const char* Description;  ///< what it does, for a user
};

}  // namespace panelkit
