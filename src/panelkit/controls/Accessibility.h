#pragma once
#include <cstdint>

namespace panelkit {

class TControl;

// What a control is to assistive technology. The names follow the roles
// screen readers know from the desktop toolkits; the bridge to the
// accessibility bus maps each onto the bus's own.
enum class TAccRole : uint8_t {
    Hidden,  // not exposed: a part that another node already stands for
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
};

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
};

// What changed about a control, as the accessibility layer hears it.
enum class TAccChange : uint8_t {
    Name,         // caption or accessible name
    Description,  // hint
    State,        // visible, enabled, expanded, checked and the like
    Focus,        // gained or lost the keyboard focus
    Children,     // a child came or went, or a list's items changed
    Selection,    // the selected item changed
    Destroyed,    // about to go; the control is no longer whole
};

// Hears the changes while assistive technology is connected. Without it the
// pointer is null, so a change costs the control one test.
class IAccessibleSink {
public:
    virtual void AccessibleChanged(TControl* c, TAccChange what) = 0;

protected:
    ~IAccessibleSink() = default;
};

extern IAccessibleSink* AccessibleSink;

inline void AccessibleNotify(TControl* c, TAccChange what) {
    if (AccessibleSink) AccessibleSink->AccessibleChanged(c, what);
}

// One action a control offers assistive technology ("click", "press").
struct TAccAction {
    const char* Name;
    const char* Description;
};

}  // namespace panelkit
