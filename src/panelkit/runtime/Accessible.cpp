/*
 * Presents the program's forms and controls as a tree of accessible nodes and connects that tree
 * to a bridge module loaded at run time. Nodes are made when first asked for, and each lists its
 * children once and is then kept up to date by news from the controls. That news enters through
 * AccessibleChanged, which adjusts the tree and tells the listener; moves are gathered and told by
 * FlushBounds, once per Pump. Requests in the other direction that change a control are mostly
 * posted to the application's loop. The service owns both tree and bridge and takes the bridge
 * down first.
 */
#include <panelkit/runtime/Accessible.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/WinControl.h>
#include <panelkit/runtime/Application.h>

namespace panelkit {

namespace {

// "&Hide" is read "Hide"; "&&" stands for one ampersand.
std::string WithoutPrefix(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Skipping the ampersand and then copying whatever follows covers both cases: "&&" leaves
        // its second ampersand. One at the very end has nothing to mark and is dropped.
        if (s[i] == '&' && i + 1 < s.size()) ++i;
        else if (s[i] == '&') continue;
        out += s[i];
    }
    return out;
}

// Encodes one code point without checking it, so the caller must pass a valid one. U+0416 takes
// the second branch: 0xC0 | 0x10 and 0x80 | 0x16 give D0 96.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A key's character as the desktop names it: ASCII letters in lower case.
std::string KeyName(char32_t c) {
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    return Utf8Of(c);
}

// A form is measured by its client area at its screen origin, other controls by their whole width
// and height. Negative sizes count as zero, so the rectangle is never inside out.
TRect ScreenRect(const TControl* c) {
    if (const auto* form = dynamic_cast<const TForm*>(c)) {
        const TPoint o = form->ScreenOrigin();
        return Bounds(o.x, o.y, std::max(0, form->ClientWidth()), std::max(0, form->ClientHeight()));
    }
    const TPoint o = c->ClientToScreen(Point(0, 0));
    return Bounds(o.x, o.y, std::max(0, c->Width()), std::max(0, c->Height()));
}

// Whether any of the control is inside every parent's client area: a panel
// slid out of its parent, or a control below a rolled-up tool panel's bar,
// is not on show although nothing hid it.
bool InsideParents(const TControl* c) {
    // The rectangle starts in the control's own coordinates and is moved into each parent's in
    // turn. With a width of 100 and Left 150 in a client area 120 wide it spans 150 to 250, misses
    // 0 to 120, and the answer is false.
    TRect r = Bounds(0, 0, c->Width(), c->Height());
    for (; c->Parent(); c = c->Parent()) {
        OffsetRect(r, c->Left(), c->Top());
        TRect clipped;
        if (!IntersectRect(clipped, r, c->Parent()->ClientRect())) return false;
        // The clipped part is carried upwards, not the whole rectangle: what one parent already
        // cuts off must not count as visible in the next.
        r = clipped;
    }
    return true;
}

// Whether [start, end) lies in the text and splits no character.
bool InText(const std::string& text, int start, int end) {
    // An offset counts bytes, and the end of the text is a valid one. In the two bytes C3 A9,
    // offsets 0 and 2 pass, while 1 fails because A9 & C0 is 80, the mark of a continuation byte.
    const auto onBoundary = [&text](int at) {
        return at >= 0 && static_cast<size_t>(at) <= text.size() &&
               (static_cast<size_t>(at) == text.size() || (static_cast<unsigned char>(text[static_cast<size_t>(at)]) & 0xC0) != 0x80);
    };
    return start <= end && onBoundary(start) && onBoundary(end);
}

// Searches depth first and returns the first label whose FocusControl is c, so of two labels
// naming the same control the earlier one in this order wins. Each call walks the controls below
// `within` until it finds one.
const TLabel* LabelOf(const TControl* c, const TWinControl* within) {
    for (int i = 0; i < within->ControlCount(); ++i) {
        const TControl* child = within->Controls(i);
        if (const auto* label = dynamic_cast<const TLabel*>(child); label && label->FocusControl() == c) return label;
        if (const auto* w = dynamic_cast<const TWinControl*>(child))
            if (const TLabel* found = LabelOf(c, w)) return found;
    }
    return nullptr;
}

}  // namespace

// What every node shares: its place among its parent's children.
class TAccessibleTree::TNode : public TAccessible {
public:
    explicit TNode(TAccessibleTree& tree) : FTree(tree) {}
    virtual ~TNode() = default;

    int ChildCount() override {
        Build();
        return static_cast<int>(FChildren.size());
    }
    TAccessible* Child(int i) override {
        Build();
        return i >= 0 && i < static_cast<int>(FChildren.size()) ? FChildren[static_cast<size_t>(i)] : nullptr;
    }
    int IndexInParent() override {
        // Parent() is called for its side effect: a control's node makes its parent list its
        // children, which sets FListedIn on this one. If it is still unset afterwards there is no
        // index to give, and the answer is -1.
        if (!FListedIn) Parent();  // lists this node in its parent
        if (!FListedIn) return -1;
        const auto& siblings = FListedIn->FChildren;
        const auto it = std::find(siblings.begin(), siblings.end(), this);
        return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
    }
    TAccessible* Parent() override { return nullptr; }

    // From here on are the answers of a node that has no actions, selection, label or text; the
    // node classes below override what applies to them.
    int ActionCount() const override { return 0; }
    TAccAction Action(int) const override { return TAccAction{nullptr, nullptr}; }
    std::string KeyBinding(int) const override { return {}; }
    bool DoAction(int) override { return false; }
    bool GrabFocus() override { return false; }
    bool HasSelection() const override { return false; }
    int SelectedItem() const override { return -1; }
    TAccessible* Item(int) override { return nullptr; }
    bool SelectItem(int) override { return false; }
    TAccessible* LabelledBy() override { return nullptr; }
    TAccessible* LabelFor() override { return nullptr; }
    std::string Description() const override { return std::string(); }
    bool HasText() const override { return false; }
    std::string Text() const override { return std::string(); }
    int CaretOffset() const override { return -1; }
    bool SetCaretOffset(int) override { return false; }
    bool TextSelection(int&, int&) const override { return false; }
    bool SetTextSelection(int, int) override { return false; }
    bool TextEditable() const override { return false; }
    bool ReplaceText(int, int, std::string_view) override { return false; }
    bool TextCommand(TAccTextCommand, int, int) override { return false; }

    // The children as they are now.
    virtual void CurrentChildren(std::vector<TNode*>& out) = 0;
    // Lists the children the first time they are wanted. After that the list is changed by Refresh
    // and Drop, which report each addition and removal; listing again here would change it without
    // news.
    void Build() {
        if (FBuilt) return;
        // Set before the children are collected, so that a call to Build from within that work
        // returns at once.
        FBuilt = true;
        CurrentChildren(FChildren);
        for (TNode* c : FChildren) c->FListedIn = this;
    }

    TAccessibleTree& FTree;
    // The children as last told to the listener. The pointers do not own: control nodes belong to
    // the tree's FNodes, a combo's list to its control node and items to their list.
    std::vector<TNode*> FChildren;
    bool FBuilt = false;
    // The node whose FChildren holds this one, or null while no parent has listed it. Drop clears
    // it in the children of a node that goes, so that it does not dangle.
    TNode* FListedIn = nullptr;
};

class TAccessibleTree::TRootNode final : public TNode {
public:
    using TNode::TNode;
    TAccRole Role() const override { return TAccRole::Application; }
    std::string Name() const override {
        const std::string& t = FTree.FApp.Title();
        // The default title says nothing; the program's name does.
        if (t.empty() || t == "Application") return program_invocation_short_name;
        return t;
    }
    TAccStates States() const override { return 0; }
    TRect Extents() const override { return TRect{}; }
    void CurrentChildren(std::vector<TNode*>& out) override {
        out.clear();
        // Find gives null for a form whose role is Hidden, and such a form is left out.
        for (TForm* f : FTree.FApp.Forms())
            if (TAccessible* n = FTree.Find(f)) out.push_back(static_cast<TNode*>(n));
    }
};

class TAccessibleTree::TControlNode final : public TNode {
public:
    TControlNode(TAccessibleTree& tree, TControl* c) : TNode(tree), FControl(c) {}

    TAccRole Role() const override { return FControl->AccessibleRole(); }
    std::string Name() const override {
        // A name set on purpose comes first and is used as it stands. The caption of a label
        // pointing at the control is next, then the control's own default; these two may hold a
        // mnemonic's ampersand, which is removed.
        if (!FControl->AccessibleName().empty()) return FControl->AccessibleName();
        if (const TLabel* label = Label()) return WithoutPrefix(label->Caption());
        return WithoutPrefix(FControl->AccessibleDefaultName());
    }
    std::string Description() const override { return FControl->Hint(); }
    TAccStates States() const override {
        TAccStates s = FControl->AccessibleStates();
        // The control's own states do not take account of being clipped away, so the flag is taken
        // back when no part of it lies inside its parents.
        if ((s & asShowing) && !InsideParents(FControl)) s &= ~asShowing;
        return s;
    }
    TRect Extents() const override { return ScreenRect(FControl); }
    TAccessible* Parent() override {
        // A form without a parent hangs below the root; any other control without one has no
        // accessible parent. Building the parent's list is what gives this node its place there,
        // which IndexInParent relies on.
        TAccessible* p = FControl->Parent() ? FTree.Find(FControl->Parent())
                                            : dynamic_cast<TForm*>(FControl) ? FTree.Root() : nullptr;
        if (p && !FListedIn) static_cast<TNode*>(p)->Build();
        return p;
    }
    void CurrentChildren(std::vector<TNode*>& out) override;

    int ActionCount() const override { return FControl->AccessibleActionCount(); }
    TAccAction Action(int i) const override { return FControl->AccessibleAction(i); }
    // The mnemonic does the first action; a label's reaches the control it names.
    std::string KeyBinding(int i) const override {
        if (i != 0 || i >= ActionCount()) return {};
        // The control's own mnemonic wins over its label's. A label "&Hide" pointing at an edit
        // field without one gives "<Alt>h".
        char32_t m = FControl->Mnemonic();
        if (const TLabel* label = Label(); !m && label) m = label->Mnemonic();
        return m ? "<Alt>" + KeyName(m) : std::string();
    }
    // True means that the action was accepted and queued, not that it has run. A disabled control
    // and an index out of range are refused at once.
    bool DoAction(int i) override {
        if (i < 0 || i >= ActionCount() || !(States() & asEnabled)) return false;
        Later([i](TControl* c) { c->DoAccessibleAction(i); });
        return true;
    }
    bool GrabFocus() override {
        // A part that stands for its windowed parent's focus takes it there.
        const auto target = [](TControl* c) -> TWinControl* {
            if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
            TWinControl* p = c->Parent();
            return p && p->AccessibleFocus() == c ? p : nullptr;
        };
        TWinControl* w = target(FControl);
        if (!w || !w->TabStop() || !w->CanFocus()) return false;
        // The target is worked out again when the posted work runs, because the control may have
        // been moved to another parent or lost its part in the focus by then.
        Later([target](TControl* c) {
            if (TWinControl* w = target(c)) w->SetFocus();
        });
        return true;
    }
    bool HasSelection() const override { return FControl->AccessibleRole() == TAccRole::ComboBox; }
    int SelectedItem() const override { return FControl->AccessibleItemIndex(); }
    TAccessible* Item(int i) override;
    bool SelectItem(int i) override {
        if (i < 0 || i >= FControl->AccessibleItemCount() || !(States() & asEnabled)) return false;
        Later([i](TControl* c) { c->SelectAccessibleItem(i); });
        return true;
    }
    TAccessible* LabelledBy() override {
        const TLabel* label = Label();
        return label ? FTree.Find(const_cast<TLabel*>(label)) : nullptr;
    }
    TAccessible* LabelFor() override {
        const auto* label = dynamic_cast<const TLabel*>(FControl);
        return label && label->FocusControl() ? FTree.Find(label->FocusControl()) : nullptr;
    }

    bool HasText() const override { return FControl->AccessibleHasText(); }
    std::string Text() const override { return HasText() ? FControl->AccessibleText() : std::string(); }
    int CaretOffset() const override { return HasText() ? FControl->AccessibleCaretOffset() : -1; }
    // Unlike ReplaceText, this and SetTextSelection act at once and return the control's own
    // answer. Offsets outside the text or inside a character are refused before the control sees
    // them.
    bool SetCaretOffset(int offset) override {
        return HasText() && InText(Text(), offset, offset) && FControl->SetAccessibleCaretOffset(offset);
    }
    bool TextSelection(int& start, int& end) const override {
        return HasText() && FControl->AccessibleTextSelection(start, end);
    }
    bool SetTextSelection(int start, int end) override {
        return HasText() && InText(Text(), start, end) && FControl->SetAccessibleTextSelection(start, end);
    }
    bool TextEditable() const override { return HasText() && FControl->AccessibleTextEditable(); }
    bool ReplaceText(int start, int end, std::string_view text) override {
        if (!TextEditable() || !InText(Text(), start, end)) return false;
        // The text is copied into a string of its own: a string_view would point at the caller's
        // buffer, which may be gone when the loop runs the work.
        Later([start, end, with = std::string(text)](TControl* c) { c->ReplaceAccessibleText(start, end, with); });
        return true;
    }
    bool TextCommand(TAccTextCommand cmd, int start, int end) override {
        if (!HasText() || !InText(Text(), start, end)) return false;
        // Copying reads the text; the others change it.
        if (cmd == TAccTextCommand::Copy ? start == end : !TextEditable()) return false;
        Later([cmd, start, end](TControl* c) { c->AccessibleTextCommand(cmd, start, end); });
        return true;
    }

    const TLabel* Label() const {
        // A label is not looked up for a label, so Name() of one falls through to its own default
        // name.
        if (dynamic_cast<const TLabel*>(FControl)) return nullptr;
        const TForm* form = FControl->ParentForm();
        return form ? LabelOf(FControl, form) : nullptr;
    }
    // Runs `work` from the loop, if the control still exists by then.
    template <class F>
    void Later(F work) {
        // The work holds the tree and the control, not this node, since the node may be destroyed
        // before the loop gets to it. Alive is asked about the control before the pointer is used.
        TAccessibleTree* tree = &FTree;
        TControl* c = FControl;
        FTree.FApp.Post([tree, c, work] {
            if (tree->Alive(c)) work(c);
        });
    }

    // Not owned. The control must report Destroyed before it goes; that is when AccessibleChanged
    // erases this node.
    TControl* FControl;
    // The list of a combo box, made the first time the children are collected and then kept, so
    // that it stays the same node for the listener. Null for other controls.
    std::unique_ptr<TListNode> FList;
};

// A combo box's list: present whether open or closed, showing while open.
class TAccessibleTree::TListNode final : public TNode {
public:
    TListNode(TAccessibleTree& tree, TControlNode* combo) : TNode(tree), FCombo(combo) {}
    // Items still listed are taken out through Drop while this node and its child list are whole;
    // later the base class would already be going.
    ~TListNode() override { DropItems(); }

    TAccRole Role() const override { return TAccRole::List; }
    std::string Name() const override { return std::string(); }
    TAccStates States() const override {
        // Enabled and sensitive come from the combo in either case. Visible depends on the list
        // being open, and showing on the combo being on show as well.
        const TAccStates c = FCombo->States();
        TAccStates s = c & (asEnabled | asSensitive);
        if (Open()) s |= asVisible | (c & asShowing);
        return s;
    }
    TRect Extents() const override {
        const auto* box = dynamic_cast<const TComboBox*>(FCombo->FControl);
        // A closed list has an empty rectangle. The items rely on that: their own Extents then
        // come out empty too.
        if (!Open() || !box) return TRect{};
        TRect r = box->DropDownRect();
        const TForm* form = box->ParentForm();
        const TPoint o = form ? form->ScreenOrigin() : TPoint{};
        // The drop-down rectangle is moved by the form's screen origin, so that the result is in
        // screen coordinates like the other nodes' extents.
        OffsetRect(r, o.x, o.y);
        return r;
    }
    TAccessible* Parent() override { return FCombo; }
    void CurrentChildren(std::vector<TNode*>& out) override;
    bool HasSelection() const override { return true; }
    // While open, the highlighted item is the list's selection, as the
    // keyboard moves it before one is chosen.
    int SelectedItem() const override {
        const int hot = Open() ? FCombo->FControl->AccessibleHotItem() : -1;
        // A hot item below zero means that nothing is highlighted, and the combo's chosen item is
        // reported instead, as it is for a closed list.
        return hot >= 0 ? hot : FCombo->SelectedItem();
    }
    TAccessible* Item(int i) override { return Child(i); }
    bool SelectItem(int i) override { return FCombo->SelectItem(i); }

    bool Open() const {
        const auto* box = dynamic_cast<const TComboBox*>(FCombo->FControl);
        return box && box->DroppedDown();
    }
    void DropItems();

    TControlNode* FCombo;
    // FItems[i] has FIndex i. CurrentChildren keeps this true by adding and removing at the back
    // only.
    std::vector<std::unique_ptr<TItemNode>> FItems;
    // Whether the list was open at the last State news. AccessibleChanged compares it with the
    // present to notice opening and closing, which have no news of their own.
    bool FWasOpen = false;
};

class TAccessibleTree::TItemNode final : public TNode {
public:
    TItemNode(TAccessibleTree& tree, TListNode* list, int index) : TNode(tree), FList(list), FIndex(index) {}

    TAccRole Role() const override { return TAccRole::ListItem; }
    std::string Name() const override { return FList->FCombo->FControl->AccessibleItem(FIndex); }
    TAccStates States() const override {
        const TAccStates l = FList->States();
        // An item takes these four states from the list, so opening, closing or disabling the
        // combo reaches it without any state being stored here.
        TAccStates s = (l & (asEnabled | asSensitive | asVisible | asShowing)) | asSelectable;
        if (FList->SelectedItem() == FIndex) s |= asSelected;
        // The highlighted item of an open list has the keyboard's attention.
        if (FList->Open() && FList->FCombo->FControl->AccessibleHotItem() == FIndex) s |= asFocusable | asFocused;
        // An item scrolled out of the open list is not on show.
        if ((s & asShowing) && Extents().IsEmpty()) s &= ~asShowing;
        return s;
    }
    TRect Extents() const override {
        const auto* box = dynamic_cast<const TComboBox*>(FList->FCombo->FControl);
        const TRect list = FList->Extents();
        if (!box || list.IsEmpty()) return TRect{};
        // Rows count from the first one scrolled into view. With a list 82 high, items 16 high and
        // TopIndex 3, (82 - 2) / 16 leaves five rows, so items 3 to 7 have a place and item 5 lies
        // at Top + 1 + 32. The division drops a row that fits only in part.
        const int row = FIndex - box->TopIndex();
        if (box->ItemHeight() <= 0 || row < 0 || row >= (list.Height() - 2) / box->ItemHeight()) return TRect{};
        return Bounds(list.Left + 1, list.Top + 1 + row * box->ItemHeight(), std::max(0, list.Width() - 2),
                      box->ItemHeight());
    }
    TAccessible* Parent() override { return FList; }
    void CurrentChildren(std::vector<TNode*>& out) override { out.clear(); }
    int ActionCount() const override { return 1; }
    TAccAction Action(int i) const override {
        return i == 0 ? TAccAction{"click", "Chooses the item"} : TAccAction{nullptr, nullptr};
    }
    // Takes the same way as choosing through the list or the combo, with the range check and
    // posting done in TControlNode::SelectItem.
    bool DoAction(int i) override { return i == 0 && FList->SelectItem(FIndex); }

    TListNode* FList;
    int FIndex;
};

void TAccessibleTree::TControlNode::CurrentChildren(std::vector<TNode*>& out) {
    // Collects the control's children in the order of its Controls, leaving out those whose role
    // is Hidden and, with them, everything below. Find makes nodes that do not exist yet.
    out.clear();
    if (auto* w = dynamic_cast<TWinControl*>(FControl))
        for (int i = 0; i < w->ControlCount(); ++i)
            if (TAccessible* n = FTree.Find(w->Controls(i))) out.push_back(static_cast<TNode*>(n));
    // A combo box holds its list, whether open or not.
    if (FControl->AccessibleRole() == TAccRole::ComboBox) {
        if (!FList) FList = std::make_unique<TListNode>(FTree, this);
        out.push_back(FList.get());
    }
}

TAccessible* TAccessibleTree::TControlNode::Item(int i) {
    if (!HasSelection()) return nullptr;
    // Building the children is what makes FList, so it must come before the pointer is tested.
    Build();
    return FList ? FList->Child(i) : nullptr;
}

void TAccessibleTree::TListNode::CurrentChildren(std::vector<TNode*>& out) {
    out.clear();
    const int n = FCombo->FControl->AccessibleItemCount();
    // Items are positions in the list: keep the nodes that still have one.
    while (static_cast<int>(FItems.size()) > n) {
        // Drop comes first because the node must still exist while the listener is told. It also
        // takes the item out of this list's FChildren, so Refresh, which called here, does not
        // report it a second time. When the first of five strings is deleted, node 4 goes and the
        // other four give the names now at their positions.
        FTree.Drop(FItems.back().get());
        FItems.pop_back();
    }
    while (static_cast<int>(FItems.size()) < n)
        FItems.push_back(std::make_unique<TItemNode>(FTree, this, static_cast<int>(FItems.size())));
    for (auto& item : FItems) out.push_back(item.get());
}

void TAccessibleTree::TListNode::DropItems() {
    // Each item is unlisted and reported before clear() destroys them all. A second call finds
    // FItems empty and does nothing, so the destructor may follow the Destroyed news.
    for (auto& item : FItems) FTree.Drop(item.get());
    FItems.clear();
}

TAccessibleTree::TAccessibleTree(TApplication& app) : FApp(app), FRoot(std::make_unique<TRootNode>(*this)) {
    // From here on the controls' news comes to this tree.
    AccessibleSink = this;
}

TAccessibleTree::~TAccessibleTree() {
    // Only withdrawn if it is still this tree, so that one installed since keeps its news.
    if (AccessibleSink == this) AccessibleSink = nullptr;
    // Destroying the nodes runs DropItems and with it Drop, which would report every item to the
    // listener. It is cleared first so that the teardown is silent.
    FListener = nullptr;
    FNodes.clear();
}

TAccessible* TAccessibleTree::Root() { return FRoot.get(); }

// Gives the node of a control and makes it if there is none. Null for a null or Hidden control.
// Existing, by contrast, never makes one and serves news about controls that nobody has asked for.
TAccessible* TAccessibleTree::Find(TControl* c) {
    if (!c || c->AccessibleRole() == TAccRole::Hidden) return nullptr;
    auto& slot = FNodes[c];
    if (!slot) slot = std::make_unique<TControlNode>(*this, c);
    return slot.get();
}

TAccessibleTree::TControlNode* TAccessibleTree::Existing(TControl* c) const {
    const auto it = FNodes.find(c);
    return it == FNodes.end() ? nullptr : it->second.get();
}

// Brings a node's child list up to date and reports the differences one at a time. With a, b, c
// listed and a, x, c now, b is reported removed at 1 and then x added at 1.
void TAccessibleTree::Refresh(TNode* node) {
    // A list that was never built was never told to anyone, so there is nothing to correct; Build
    // will collect it when it is wanted.
    if (!node->FBuilt) return;
    std::vector<TNode*> now;
    // This comes before the old list is compared, because for a combo's list it may itself drop
    // items from FChildren.
    node->CurrentChildren(now);
    std::vector<TNode*>& had = node->FChildren;
    // Backwards, so that removing an entry does not shift those still to be checked, and each
    // index told is right at that moment.
    for (int i = static_cast<int>(had.size()) - 1; i >= 0; --i) {
        TNode* child = had[static_cast<size_t>(i)];
        if (std::find(now.begin(), now.end(), child) != now.end()) continue;
        had.erase(had.begin() + i);
        // The child may already be listed under another parent; that entry is left alone.
        if (child->FListedIn == node) child->FListedIn = nullptr;
        if (FListener) FListener->ChildRemoved(node, i, child);
    }
    // What stays keeps its order; what is new goes where it now stands.
    for (size_t i = 0; i < now.size(); ++i) {
        if (i < had.size() && had[i] == now[i]) continue;
        const bool known = std::find(had.begin(), had.end(), now[i]) != had.end();
        if (known) {
            had = now;  // a reorder: take the new order without news
            break;
        }
        had.insert(had.begin() + static_cast<std::ptrdiff_t>(i), now[i]);
        now[i]->FListedIn = node;
        if (FListener) FListener->ChildAdded(node, static_cast<int>(i), now[i]);
    }
}

void TAccessibleTree::StatesChanged(TNode* node) {
    if (FListener) FListener->NodeChanged(node, TAccChange::State);
    // Showing and sensitivity follow the ancestors.
    if (node->FBuilt)
        for (TNode* c : node->FChildren) StatesChanged(c);
}

// Takes a node out of the tree and reports it, without destroying it: the caller does that
// afterwards. The removal from the parent is told before NodeGone, and the node is still usable
// during both calls.
void TAccessibleTree::Drop(TNode* node) {
    if (TNode* parent = node->FListedIn) {
        auto& siblings = parent->FChildren;
        const auto it = std::find(siblings.begin(), siblings.end(), node);
        if (it != siblings.end()) {
            const int index = static_cast<int>(it - siblings.begin());
            siblings.erase(it);
            if (FListener) FListener->ChildRemoved(parent, index, node);
        }
        node->FListedIn = nullptr;
    }
    // The children may outlive this node, so they must not go on pointing to it. They are listed
    // again when a new parent builds or refreshes its list.
    for (TNode* c : node->FChildren)
        if (c->FListedIn == node) c->FListedIn = nullptr;
    node->FChildren.clear();
    if (FListener) FListener->NodeGone(node);
}

void TAccessibleTree::AccessibleChanged(TControl* c, TAccChange what) {
    // News without a control is about the program as a whole; only a change in the set of forms
    // matters there.
    if (!c) {
        if (what == TAccChange::Children) Refresh(FRoot.get());
        return;
    }
    // The focus is told even of a control nobody asked about yet: a screen
    // reader learns of it this way.
    TControlNode* node = what == TAccChange::Focus ? static_cast<TControlNode*>(Find(c)) : Existing(c);
    // Controls enter FMoved only once they have a node, so returning here for a destroyed one
    // leaves no pointer to it behind.
    if (!node) return;
    switch (what) {
        case TAccChange::Destroyed: {
            FMoved.erase(std::remove(FMoved.begin(), FMoved.end(), c), FMoved.end());
            // FlushBounds may be walking this list when a listener's reaction destroys a control.
            // Blanking the entry keeps the walk intact, where erasing it would shift the elements
            // under it.
            std::replace(FFlushing.begin(), FFlushing.end(), c, static_cast<TControl*>(nullptr));
            // From the leaves up: items, then the list, then the control's node, so that the
            // listener hears of each while the node it belongs to still exists. FNodes.erase frees
            // the memory last.
            if (node->FList) node->FList->DropItems();
            if (node->FList) Drop(node->FList.get());
            Drop(node);
            FNodes.erase(c);
            return;
        }
        case TAccChange::Children:
            // Refreshing a combo's node only compares the list node itself; its items are a level
            // further down and need a refresh of their own.
            Refresh(node);
            if (node->FList) Refresh(node->FList.get());
            return;
        case TAccChange::State: {
            StatesChanged(node);
            TListNode* list = node->FList.get();
            if (!list) return;
            const bool open = list->Open();
            // On opening, the listener is told of the highlighted item if there is one. State news
            // while the list merely stays open does not repeat it.
            if (open && !list->FWasOpen && c->AccessibleHotItem() >= 0 && FListener)
                FListener->NodeChanged(list, TAccChange::HotItem);
            // Back from the list, the focus is the box's again.
            if (!open && list->FWasOpen && FListener) FListener->NodeChanged(node, TAccChange::Focus);
            list->FWasOpen = open;
            return;
        }
        case TAccChange::HotItem:
            if (!node->FList) return;
            StatesChanged(node->FList.get());
            if (FListener) FListener->NodeChanged(node->FList.get(), TAccChange::HotItem);
            return;
        case TAccChange::Bounds:
            // Told once a pass (FlushBounds): a slide moves a panel many times.
            if (std::find(FMoved.begin(), FMoved.end(), c) == FMoved.end()) FMoved.push_back(c);
            return;
        case TAccChange::Selection:
            if (FListener) {
                FListener->NodeChanged(node, TAccChange::Selection);
                FListener->NodeChanged(node, TAccChange::Name);
                // A closed list is on nobody's screen: its news would only
                // make a screen reader read it out again.
                if (node->FList && node->FList->Open()) FListener->NodeChanged(node->FList.get(), TAccChange::Selection);
            }
            if (node->FList) StatesChanged(node->FList.get());
            return;
        case TAccChange::Name:
        case TAccChange::Description:
        case TAccChange::Focus:
            if (FListener) FListener->NodeChanged(node, what);
            return;
    }
}

bool TAccessibleTree::FlushBounds() {
    if (FMoved.empty()) return false;
    // Swapped with a list kept for it, so that a slide allocates nothing a
    // pass; what the listener does may move more controls, for the next.
    FFlushing.swap(FMoved);
    for (TControl* c : FFlushing) {
        // An entry is null when its control was destroyed earlier in this same walk.
        TControlNode* node = c ? Existing(c) : nullptr;
        if (!node) continue;
        // Showing follows the place: a panel slid out of view is not on show.
        StatesChanged(node);
        if (FListener) FListener->NodeChanged(node, TAccChange::Bounds);
    }
    FFlushing.clear();
    return true;
}

// Text changes are passed on only for a control that has a node; for others nobody is following
// the text.
void TAccessibleTree::AccessibleTextChanged(TControl* c, TAccTextChange what, int offset, std::string_view text) {
    TControlNode* node = Existing(c);
    if (node && FListener) FListener->TextChanged(node, what, offset, text);
}

// Gives the X keysym for a virtual key, or 0 if there is none here. Letters follow Shift; digits
// do not, so Shift+1 still gives '1'.
uint32_t KeySymOfVirtualKey(uint16_t key, TShiftState shift) {
    if (key >= 'A' && key <= 'Z') return (shift & ssShift) ? key : key - 'A' + 'a';
    if (key >= '0' && key <= '9') return key;
    // The range runs from F1 to F12, counted from VK_F4. VK_F4 itself gives 0xFFBE + 3 = 0xFFC1,
    // which KeySymText turns back into "F4".
    if (key >= VK_F4 - 3 && key <= VK_F4 + 8) return 0xFFBE + static_cast<uint32_t>(key - (VK_F4 - 3));
    switch (key) {
        case VK_BACK: return 0xFF08;
        // Shift+Tab is a key of its own to X.
        case VK_TAB: return (shift & ssShift) ? 0xFE20 : 0xFF09;
        case VK_RETURN: return 0xFF0D;
        case VK_ESCAPE: return 0xFF1B;
        case VK_MENU: return 0xFFE9;
        case VK_SPACE: return 0x20;
        case VK_PRIOR: return 0xFF55;
        case VK_NEXT: return 0xFF56;
        case VK_END: return 0xFF57;
        case VK_HOME: return 0xFF50;
        case VK_LEFT: return 0xFF51;
        case VK_UP: return 0xFF52;
        case VK_RIGHT: return 0xFF53;
        case VK_DOWN: return 0xFF54;
        case VK_INSERT: return 0xFF63;
        case VK_DELETE: return 0xFFFF;
        default: return 0;
    }
}

std::string KeySymText(uint32_t keysym) {
    // Characters: Latin-1 symbols are their code points, others are marked
    // as Unicode. The space has a name the toolkits give instead.
    if ((keysym > 0x20 && keysym < 0x7F) || (keysym >= 0xA1 && keysym <= 0xFF)) return Utf8Of(keysym);
    // A Unicode keysym carries the code point in its lower 24 bits: 0x01000416 is U+0416.
    if ((keysym & 0xFF000000u) == 0x01000000u) return Utf8Of(keysym & 0x00FFFFFFu);
    struct TName {
        uint32_t Sym;
        const char* Name;
    };
    static constexpr TName kNames[] = {
        {0x20, "space"},       {0xFF08, "BackSpace"}, {0xFF09, "Tab"},         {0xFE20, "ISO_Left_Tab"},
        {0xFF0D, "Return"},    {0xFF1B, "Escape"},    {0xFFFF, "Delete"},      {0xFF63, "Insert"},
        {0xFF50, "Home"},      {0xFF57, "End"},       {0xFF55, "Page_Up"},     {0xFF56, "Page_Down"},
        {0xFF51, "Left"},      {0xFF52, "Up"},        {0xFF53, "Right"},       {0xFF54, "Down"},
        {0xFFE1, "Shift_L"},   {0xFFE2, "Shift_R"},   {0xFFE3, "Control_L"},   {0xFFE4, "Control_R"},
        {0xFFE5, "Caps_Lock"}, {0xFFE9, "Alt_L"},     {0xFFEA, "Alt_R"},       {0xFFEB, "Super_L"},
        {0xFFEC, "Super_R"},   {0xFF7F, "Num_Lock"},  {0xFF14, "Scroll_Lock"}, {0xFF61, "Print"},
        {0xFF13, "Pause"},     {0xFF67, "Menu"},      {0xFF8D, "KP_Enter"},    {0xFFAF, "KP_Divide"},
        {0xFFAA, "KP_Multiply"}, {0xFFAD, "KP_Subtract"}, {0xFFAB, "KP_Add"},  {0xFFAE, "KP_Decimal"},
        {0xFF9E, "KP_Insert"}, {0xFF9C, "KP_End"},    {0xFF99, "KP_Down"},     {0xFF9B, "KP_Page_Down"},
        {0xFF96, "KP_Left"},   {0xFF9D, "KP_Begin"},  {0xFF98, "KP_Right"},    {0xFF95, "KP_Home"},
        {0xFF97, "KP_Up"},     {0xFF9A, "KP_Page_Up"},  {0xFF9F, "KP_Delete"},
    };
    for (const TName& n : kNames)
        if (n.Sym == keysym) return n.Name;
    // Appended rather than concatenated: GCC 12's -Wrestrict misreads the
    // inlined operator+ on a temporary in optimised builds.
    std::string name;
    // The two numbered runs are computed: 0xFFB0 gives "KP_0" and 0xFFE0 gives "F35". A keysym in
    // neither run nor the table has no text, and the result is empty.
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9) return name.append("KP_").append(std::to_string(keysym - 0xFFB0));
    if (keysym >= 0xFFBE && keysym <= 0xFFE0) return name.append("F").append(std::to_string(keysym - 0xFFBE + 1));
    return std::string();
}

TAccKeyEvent AccessibleKeyEvent(const BackendEvent& ev, uint64_t nowMs) {
    TAccKeyEvent k;
    k.Pressed = ev.Type == BackendEvent::KeyDown;
    // The backend's own keysym is preferred, since it knows the keyboard layout; the virtual key
    // is used when it sent none.
    k.KeySym = ev.KeySym ? ev.KeySym : KeySymOfVirtualKey(ev.Key, ev.Shift);
    // The bits are X's modifier mask: Shift is bit 0, Control bit 2 and Alt bit 3. Bit 1, Caps
    // Lock, is not filled in here.
    if (ev.Shift & ssShift) k.Modifiers |= 1u << 0;
    if (ev.Shift & ssCtrl) k.Modifiers |= 1u << 2;
    if (ev.Shift & ssAlt) k.Modifiers |= 1u << 3;
    k.Text = KeySymText(k.KeySym);
    k.KeyCode = ev.KeyCode;
    // Keeps the low 32 bits, so the time starts again from zero after about 49.7 days.
    k.Time = static_cast<uint32_t>(nowMs);
    return k;
}

TAccessibilityWish AccessibilityWish(const char* a11y, const char* noAtBridge, const char* sessionBus) {
    // A setting that is not empty decides alone: "0" is Off and anything else is On, even with
    // noAtBridge at "1" or no session bus. Without it, the desktop is asked only if there is a bus
    // to ask over.
    if (a11y && *a11y) return std::strcmp(a11y, "0") == 0 ? TAccessibilityWish::Off : TAccessibilityWish::On;
    if (noAtBridge && std::strcmp(noAtBridge, "1") == 0) return TAccessibilityWish::Off;
    return sessionBus && *sessionBus ? TAccessibilityWish::Ask : TAccessibilityWish::Off;
}

namespace {

// The folder of the file this library's code was loaded from: the shared
// library itself, or the program a static library is linked into. The main
// program's entry has no usable name of its own, so it is asked of the kernel.
std::string LoadedFromFolder() {
    Dl_info info{};
    void* extra = nullptr;
    // The address of a function in this library tells the loader which loaded object is meant; the
    // link map then gives that object's path.
    if (dladdr1(reinterpret_cast<void*>(&AccessibilityWish), &info, &extra, RTLD_DL_LINKMAP) == 0) return {};
    const auto* map = static_cast<const link_map*>(extra);
    std::string file;
    if (map && map->l_name && *map->l_name) {
        file = map->l_name;
    } else {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0) return {};
        // readlink does not end its result with a zero, so the length it returned is used.
        file.assign(exe, static_cast<size_t>(n));
    }
    const size_t slash = file.rfind('/');
    // With no slash, or only the leading one, the result is empty, and the caller leaves out the
    // places relative to it.
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// Where the bridge module may lie, in order: named by PANELKIT_A11Y_MODULE;
// relative to where the library was loaded from, so that an installed tree
// still works after it is moved (beside a shared library in <libdir>, or
// <libdir> seen from a program in <bindir>); where it was configured to be
// installed; in the build tree.
void* OpenBridgeModule(std::string& tried) {
    std::vector<std::string> candidates;
    if (const char* named = std::getenv("PANELKIT_A11Y_MODULE"); named && *named) candidates.emplace_back(named);
    if (const std::string folder = LoadedFromFolder(); !folder.empty()) {
        candidates.push_back(folder + "/panelkit/" PANELKIT_A11Y_MODULE_NAME);
        candidates.push_back(folder + "/" PANELKIT_A11Y_MODULE_FROM_PROGRAM);
    }
    candidates.emplace_back(PANELKIT_A11Y_MODULE_INSTALLED);
    if (*PANELKIT_A11Y_MODULE_BUILT) candidates.emplace_back(PANELKIT_A11Y_MODULE_BUILT);
    std::string looked;
    for (const std::string& path : candidates) {
        looked += (looked.empty() ? "" : ", ") + path;
        // A path that cannot be read is passed over without an error of its own; it shows up only
        // in the list of places looked at. One that is there but does not load adds its dlerror
        // text to `tried`.
        if (access(path.c_str(), R_OK) != 0) continue;
        // RTLD_NOW makes an unresolved symbol fail here, where the next candidate can still be
        // tried, and not at some later call. RTLD_LOCAL keeps the module's symbols out of the
        // lookups of other libraries.
        if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        tried += std::string(tried.empty() ? "" : "; ") + dlerror();
    }
    if (tried.empty()) tried = "the bridge module (" PANELKIT_A11Y_MODULE_NAME ") was not found; looked at " + looked;
    return nullptr;
}

}  // namespace

// Returns null whenever accessibility stays off, whether by setting, by the desktop's answer or
// because the bridge could not start. The caller must be ready for that.
std::unique_ptr<TAccessibilityService> TAccessibilityService::Start(TApplication& app) {
    const TAccessibilityWish wish = AccessibilityWish(std::getenv("PANELKIT_A11Y"), std::getenv("NO_AT_BRIDGE"),
                                                      std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    if (wish == TAccessibilityWish::Off) return nullptr;
    // The desktop is asked by the backend, which talks to the session bus
    // anyway, so that a "no" loads nothing.
    if (wish == TAccessibilityWish::Ask && !app.Backend().DesktopWantsAccessibility()) return nullptr;
    const bool forced = wish == TAccessibilityWish::On;
    std::string error;
    // Never closed again: GLib's types cannot be unloaded.
    void* module = OpenBridgeModule(error);
    auto start = module ? reinterpret_cast<TAccessibleBridgeStart>(dlsym(module, kAccessibleBridgeEntry)) : nullptr;
    if (module && !start) error = "the bridge module has no entry point";
    // Made before the bridge, which is given its root. If the bridge does not start, the tree is
    // destroyed on return and withdraws itself from AccessibleSink.
    auto tree = std::make_unique<TAccessibleTree>(app);
    IAccessibleBridge* bridge = start ? start(tree->Root(), &error) : nullptr;
    if (!bridge) {
        // A failure is printed only when accessibility was asked for by setting; otherwise the
        // program runs on without a word.
        if (forced) std::fprintf(stderr, "Accessibility is off: %s\n", error.c_str());
        return nullptr;
    }
    // The bridge tells the windows already shown, and their focus, itself.
    return std::unique_ptr<TAccessibilityService>(new TAccessibilityService(app, std::move(tree), bridge));
}

// Takes over a bridge that already exists; the service deletes it at the end. The focus is told
// here because, unlike in Start, the bridge has not been handed the tree at its own start.
std::unique_ptr<TAccessibilityService> TAccessibilityService::Attach(TApplication& app, IAccessibleBridge* bridge) {
    auto service = std::unique_ptr<TAccessibilityService>(
        new TAccessibilityService(app, std::make_unique<TAccessibleTree>(app), bridge));
    service->TellFocus();
    return service;
}

void TAccessibilityService::TellFocus() {
    // A window that had the keyboard before the bridge came tells where the
    // focus is, as it would on activation.
    for (TForm* f : FApp.Forms())
        if (f->WindowActive() && f->ActiveControl())
            FTree->AccessibleChanged(f->ActiveControl()->AccessibleFocus(), TAccChange::Focus);
}

bool TAccessibilityService::KeyEvent(const BackendEvent& ev) {
    const TAccKeyEvent key = AccessibleKeyEvent(ev, FApp.Backend().NowMs());
    // A key without a keysym is not offered to the bridge, and the result is false, as when the
    // bridge does not take the key.
    return key.KeySym != 0 && FBridge->KeyEvent(key);
}

TAccessibilityService::TAccessibilityService(TApplication& app, std::unique_ptr<TAccessibleTree> tree,
                                             IAccessibleBridge* bridge)
    : FApp(app), FTree(std::move(tree)), FBridge(bridge) {
    FTree->SetListener(FBridge);
    FApp.Backend().SetWaitSource(FBridge);
}

bool TAccessibilityService::Pump() {
    const bool moved = FTree->FlushBounds();
    // The bridge is on the left of || so that it is pumped every time; the other way round, a pass
    // with moved controls would skip it. Moves are flushed first, so the bridge has their news in
    // the same pass.
    return FBridge->Pump() || moved;
}

TAccessibilityService::~TAccessibilityService() {
    // The backend and the tree both hold the bridge's pointer, so they let go before it is
    // deleted. The tree is a member and outlives this body, so its nodes still exist while the
    // bridge is being deleted.
    FApp.Backend().SetWaitSource(nullptr);
    FTree->SetListener(nullptr);
    delete FBridge;
}

}  // namespace panelkit
