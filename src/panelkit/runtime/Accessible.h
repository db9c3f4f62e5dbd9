#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/backend/Backend.h>
#include <panelkit/controls/Accessibility.h>
#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>

namespace panelkit {

class TApplication;
class TControl;

/// One object of the tree that assistive technology reads: the application,
/// a control, a combo box's list or one item of it. Every member is virtual,
/// so that the bridge module serving the accessibility bus needs no symbol of
/// the program it is loaded into.
class PANELKIT_API TAccessible {
public:
    ///@{
    /// What the object is (its role), its name and description as a screen reader reads them, and its states
    /// (showing, focused, checked...).
    virtual TAccRole Role() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string Description() const = 0;
    virtual TAccStates States() const = 0;
    ///@}
    /// In screen coordinates; empty when it has no place on the screen.
    virtual TRect Extents() const = 0;
    ///@{
    /// The tree: the parent (null for the application), the children, and this object's place among its
    /// parent's.
    virtual TAccessible* Parent() = 0;
    virtual int ChildCount() = 0;
    virtual TAccessible* Child(int i) = 0;
    virtual int IndexInParent() = 0;
    ///@}

    ///@{
    /// The actions the object offers ("press", "click"), by index.
    virtual int ActionCount() const = 0;
    virtual TAccAction Action(int i) const = 0;
    ///@}
    /// The keys that do action i ("<Alt>g"); empty for none.
    virtual std::string KeyBinding(int i) const = 0;
    /// Actions, focus and selection run from the loop after the current
    /// message, as a user's input would; each returns false at once when it
    /// cannot be done.
    virtual bool DoAction(int i) = 0;
    /// Moves the keyboard focus to the control.
    virtual bool GrabFocus() = 0;

    ///@{
    /// Selection among items: a combo box and its list offer it.
    virtual bool HasSelection() const = 0;
    virtual int SelectedItem() const = 0;  ///< -1 for none
    ///@}
    ///@{
    /// An item of the list, and choosing it.
    virtual TAccessible* Item(int i) = 0;
    virtual bool SelectItem(int i) = 0;
    ///@}

    ///@{
    /// The label that names this control, and the control a label names.
    virtual TAccessible* LabelledBy() = 0;
    virtual TAccessible* LabelFor() = 0;
    ///@}

    ///@{
    /// The text to read, and to edit where the control allows it (an edit's,
    /// a label's), as TControl's AccessibleText members give it: offsets are
    /// bytes of the UTF-8 text, -1 for none. The caret and the selection move
    /// at once, since they run none of the program's handlers; a change to
    /// the text or a clipboard command runs from the loop, as actions do,
    /// and returns false at once for a span that is not in the text or a
    /// text that cannot be edited now.
    virtual bool HasText() const = 0;
    virtual std::string Text() const = 0;
    ///@}
    ///@{
    /// The caret, the selection, whether the text can be edited now, and edits: replacing a span, and
    /// clipboard commands over one.
    virtual int CaretOffset() const = 0;
    virtual bool SetCaretOffset(int offset) = 0;
    virtual bool TextSelection(int& start, int& end) const = 0;
    virtual bool SetTextSelection(int start, int end) = 0;
    virtual bool TextEditable() const = 0;
    virtual bool ReplaceText(int start, int end, std::string_view text) = 0;
    virtual bool TextCommand(TAccTextCommand cmd, int start, int end) = 0;
    ///@}

protected:
    ~TAccessible() = default;  ///< the tree owns every node
};

/// Hears what changes in the tree, once the tree built the nodes concerned.
class PANELKIT_API IAccessibleListener {
public:
    /// A node's role, name, states, selection or the like changed (TAccChange says which).
    virtual void NodeChanged(TAccessible* node, TAccChange what) = 0;
    ///@{
    /// A child came into or left the parent's list at index.
    virtual void ChildAdded(TAccessible* parent, int index, TAccessible* child) = 0;
    virtual void ChildRemoved(TAccessible* parent, int index, TAccessible* child) = 0;
    ///@}
    /// The node is freed right after this returns.
    virtual void NodeGone(TAccessible* node) = 0;
    /// What the control told of its text, in its bytes (TAccTextChange).
    virtual void TextChanged(TAccessible* node, TAccTextChange what, int offset, std::string_view text) {
        (void)node, (void)what, (void)offset, (void)text;
    }

protected:
    ~IAccessibleListener() = default;
};

/// The tree over the application's forms and controls. Nodes are made when
/// first asked for and follow the controls from then on; the roles, names and
/// states come from the controls' own Accessible* members, so nothing here
/// knows a component class.
class PANELKIT_API TAccessibleTree final : public IAccessibleSink {
public:
    /// The tree of the application's forms; nodes are made when first asked for.
    explicit TAccessibleTree(TApplication& app);
    ~TAccessibleTree();
    TAccessibleTree(const TAccessibleTree&) = delete;
    TAccessibleTree& operator=(const TAccessibleTree&) = delete;

    /// The application's node, parent of the forms'.
    TAccessible* Root();
    /// The control's node; null for a control that is not exposed.
    TAccessible* Find(TControl* c);
    /// Who hears the tree's changes (the bridge); null for nobody.
    void SetListener(IAccessibleListener* l) { FListener = l; }

    ///@{
    /// IAccessibleSink: what the controls tell, passed on to the listener for nodes that exist.
    void AccessibleChanged(TControl* c, TAccChange what) override;
    void AccessibleTextChanged(TControl* c, TAccTextChange what, int offset, std::string_view text) override;
    ///@}
    /// Tells the listener which controls moved or were resized since the last
    /// call, each once, and their showing state; true if any did.
    bool FlushBounds();

    /// Node classes (Accessible.cpp).
    class TNode;
    class TRootNode;
    class TControlNode;
    class TListNode;
    class TItemNode;

private:
    friend class TNode;
    friend class TRootNode;
    friend class TControlNode;
    friend class TListNode;
    friend class TItemNode;

    TControlNode* Existing(TControl* c) const;
    /// Re-reads a node's children and reports what came and went.
    void Refresh(TNode* node);
    void StatesChanged(TNode* node);
    void Drop(TNode* node);
    bool Alive(TControl* c) const { return FNodes.count(c) != 0; }

    TApplication& FApp;
    std::unique_ptr<TRootNode> FRoot;
    std::map<TControl*, std::unique_ptr<TControlNode>> FNodes;
    IAccessibleListener* FListener = nullptr;
    std::vector<TControl*> FMoved;     ///< bounds changed since the last flush
    std::vector<TControl*> FFlushing;  ///< being told now; a control destroyed meanwhile is null
};

/// A key pressed or released, as the desktop's toolkits hand keys to
/// assistive technology before their controls see them (a screen reader
/// takes its own commands this way): the X key symbol (what GDK calls the
/// key value), the modifiers as X's mask (Shift 1, Control 4, Alt 8), the
/// key's text (its character when it types one, else the symbol's name:
/// "Insert", "Tab"), the hardware key code (0 when the backend has none) and
/// a time stamp in milliseconds.
struct PANELKIT_API TAccKeyEvent {
    bool Pressed = true;  ///< press or release
    uint32_t KeySym = 0;  ///< the X key symbol, 0 for none
    uint32_t Modifiers = 0;  ///< X's modifier mask
    std::string Text;  ///< the character typed, or the symbol's name
    uint16_t KeyCode = 0;  ///< the hardware code, 0 for none
    uint32_t Time = 0;  ///< milliseconds
};

/// The key event for a backend's KeyDown or KeyUp: the backend's key symbol
/// where it gives one, else the one the virtual key and the modifiers stand
/// for. KeySym 0 when the key has none.
PANELKIT_API TAccKeyEvent AccessibleKeyEvent(const BackendEvent& ev, uint64_t nowMs);
/// The X key symbol of a virtual key (Messages.h) with those modifiers: a
/// letter is upper case with Shift. 0 for none.
PANELKIT_API uint32_t KeySymOfVirtualKey(uint16_t key, TShiftState shift);
/// A key symbol's text as the desktop's toolkits give it to assistive
/// technology: the character for one that types a character, else its name;
/// empty when it has neither.
PANELKIT_API std::string KeySymText(uint32_t keysym);

/// The bridge module's side: it serves the bus from the loop's wait.
class PANELKIT_API IAccessibleBridge : public IAccessibleListener, public IWaitSource {
public:
    virtual ~IAccessibleBridge() = default;
    /// Serves what is pending without waiting; true if anything was.
    virtual bool Pump() = 0;
    /// Hands a key to assistive technology before any control sees it; true
    /// when a listener consumed it, and then no control gets it.
    virtual bool KeyEvent(const TAccKeyEvent& key) = 0;
};

/// The entry point the bridge module exports (extern "C"). Returns null and
/// fills `error` when the bus cannot be reached. It is called only once
/// assistive technology is known to be wanted.
using TAccessibleBridgeStart = IAccessibleBridge* (*)(TAccessible* root, std::string* error);
/// The name the entry point is exported under.
constexpr const char* kAccessibleBridgeEntry = "panelkit_accessible_bridge_start";

/// Whether assistive technology asked for: "on" (PANELKIT_A11Y=1),
/// "off" (PANELKIT_A11Y=0, or NO_AT_BRIDGE=1 as the desktop toolkits
/// honour it), or "ask" the desktop when a session bus is there to ask.
enum class TAccessibilityWish : uint8_t { Off, Ask, On };
/// The wish from PANELKIT_A11Y, NO_AT_BRIDGE and DBUS_SESSION_BUS_ADDRESS (each may be null).
PANELKIT_API TAccessibilityWish AccessibilityWish(const char* a11y, const char* noAtBridge, const char* sessionBus);

/// The tree and the bridge module that puts it on the accessibility bus. The
/// module (and with it GLib, ATK and D-Bus) is loaded only when assistive
/// technology is wanted, so a program nobody listens to pays nothing.
class PANELKIT_API TAccessibilityService {
public:
    /// Null when assistive technology is off or the bridge cannot start; a
    /// failure is reported on stderr when PANELKIT_A11Y=1 forced it. The
    /// desktop is asked through the backend (IBackend::
    /// DesktopWantsAccessibility) before anything is loaded, so that a "no"
    /// costs no module.
    static std::unique_ptr<TAccessibilityService> Start(TApplication& app);
    /// Serves the tree through `bridge` (owned from then on) instead of the
    /// module: for tests, and for a program that brings its own.
    static std::unique_ptr<TAccessibilityService> Attach(TApplication& app, IAccessibleBridge* bridge);
    ~TAccessibilityService();
    TAccessibilityService(const TAccessibilityService&) = delete;
    TAccessibilityService& operator=(const TAccessibilityService&) = delete;

    /// Tells the moves of the pass and serves the bus without waiting; true
    /// if anything was pending.
    bool Pump();
    /// A backend's KeyDown or KeyUp, before the controls get it; true when
    /// assistive technology consumed it.
    bool KeyEvent(const BackendEvent& ev);
    /// The tree served.
    TAccessibleTree& Tree() { return *FTree; }

private:
    TAccessibilityService(TApplication& app, std::unique_ptr<TAccessibleTree> tree, IAccessibleBridge* bridge);
    /// Tells where the focus is in a window that is active already.
    void TellFocus();
    TApplication& FApp;
    std::unique_ptr<TAccessibleTree> FTree;
    IAccessibleBridge* FBridge;
};

}  // namespace panelkit
