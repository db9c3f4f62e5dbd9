/*
 * Checks the tree of TAccessible nodes that mirrors a form's controls, from both ends: what a
 * client reads from a node or asks of it, and what the tree tells its listener. The fixture puts a
 * label and a combo box on a panel, with a button beside it, and Recorder turns notifications into
 * lines of text to compare. A node is built when it is first asked for, so tests that expect
 * notifications look up or walk the nodes first. Clicks, choices and text edits asked for through
 * a node wait for ProcessMessages, so tests look at the state on both sides of that call. The
 * later tests send keys through a small bridge class and check when accessibility is started at
 * all.
 */
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/runtime/Accessible.h>
#include <panelkit/runtime/Application.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// What the bridge would hear, as readable lines.
class Recorder : public IAccessibleListener {
public:
    // A line is the kind, a space and the node's name at that moment. An unnamed node therefore
    // leaves a trailing space, and tests have to match "state " or "bounds " with it.
    void NodeChanged(TAccessible* n, TAccChange what) override {
        // Indexed by the numeric value of TAccChange, so the order must follow the enumerators,
        // and a new one needs its word here.
        static const char* const kinds[] = {"name",      "description", "state",   "focus", "children",
                                            "selection", "destroyed",   "hotitem", "bounds"};
        Log.push_back(std::string(kinds[static_cast<int>(what)]) + " " + n->Name());
    }
    // The name is read during the call. A button that gets its caption after its parent is logged
    // as "add Main[2] " with nothing behind the space.
    void ChildAdded(TAccessible* parent, int index, TAccessible* child) override {
        Log.push_back("add " + parent->Name() + "[" + std::to_string(index) + "] " + child->Name());
    }
    // The child is neither named nor touched, since a removal is also told while the child's
    // control is being deleted.
    void ChildRemoved(TAccessible* parent, int index, TAccessible*) override {
        Log.push_back("remove " + parent->Name() + "[" + std::to_string(index) + "]");
    }
    // Kept out of Log, so deleting a control leaves just its "remove" line there. The pointers
    // serve for comparing addresses; nothing may read through them.
    void NodeGone(TAccessible* n) override { Gone.push_back(n); }
    void TextChanged(TAccessible* n, TAccTextChange what, int offset, std::string_view text) override {
        // Indexed by TAccTextChange, under the same rule as the table in NodeChanged. A caret move
        // carries no text, so its line ends in a space, as in "text Probe caret 2 ".
        static const char* const kinds[] = {"inserted", "deleted", "caret", "selection"};
        Log.push_back("text " + n->Name() + " " + kinds[static_cast<int>(what)] + " " + std::to_string(offset) +
                      " " + std::string(text));
    }

    // Compares whole lines, not parts of them, and says nothing about order or how often a line
    // came. It searches back to the last Log.clear(), so tests clear the log before the step they
    // examine.
    bool Heard(const std::string& line) const {
        for (const std::string& l : Log)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> Log;
    std::vector<TAccessible*> Gone;
};

// An edit as the accessibility layer meets one: its text, caret and
// selection through TControl's accessible members, telling its changes.
class TTextProbe : public TWinControl {
public:
    using TWinControl::TWinControl;
    TAccRole AccessibleRole() const override { return TAccRole::Text; }
    std::string AccessibleDefaultName() const override { return "Probe"; }
    bool AccessibleHasText() const override { return true; }
    std::string AccessibleText() const override { return Value; }
    int AccessibleCaretOffset() const override { return Caret; }
    // Stores the offset unchecked. The node turns down offsets that lie past the end or inside a
    // character before the control sees them.
    bool SetAccessibleCaretOffset(int offset) override {
        Caret = offset;
        AccessibleTextNotify(this, TAccTextChange::CaretMoved, offset);
        return true;
    }
    // Both ends are filled in even when the result is false; false means that the selection is
    // empty.
    bool AccessibleTextSelection(int& start, int& end) const override {
        start = SelStart, end = SelEnd;
        return SelStart != SelEnd;
    }
    // Unlike the caret setter, this sends no notification.
    bool SetAccessibleTextSelection(int start, int end) override {
        SelStart = start, SelEnd = end;
        return true;
    }
    bool AccessibleTextEditable() const override { return !ReadOnly; }
    // Start and end are byte offsets and end is exclusive. The removed bytes are copied before
    // Value changes, because the notification has to carry them. On "zñb", replacing 1 to 3 with
    // "N" gives "zNb" and tells "deleted 1 ñ", then "inserted 1 N".
    bool ReplaceAccessibleText(int start, int end, std::string_view text) override {
        const std::string gone = Value.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        Value.replace(static_cast<size_t>(start), gone.size(), text);
        // A side with no text is not told: a plain insertion sends no deletion, and a plain
        // deletion no insertion.
        if (!gone.empty()) AccessibleTextNotify(this, TAccTextChange::Deleted, start, gone);
        if (!text.empty()) AccessibleTextNotify(this, TAccTextChange::Inserted, start, text);
        return true;
    }
    // Records the request as "command start-end" and leaves Value alone, so a test can see which
    // commands arrived and in what order.
    bool AccessibleTextCommand(TAccTextCommand cmd, int start, int end) override {
        Commands.push_back(std::to_string(static_cast<int>(cmd)) + " " + std::to_string(start) + "-" +
                           std::to_string(end));
        return true;
    }

    // Four bytes for three characters, so 0, 1, 3 and 4 are the offsets between characters and 2
    // splits one. The literal is in two pieces because a b straight after \xB1 would be read as
    // one more hex digit.
    std::string Value = "a\xC3\xB1" "b";  // "añb": the ñ is bytes 1 and 2
    int Caret = 0;
    int SelStart = 0, SelEnd = 0;
    // Reaches the node through AccessibleTextEditable, and the refusing is done there;
    // ReplaceAccessibleText itself does not look at it.
    bool ReadOnly = false;
    std::vector<std::string> Commands;
};

class AccessibleTest : public HeadlessTest {
protected:
    // The base class goes first because Form and App are used right after it. The form is not
    // shown here; tests that depend on focus or on what is on screen call ShowForm themselves.
    void SetUp() override {
        HeadlessTest::SetUp();
        Form->SetCaption("Main");
        Side = Make<TPanel>(Form, 200, 0, 150, 250);
        Caption = Make<TLabel>(Side, 10, 10, 60, 13);
        Caption->SetCaption("Speed");
        Box = Make<TComboBox>(Side, 10, 30, 100, 19);
        Box->Items()->Add("Slow");
        Box->Items()->Add("Fast");
        // Box and Ok are the two tab stops the focus tests move between: showing the form puts the
        // focus in Box, and Tab takes it to Ok and back.
        Box->SetTabStop(true);
        Ok = Make<TButton>(Form, 10, 200, 75, 25);
        Ok->SetCaption("&Ok");
        Ok->SetTabStop(true);
        Tree = std::make_unique<TAccessibleTree>(*App);
        // Attached last, and with no node built yet, so a test starts with an empty log.
        Tree->SetListener(&Events);
    }
    // The tree was built on *App and mirrors controls of Form, so it has to go before the base
    // class takes those down.
    void TearDown() override {
        Tree.reset();
        HeadlessTest::TearDown();
    }

    template <class T>
    T* Make(TWinControl* parent, int l, int t, int w, int h) {
        // Form is the constructor argument whatever the parent is. The parent is set before a
        // caller can give a caption, which is why the listener first hears of a new child without
        // a name.
        auto* c = new T(Form);
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }
    // Looking a control up also builds its node if there is none. Some tests call this for that
    // effect alone, since a control without a node tells the listener nothing.
    TAccessible* Node(TControl* c) { return Tree->Find(c); }
    // Builds the whole tree, as a client reading it would.
    int Walk(TAccessible* n) {
        // Counts n itself as well as everything below it. The tests here drop the count and want
        // the side effect: asking for each child builds its node.
        int count = 1;
        for (int i = 0; i < n->ChildCount(); ++i) count += Walk(n->Child(i));
        return count;
    }

    // Plain pointers to controls on the form. A test that deletes one sets it to null, so that a
    // later use cannot reach the freed control.
    TPanel* Side = nullptr;
    TLabel* Caption = nullptr;
    TComboBox* Box = nullptr;
    TButton* Ok = nullptr;
    // Declared before Tree so that it is destroyed after it, because the tree is given a pointer
    // to this listener.
    Recorder Events;
    std::unique_ptr<TAccessibleTree> Tree;
};

// Checks the links in both directions: a node gives its parent and its index, and the parent's
// child at that index must be the same node again.
TEST_F(AccessibleTest, TreeMirrorsTheControlsWithRolesAndNames) {
    ShowForm();
    TAccessible* root = Tree->Root();
    EXPECT_EQ(root->Role(), TAccRole::Application);
    ASSERT_EQ(root->ChildCount(), 1);
    TAccessible* frame = root->Child(0);
    EXPECT_EQ(frame, Node(Form));
    EXPECT_EQ(frame->Parent(), root);

    struct Row {
        TControl* Control;
        TAccRole Role;
        const char* Name;
        TAccessible* Parent;
        int Index;
    };
    // Index counts within the direct parent, so Side and Ok are 0 and 1 in the frame while Caption
    // and Box are 0 and 1 in Side.
    const Row rows[] = {
        {Form, TAccRole::Frame, "Main", root, 0},
        {Side, TAccRole::Panel, "", frame, 0},
        {Caption, TAccRole::Label, "Speed", Node(Side), 0},
        {Box, TAccRole::ComboBox, "", Node(Side), 1},  // unlabelled, nothing chosen
        {Ok, TAccRole::PushButton, "Ok", frame, 1},    // the & prefix is not read
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        TAccessible* n = Node(r.Control);
        EXPECT_EQ(n->Role(), r.Role);
        EXPECT_EQ(n->Name(), r.Name);
        EXPECT_EQ(n->Parent(), r.Parent);
        EXPECT_EQ(n->IndexInParent(), r.Index);
        EXPECT_EQ(r.Parent->Child(r.Index), n);
    }

    // The combo box holds a list of its items.
    TAccessible* list = Node(Box)->Child(0);
    // Fatal, like the count below it, because the checks that follow go through list and its
    // second child.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Role(), TAccRole::List);
    ASSERT_EQ(list->ChildCount(), 2);
    EXPECT_EQ(list->Child(1)->Role(), TAccRole::ListItem);
    EXPECT_EQ(list->Child(1)->Name(), "Fast");
    EXPECT_EQ(list->Child(1)->Parent(), list);
    EXPECT_EQ(list->Child(1)->IndexInParent(), 1);
}

// Climbs from the weakest source of a name to the strongest: nothing, the selected item, a label
// that points at the box, then the name set by the program. The end of the test takes the upper
// two away and expects the selection's name again.
TEST_F(AccessibleTest, NamesComeFromTheProgramTheLabelTheCaptionOrTheSelection) {
    TAccessible* box = Node(Box);
    EXPECT_EQ(box->Name(), "");
    Box->SetItemIndex(1);
    EXPECT_EQ(box->Name(), "Fast") << "an unlabelled box is named by its selection";
    Caption->SetFocusControl(Box);
    EXPECT_EQ(box->Name(), "Speed") << "a label that names the box wins";
    EXPECT_EQ(box->LabelledBy(), Node(Caption));
    EXPECT_EQ(Node(Caption)->LabelFor(), box);
    Box->SetAccessibleName("Slide speed");
    EXPECT_EQ(box->Name(), "Slide speed") << "the program's own name wins over all";
    // A doubled && stands for one literal & and a single & only marks the mnemonic, so "Save &&
    // &close" reads "Save & close".
    Ok->SetCaption("Save && &close");
    EXPECT_EQ(Node(Ok)->Name(), "Save & close");
    Ok->SetHint("Writes the file");
    EXPECT_EQ(Node(Ok)->Description(), "Writes the file");

    // The label may go first: the box is unnamed again, and nothing dangles.
    delete Caption;
    Caption = nullptr;
    // An empty accessible name counts as none. With the label gone as well, the box falls back to
    // its selected item.
    Box->SetAccessibleName("");
    EXPECT_EQ(box->Name(), "Fast");
    EXPECT_EQ(box->LabelledBy(), nullptr);
}

// The rows form one sequence on one form, each change building on those before it, so they cannot
// be reordered freely. A row with an empty change looks at another node or state in the situation
// already reached.
TEST_F(AccessibleTest, StatesFollowEnabledVisibleFocusAndSelection) {
    ShowForm();
    Box->SetItemIndex(0);
    TAccessible* item0 = Node(Box)->Item(0);
    TAccessible* item1 = Node(Box)->Item(1);
    struct Row {
        const char* What;
        std::function<void()> Change;
        TAccessible* Node;
        TAccStates Has;
        TAccStates HasNot;
    };
    // Has and HasNot are bit masks. Visible is a control's own setting, while showing also depends
    // on its parents: hiding Side takes asShowing from Box but leaves it asVisible. Disabling
    // Side, in contrast, takes both asEnabled and asSensitive from Box.
    const Row rows[] = {
        {"shown", [] {}, Node(Box), asEnabled | asSensitive | asVisible | asShowing | asFocusable | asCollapsed,
         asExpanded},
        {"form shows", [] {}, Node(Form), asActive | asResizable | asShowing, 0},
        {"first tab stop has the focus", [] {}, Node(Box), asFocused, 0},
        {"label is not focusable", [] {}, Node(Caption), asVisible, asFocusable},
        {"item selected", [] {}, item0, asSelectable | asSelected, asShowing},
        {"other item", [] {}, item1, asSelectable, asSelected},
        {"parent disabled", [this] { Side->SetEnabled(false); }, Node(Box), asVisible, asEnabled | asSensitive},
        {"parent enabled", [this] { Side->SetEnabled(true); }, Node(Box), asEnabled | asSensitive, 0},
        {"parent hidden", [this] { Side->Hide(); }, Node(Box), asVisible, asShowing},
        {"parent shown", [this] { Side->Show(); }, Node(Box), asShowing, 0},
        {"focused", [this] { Form->SetActiveControl(Box); }, Node(Box), asFocused, 0},
        {"focus moved", [this] { Form->SetActiveControl(Ok); }, Node(Box), 0, asFocused},
        {"selection moved", [this] { Box->SetItemIndex(1); }, item1, asSelected, 0},
        {"dropped down", [this] { Box->SetDroppedDown(true); }, Node(Box), asExpanded, asCollapsed},
        {"items show while open", [] {}, item1, asShowing | asVisible, 0},
        {"closed", [this] { Box->SetDroppedDown(false); }, item1, 0, asShowing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        r.Change();
        const TAccStates s = r.Node->States();
        // All the bits in Has must be set and none of those in HasNot; a mask of 0 asks for
        // nothing.
        EXPECT_EQ(s & r.Has, r.Has);
        EXPECT_EQ(s & r.HasNot, 0u);
    }
}

TEST_F(AccessibleTest, ExtentsAreOnTheScreenAndFollowMovesAndScaling) {
    ShowForm();
    // The client area lies at (100, 50) on the screen.
    EXPECT_EQ(Node(Form)->Extents(), Bounds(100, 50, 400, 300));
    // Origins add up along the parents: the client area, then Side at 200, then Box at 10 within
    // Side.
    EXPECT_EQ(Node(Box)->Extents(), Bounds(100 + 200 + 10, 50 + 30, 100, 19));
    Side->SetLeft(180);
    EXPECT_EQ(Node(Box)->Extents(), Bounds(100 + 180 + 10, 50 + 30, 100, 19));
    // Multiplies by 3/2 within the client area, whose own origin stays at (100, 50): Side goes
    // from 180 to 270, and Box from 10 to 15 across and 30 to 45 down. The height is read from the
    // box because 19 times 3/2 is not a whole number.
    Form->ScaleBy(3, 2);
    ASSERT_EQ(Side->Left(), 270);
    ASSERT_EQ(Box->Left(), 15);
    EXPECT_EQ(Node(Box)->Extents(), Bounds(100 + 270 + 15, 50 + 45, 150, Box->Height()));

    // Items have a place only while the list is open, row by row below the box.
    EXPECT_TRUE(Node(Box)->Item(0)->Extents().IsEmpty());
    Box->SetDroppedDown(true);
    const TRect list = Node(Box)->Child(0)->Extents();
    EXPECT_EQ(list.Top, 50 + 45 + Box->Height());
    const TRect second = Node(Box)->Item(1)->Extents();
    // Rows begin one pixel below the top of the list, so the second row is that pixel plus one
    // item height down.
    EXPECT_EQ(second.Top, list.Top + 1 + Box->ItemHeight());
    EXPECT_EQ(second.Height(), Box->ItemHeight());
}

// A true result means that a request was accepted, not that it has been carried out; the effect
// comes with ProcessMessages. Bad indexes and disabled controls are refused at once with false.
TEST_F(AccessibleTest, ActionsAndSelectionRunFromTheLoopLikeAUsersInput) {
    ShowForm();
    int clicks = 0, changes = 0;
    Ok->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    Box->OnChange = TNotifyEvent([&](TObject*) { ++changes; });

    TAccessible* ok = Node(Ok);
    ASSERT_EQ(ok->ActionCount(), 1);
    EXPECT_STREQ(ok->Action(0).Name, "click");
    EXPECT_TRUE(ok->DoAction(0));
    EXPECT_EQ(clicks, 0) << "runs after the current message, not inside the bus call";
    App->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    // The button has a single action, so 0 is the one valid index.
    EXPECT_FALSE(ok->DoAction(1));

    TAccessible* box = Node(Box);
    EXPECT_TRUE(box->HasSelection());
    EXPECT_TRUE(box->SelectItem(1));
    App->ProcessMessages();
    EXPECT_EQ(Box->ItemIndex(), 1);
    EXPECT_EQ(changes, 1) << "a choice through the selection raises OnChange as a user's does";
    EXPECT_EQ(box->SelectedItem(), 1);
    EXPECT_EQ(box->Item(box->SelectedItem())->Name(), "Fast");
    // The box holds two items, so 2 is just past the end. Neither bad index may disturb the choice
    // of item 1.
    EXPECT_FALSE(box->SelectItem(2));
    EXPECT_FALSE(box->SelectItem(-1));

    // The item's own action chooses it too.
    EXPECT_TRUE(box->Item(0)->DoAction(0));
    App->ProcessMessages();
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_EQ(changes, 2);

    // "press" opens and closes the list.
    EXPECT_STREQ(box->Action(0).Name, "press");
    // The same action is a toggle: the first run opens the list and the second closes it.
    EXPECT_TRUE(box->DoAction(0));
    App->ProcessMessages();
    EXPECT_TRUE(Box->DroppedDown());
    EXPECT_TRUE(box->DoAction(0));
    App->ProcessMessages();
    EXPECT_FALSE(Box->DroppedDown());

    // Disabled controls refuse; focus goes where a click would put it.
    Ok->SetEnabled(false);
    EXPECT_FALSE(ok->DoAction(0));
    EXPECT_FALSE(box->Child(0)->GrabFocus()) << "a list is not focusable on its own";
    EXPECT_TRUE(box->GrabFocus());
    App->ProcessMessages();
    EXPECT_EQ(Form->ActiveControl(), Box);
}

TEST_F(AccessibleTest, AnActionOnAControlThatGoesFirstDoesNothing) {
    ShowForm();
    int clicks = 0;
    Ok->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    // Accepted while the button exists but not yet run. The request must be dropped when the
    // button is deleted before the loop gets to it, without calling a handler on a freed control.
    EXPECT_TRUE(Node(Ok)->DoAction(0));
    delete Ok;
    Ok = nullptr;
    App->ProcessMessages();
    EXPECT_EQ(clicks, 0);
}

TEST_F(AccessibleTest, ListenerHearsFocusNamesStatesAndChildren) {
    ShowForm();
    // Nodes that were never built are silent, so the whole tree is built first. The log is then
    // cleared, leaving what the steps below cause.
    Walk(Tree->Root());
    Events.Log.clear();

    Key(VK_TAB);
    EXPECT_TRUE(Events.Heard("focus Ok"));
    Events.Log.clear();
    Key(VK_TAB);
    EXPECT_TRUE(Events.Heard("focus Ok")) << "losing the focus is news too";
    EXPECT_TRUE(Events.Heard("focus "));  // the unnamed box

    Events.Log.clear();
    Ok->SetCaption("Done");
    Side->Hide();
    // With no label, the choice also renames the box, so its selection line carries the name
    // "Fast".
    Box->SetItemIndex(1);
    // The caption was changed first, so its line must come first; the checks after this one do not
    // look at order.
    EXPECT_EQ(Events.Log[0], "name Done");
    // Hiding a parent changes what its children show.
    EXPECT_TRUE(Events.Heard("state "));
    EXPECT_TRUE(Events.Heard("state Speed"));
    EXPECT_TRUE(Events.Heard("selection Fast"));
    EXPECT_TRUE(Events.Heard("state Fast")) << "the items' selected state changed";

    Events.Log.clear();
    auto* extra = Make<TButton>(Form, 0, 0, 10, 10);
    extra->SetCaption("Extra");
    // Side and Ok are children 0 and 1 of the form, which puts the new button at 2. Its name is
    // empty because the caption came after the parent.
    EXPECT_TRUE(Events.Heard("add Main[2] "));
    Box->Items()->Add("Faster");
    // The box is called "Fast" by now, so the empty parent name belongs to its list: items are
    // added there, behind the two from SetUp.
    EXPECT_TRUE(Events.Heard("add [2] Faster"));

    Events.Log.clear();
    // Taken before the delete, to compare its address with what NodeGone reports.
    TAccessible* extraNode = Node(extra);
    delete extra;
    // Compares the entire log: a deletion is told as one removal from the parent, with no state or
    // focus lines around it.
    EXPECT_EQ(Events.Log, std::vector<std::string>{"remove Main[2]"});
    ASSERT_EQ(Events.Gone.size(), 1u);
    EXPECT_EQ(Events.Gone[0], extraNode);
    EXPECT_EQ(Node(Form)->ChildCount(), 2);
}

// The tree and its listener are in place, but nothing here asks for a node. Renaming, hiding and
// even deleting controls must then pass without a notification.
TEST_F(AccessibleTest, UnbuiltNodesCostNothingAndTellNothing) {
    Ok->SetCaption("Done");
    Side->Hide();
    delete Ok;
    Ok = nullptr;
    EXPECT_TRUE(Events.Log.empty());
    EXPECT_TRUE(Events.Gone.empty());
}

TEST_F(AccessibleTest, ALabelOffersItsCaptionAsTextToRead) {
    // Covers three uses of the marker: the & before a letter is dropped, the pair becomes one &,
    // and the one at the very end is dropped too.
    Caption->SetCaption("Sp&eed && more&");
    TAccessible* label = Node(Caption);
    EXPECT_TRUE(label->HasText());
    EXPECT_EQ(label->Text(), "Speed & more") << "the mnemonic markers are not read";
    EXPECT_FALSE(label->TextEditable());
    // -1 says that the text has no caret.
    EXPECT_EQ(label->CaretOffset(), -1);
    EXPECT_FALSE(label->ReplaceText(0, 1, "x"));
    EXPECT_FALSE(label->TextCommand(TAccTextCommand::Cut, 0, 1));
    // Running the loop shows that the refused edits were not queued either.
    App->ProcessMessages();
    EXPECT_EQ(Caption->Caption(), "Sp&eed && more&");
    // Controls that show no text offer none.
    EXPECT_FALSE(Node(Ok)->HasText());
    EXPECT_EQ(Node(Ok)->Text(), "");
    EXPECT_FALSE(Node(Ok)->SetCaretOffset(0));
}

// Edits through a node are checked at once but carried out later. The result of the call tells
// whether the span was accepted, and the text changes when the loop runs.
TEST_F(AccessibleTest, TextChangesRunFromTheLoopAndOnlyForSpansInTheText) {
    ShowForm();
    auto* edit = Make<TTextProbe>(Form, 10, 240, 100, 21);
    TAccessible* n = Node(edit);
    struct Row {
        const char* What;
        int Start, End;
        const char* With;
        bool ReadOnly;
        bool Accepted;
        const char* After;
    };
    // Offsets are bytes into the four-byte "añb". Replacing 1 to 3 covers both bytes of the ñ and
    // gives "anb", while 2 falls between them and is refused. A null After marks a refused edit,
    // where the text must stay as it was.
    const Row rows[] = {
        {"insert after the first character", 1, 1, "x", false, true, "ax\xC3\xB1" "b"},
        {"replace the two-byte character", 1, 3, "n", false, true, "anb"},
        {"delete everything", 0, 4, "", false, true, ""},
        {"an offset inside a character", 2, 2, "x", false, false, nullptr},
        {"past the end", 0, 5, "", false, false, nullptr},
        {"a span backwards", 3, 1, "", false, false, nullptr},
        {"a negative offset", -1, 1, "", false, false, nullptr},
        {"a read-only text", 0, 0, "x", true, false, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        // Written straight into the probe, so each row starts from the same text whatever the row
        // before left.
        edit->Value = "a\xC3\xB1" "b";
        edit->ReadOnly = r.ReadOnly;
        EXPECT_EQ(n->ReplaceText(r.Start, r.End, r.With), r.Accepted);
        EXPECT_EQ(edit->Value, "a\xC3\xB1" "b") << "nothing changes inside the bus call";
        App->ProcessMessages();
        EXPECT_EQ(edit->Value, r.After ? r.After : "a\xC3\xB1" "b");
    }

    // The clipboard commands likewise; a copy needs something to copy and
    // the others a text that can change.
    edit->ReadOnly = false;
    EXPECT_TRUE(n->TextCommand(TAccTextCommand::Copy, 0, 3));
    EXPECT_FALSE(n->TextCommand(TAccTextCommand::Copy, 1, 1));
    // An empty span is fine for a paste: 4 is the end of the text, so this would add to it.
    EXPECT_TRUE(n->TextCommand(TAccTextCommand::Paste, 4, 4));
    EXPECT_FALSE(n->TextCommand(TAccTextCommand::Cut, 0, 2)) << "splits the ñ";
    EXPECT_TRUE(edit->Commands.empty());
    App->ProcessMessages();
    // The first number is the command's enumerator value. The refused copy and cut leave no entry.
    EXPECT_EQ(edit->Commands, (std::vector<std::string>{"0 0-3", "2 4-4"}));
    edit->ReadOnly = true;
    EXPECT_FALSE(n->TextCommand(TAccTextCommand::Paste, 0, 0));
    EXPECT_TRUE(n->TextCommand(TAccTextCommand::Copy, 0, 1)) << "a read-only text can still be copied";

    // A change the loop runs for a control freed before it is dropped.
    edit->ReadOnly = false;
    // This insertion and the copy accepted just above are both still waiting when the control is
    // deleted. The loop must drop the two of them.
    ASSERT_TRUE(n->ReplaceText(0, 0, "x"));
    delete edit;
    App->ProcessMessages();
}

// There is no ProcessMessages in this test: caret and selection have to change within the call
// itself.
TEST_F(AccessibleTest, CaretAndSelectionMoveAtOnceWithinTheText) {
    auto* edit = Make<TTextProbe>(Form, 10, 240, 100, 21);
    TAccessible* n = Node(edit);
    EXPECT_TRUE(n->SetCaretOffset(3));
    EXPECT_EQ(n->CaretOffset(), 3) << "no handler runs, so nothing waits for the loop";
    EXPECT_FALSE(n->SetCaretOffset(2)) << "inside the ñ";
    // The text is four bytes long, so 4 would be the last valid offset.
    EXPECT_FALSE(n->SetCaretOffset(5));
    EXPECT_EQ(edit->Caret, 3);

    int start = -1, end = -1;
    EXPECT_FALSE(n->TextSelection(start, end));
    EXPECT_TRUE(n->SetTextSelection(1, 4));
    ASSERT_TRUE(n->TextSelection(start, end));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_FALSE(n->SetTextSelection(0, 2));
    EXPECT_FALSE(n->SetTextSelection(0, 9));
    // Neither refused span may change the selection already made, not even one end of it.
    EXPECT_EQ(edit->SelEnd, 4);
}

TEST_F(AccessibleTest, ListenerHearsTextChangesOfNodesItKnows) {
    auto* edit = Make<TTextProbe>(Form, 10, 240, 100, 21);
    // Called on the control rather than through a node, so the text changes at once. The tree
    // hears of it but has no node to tell it for.
    edit->ReplaceAccessibleText(0, 1, "z");
    edit->SetAccessibleCaretOffset(1);
    EXPECT_TRUE(Events.Log.empty()) << "no node was built for the edit yet";

    Node(edit);
    // The text is "zñb" after the first edit, so bytes 1 and 2 are the ñ. The edits made before
    // the node existed are not told afterwards.
    edit->ReplaceAccessibleText(1, 3, "N");
    edit->SetAccessibleCaretOffset(2);
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"text Probe deleted 1 \xC3\xB1", "text Probe inserted 1 N",
                                                     "text Probe caret 2 "}));
}

TEST(AccessibilityWish, FollowsTheEnvironment) {
    struct Row {
        const char* A11y;
        const char* NoAtBridge;
        const char* Bus;
        TAccessibilityWish Want;
    };
    // The first value decides when it is "1" or "0", even against the second. After that a "1" in
    // the second means Off, while "0" there acts like an unset one. If neither settles it, a bus
    // address gives Ask and no address gives Off; empty strings count as unset.
    const Row rows[] = {
        {nullptr, nullptr, nullptr, TAccessibilityWish::Off},
        {nullptr, nullptr, "unix:path=/run/bus", TAccessibilityWish::Ask},
        {"1", nullptr, nullptr, TAccessibilityWish::On},
        {"1", "1", "unix:path=/run/bus", TAccessibilityWish::On},
        {"0", nullptr, "unix:path=/run/bus", TAccessibilityWish::Off},
        {nullptr, "1", "unix:path=/run/bus", TAccessibilityWish::Off},
        {nullptr, "0", "unix:path=/run/bus", TAccessibilityWish::Ask},
        {"", nullptr, "", TAccessibilityWish::Off},
    };
    for (const Row& r : rows) {
        // A std::string cannot be built from a null pointer, so an unset value is shown as "-",
        // which also keeps it apart from an empty one.
        SCOPED_TRACE(std::string(r.A11y ? r.A11y : "-") + " " + (r.NoAtBridge ? r.NoAtBridge : "-") + " " +
                     (r.Bus ? r.Bus : "-"));
        EXPECT_EQ(AccessibilityWish(r.A11y, r.NoAtBridge, r.Bus), r.Want);
    }
}

}  // namespace

namespace {

// The bridge module as the loop meets it: hears keys (taking those it is
// told to), serves nothing.
class KeyBridge : public IAccessibleBridge {
public:
    // The log is shared with the test and held by reference, so it must outlive the bridge. Since
    // the control's handler writes to the same log, the order of its lines shows who heard a key
    // first.
    KeyBridge(std::vector<std::string>& log, uint32_t takes) : FLog(log), FTakes(takes) {}
    // True means that the key is taken and goes no further. Press and release are treated alike,
    // and both are recorded whether taken or not.
    bool KeyEvent(const TAccKeyEvent& k) override {
        Keys.push_back(k);
        FLog.push_back(std::string(k.Pressed ? "press " : "release ") + k.Text);
        return k.KeySym == FTakes;
    }
    bool Pump() override { return false; }
    int PrepareWait(pollfd*, int, int&) override { return 0; }
    bool FinishWait(pollfd*, int) override { return false; }
    void NodeChanged(TAccessible*, TAccChange) override {}
    void ChildAdded(TAccessible*, int, TAccessible*) override {}
    void ChildRemoved(TAccessible*, int, TAccessible*) override {}
    void NodeGone(TAccessible*) override {}
    std::vector<TAccKeyEvent> Keys;

private:
    std::vector<std::string>& FLog;
    uint32_t FTakes;
};

}  // namespace

TEST_F(AccessibleTest, EveryKeyReachesAssistiveTechnologyBeforeTheControlAndATakenOneStops) {
    ShowForm();
    Form->SetActiveControl(Ok);
    std::vector<std::string> log;
    // Writes into the log the bridge uses, so that the two can be compared in order.
    Ok->OnKeyDown = TKeyEvent([&log](TObject*, uint16_t& key, TShiftState) { log.push_back("control " + std::to_string(key)); });
    struct Row {
        const char* What;
        uint16_t Key;
        TShiftState Shift;
        uint32_t KeySym;   // the backend's, 0 for none
        uint32_t Takes;    // the key symbol assistive technology takes
        uint32_t Sym;      // what it hears
        const char* Text;
        uint32_t Modifiers;
        bool ControlHears;
    };
    // With a KeySym of 0 the symbol is worked out from Key and Shift: 'A' gives 'a' alone and 'A'
    // with Shift. Any other KeySym is passed on as it is. Modifiers are bits, 1 for Shift, 4 for
    // Ctrl and 8 for Alt. The control hears nothing of a taken key, nor of the two rows whose Key
    // is 0.
    const Row rows[] = {
        {"a letter", 'A', 0, 0, 0, 'a', "a", 0, true},
        {"a capital", 'A', ssShift, 0, 0, 'A', "A", 1, true},
        {"a digit with Ctrl", '7', ssCtrl, 0, 0, '7', "7", 4, true},
        {"space with Alt", VK_SPACE, ssAlt, 0, 0, 0x20, "space", 8, true},
        {"the screen reader's Insert", VK_INSERT, 0, 0, 0xFF63, 0xFF63, "Insert", 0, false},
        {"a function key", VK_F4 - 3, 0, 0, 0, 0xFFBE, "F1", 0, true},
        {"a taken arrow", VK_DOWN, 0, 0, 0xFF54, 0xFF54, "Down", 0, false},
        {"the backend's own symbol", VK_HOME, 0, 0xFF95, 0, 0xFF95, "KP_Home", 0, true},
        {"Shift alone: for assistive technology only", 0, ssShift, 0xFFE1, 0, 0xFFE1, "Shift_L", 1, false},
        {"a character beyond Latin-1", 0, 0, 0x01000441, 0, 0x01000441, "\xD1\x81", 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        // The test reads through this pointer until the service is reset at the end of the row,
        // and not after that.
        auto* bridge = new KeyBridge(log, r.Takes);
        App->SetAccessibilityService(TAccessibilityService::Attach(*App, bridge));
        log.clear();
        // The events go straight to HandleEvent, so the test can choose the symbol and key code.
        // The code 77 has no meaning beyond having to arrive unchanged.
        for (BackendEvent::Kind kind : {BackendEvent::KeyDown, BackendEvent::KeyUp}) {
            BackendEvent ev;
            ev.Type = kind;
            ev.Window = Form->Window();
            ev.Key = r.Key;
            ev.Shift = r.Shift;
            ev.KeySym = r.KeySym;
            ev.KeyCode = 77;
            App->HandleEvent(ev);
        }
        // Press, then the control if the key was passed on, then release. Just OnKeyDown is
        // hooked, so the control adds one line at most.
        std::vector<std::string> expect = {std::string("press ") + r.Text};
        if (r.ControlHears) expect.push_back("control " + std::to_string(r.Key));
        expect.push_back(std::string("release ") + r.Text);
        EXPECT_EQ(log, expect);
        ASSERT_EQ(bridge->Keys.size(), 2u);
        EXPECT_EQ(bridge->Keys[0].KeySym, r.Sym);
        EXPECT_EQ(bridge->Keys[0].Modifiers, r.Modifiers);
        EXPECT_EQ(bridge->Keys[0].KeyCode, 77);
        EXPECT_TRUE(bridge->Keys[0].Pressed);
        EXPECT_FALSE(bridge->Keys[1].Pressed);
        App->SetAccessibilityService(nullptr);
    }
    // A taken Tab leaves the focus where it was; one passed on moves it.
    auto* bridge = new KeyBridge(log, 0xFF09);
    App->SetAccessibilityService(TAccessibilityService::Attach(*App, bridge));
    Key(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), Ok);
    // The bridge takes 0xFF09, the symbol for a plain Tab. With Shift the symbol is 0xFE20, which
    // does not match, so this key reaches the form.
    Key(VK_TAB, ssShift);
    EXPECT_NE(Form->ActiveControl(), Ok) << "Shift+Tab is ISO_Left_Tab, another key";
    EXPECT_EQ(bridge->Keys.back().KeySym, 0xFE20u);
    App->SetAccessibilityService(nullptr);
}

TEST_F(AccessibleTest, TheFrameIsActiveOnlyWhileItsWindowHasTheKeyboard) {
    ShowForm();
    Form->SetActiveControl(Ok);
    Walk(Tree->Root());
    struct Row {
        const char* What;
        std::function<void()> Do;
        bool Active;
        std::vector<std::string> Heard;
    };
    // The rows continue from one another: the keyboard leaves, comes back, and is then reported as
    // gained a second time, which must tell nothing.
    const Row rows[] = {
        {"another program takes the keyboard", [this] { Backend->LoseFocus(Form->Window()); }, false, {"state Main"}},
        {"it comes back: the focus is told again", [this] { Backend->GainFocus(Form->Window()); }, true,
         {"state Main", "focus Ok"}},
        {"told once", [this] { Backend->GainFocus(Form->Window()); }, true, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        Events.Log.clear();
        r.Do();
        App->ProcessMessages();
        EXPECT_EQ((Node(Form)->States() & asActive) != 0, r.Active);
        EXPECT_EQ(Form->WindowActive(), r.Active);
        std::vector<std::string> heard;
        // Other nodes may have news of their own, so just the frame's state and the focus lines
        // are compared, in order.
        for (const std::string& l : Events.Log)
            if (l.rfind("state Main", 0) == 0 || l.rfind("focus", 0) == 0) heard.push_back(l);
        EXPECT_EQ(heard, r.Heard);
    }
}

TEST_F(AccessibleTest, MovingThroughAnOpenListTellsTheHighlightedItem) {
    // Together with the two from SetUp this makes five items, numbered 0 to 4.
    for (const char* item : {"Slower", "Faster", "Fastest"}) Box->Items()->Add(item);
    Box->SetStyle(csDropDownList);
    Box->SetItemIndex(0);
    ShowForm();
    Form->SetActiveControl(Box);
    TAccessible* list = Node(Box)->Child(0);
    Walk(Tree->Root());
    Key(VK_SPACE);
    ASSERT_TRUE(Box->DroppedDown()) << "Space opens a list that cannot be typed into";
    struct Row {
        uint16_t Key;
        int Hot;
    };
    // Traced from item 0: Down gives 1 and then 2, End goes to the last item, 4, Up steps back to
    // 3, and Home returns to 0.
    const Row rows[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_END, 4}, {VK_UP, 3}, {VK_HOME, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Hot);
        Events.Log.clear();
        Key(r.Key);
        EXPECT_TRUE(Events.Heard("hotitem ")) << "the list tells its highlighted item";
        // While the list is open its selected item is the highlighted one, although the box's
        // ItemIndex stays at 0 until something is chosen.
        EXPECT_EQ(list->SelectedItem(), r.Hot);
        EXPECT_EQ(Box->ItemIndex(), 0) << "nothing is chosen yet";
        // Goes over all the items, so that a highlight left behind on the previous item would be
        // noticed.
        for (int i = 0; i < list->ChildCount(); ++i) {
            const TAccStates s = list->Child(i)->States();
            EXPECT_EQ((s & asFocused) != 0, i == r.Hot) << i;
            EXPECT_EQ((s & asSelected) != 0, i == r.Hot) << i;
        }
    }
    // Back in the closed box, the focus is the box's again.
    Events.Log.clear();
    Key(VK_ESCAPE);
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_TRUE(Events.Heard("focus Slow")) << "an unlabelled box is named by its selection";
    EXPECT_EQ(list->SelectedItem(), 0);
    EXPECT_EQ(list->Child(0)->States() & asFocused, 0u);
}

TEST_F(AccessibleTest, SpaceAndReturnOpenOnlyAListThatCannotBeTypedInto) {
    ShowForm();
    Form->SetActiveControl(Box);
    struct Row {
        TComboBoxStyle Style;
        uint16_t Key;
        TShiftState Shift;
        bool Opens;
    };
    // An owner-drawn list cannot be typed into either, so Space opens it. With Ctrl held Space
    // does not, and in the editable style neither key does.
    const Row rows[] = {
        {csDropDownList, VK_SPACE, 0, true},    {csDropDownList, VK_RETURN, 0, true},
        {csOwnerDrawFixed, VK_SPACE, 0, true},  {csDropDownList, VK_SPACE, ssCtrl, false},
        {csDropDown, VK_SPACE, 0, false},       {csDropDown, VK_RETURN, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.Style << " " << r.Key);
        // Closes what the previous row may have opened; otherwise a key that does nothing would
        // seem to have opened the list.
        Box->SetDroppedDown(false);
        Box->SetStyle(r.Style);
        Key(r.Key, r.Shift);
        EXPECT_EQ(Box->DroppedDown(), r.Opens);
    }
}

TEST_F(AccessibleTest, MovesAreToldOnceAPassAndWhatIsOutOfViewIsNotShowing) {
    ShowForm();
    Walk(Tree->Root());
    Events.Log.clear();
    // A slide moves a panel many times in one pass of the loop.
    for (int x = 190; x >= 100; x -= 10) Side->SetLeft(x);
    Ok->SetWidth(80);
    // The ten moves and the resize are gathered until this call, which tells each of them once per
    // node and returns whether there was anything to tell.
    EXPECT_TRUE(Tree->FlushBounds());
    int sideMoves = 0, okMoves = 0;
    for (const std::string& l : Events.Log) {
        // Adds 1 for each match. Box is unnamed too, so a line of its own would also be counted
        // here: a total of 1 shows that the children of a moved panel are not told separately.
        sideMoves += l == "bounds ";
        okMoves += l == "bounds Ok";
    }
    EXPECT_EQ(sideMoves, 1);
    EXPECT_EQ(okMoves, 1);
    EXPECT_FALSE(Tree->FlushBounds()) << "nothing moved since";

    // Out of its parent's client area, a control is not on show, and its
    // children with it; its extents keep their size.
    Events.Log.clear();
    // Puts the left edge five pixels past the right end of the client area, so no part of the
    // panel is in view.
    Side->SetLeft(Form->ClientWidth() + 5);
    Tree->FlushBounds();
    EXPECT_EQ(Node(Side)->States() & asShowing, 0u);
    EXPECT_EQ(Node(Box)->States() & asShowing, 0u);
    EXPECT_EQ(Node(Side)->Extents().Width(), 150);
    EXPECT_TRUE(Events.Heard("state ")) << "the showing state is told with the move";
    Side->SetLeft(200);
    // Back in place but with no width, the panel still shows nothing, and the extents of the box
    // inside it must not turn negative.
    Side->SetWidth(0);
    EXPECT_EQ(Node(Side)->States() & asShowing, 0u);
    EXPECT_GE(Node(Box)->Extents().Width(), 0);
    Side->SetWidth(150);
    EXPECT_NE(Node(Box)->States() & asShowing, 0u);

    // An item scrolled out of the open list is not on show.
    for (int i = 0; i < 30; ++i) Box->Items()->Add("Item " + std::to_string(i));
    Box->SetDroppedDown(true);
    TAccessible* list = Node(Box)->Child(0);
    ASSERT_EQ(list->ChildCount(), 32);
    EXPECT_NE(list->Child(0)->States() & asShowing, 0u);
    // Item 31 is the last of the 2 + 30 items, far below the rows in view, so it has neither the
    // showing state nor a place on the screen.
    EXPECT_EQ(list->Child(31)->States() & asShowing, 0u);
    EXPECT_TRUE(list->Child(31)->Extents().IsEmpty());
}

namespace {

// Sets an environment variable for a scope, then puts back what was there.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is copied because a later
    // setenv may invalidate the pointer from getenv, and FHad keeps a variable that was empty
    // apart from one that was not set.
    ScopedEnv(const char* name, const char* value) : FName(name) {
        if (const char* old = std::getenv(name)) FOld = old, FHad = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (FHad)
            setenv(FName, FOld.c_str(), 1);
        else
            unsetenv(FName);
    }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Keeps the pointer and not a copy, so the name must outlive the object; the string literals
    // passed here do.
    const char* FName;
    std::string FOld;
    bool FHad = false;
};

// Whether the process has a file mapped whose path holds `part`.
bool Mapped(const std::string& part) {
    // Linux lists the process's mappings here, one to a line with the file's path at the end.
    // Matching a part of the line finds a library whatever version suffix its file name has.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(AccessibleTest, NothingIsLoadedUnlessAssistiveTechnologyIsWanted) {
    // GLib itself may be there for the text shaper; our module, ATK, its
    // bridge and GLib's object system must not be.
    const char* const libraries[] = {"panelkit-atspi", "libatk-1.0", "libatk-bridge-2.0", "libatspi",
                                     "libgobject-2.0"};
    // Mappings belong to the whole process, so a library loaded earlier would make the checks
    // below say nothing about Start.
    for (const char* lib : libraries) ASSERT_FALSE(Mapped(lib)) << lib << " was loaded before the test";
    struct Row {
        const char* What;
        const char* A11y;
        const char* NoAtBridge;
        bool DesktopSays;
        int Asked;
    };
    // The bus address is set in all the rows, so the other two variables decide. With both unset
    // the desktop is asked once and says no; in the last two rows it would say yes but must not
    // even be asked.
    const Row rows[] = {
        {"the desktop says no", nullptr, nullptr, false, 1},
        {"PANELKIT_A11Y=0 whatever the desktop says", "0", nullptr, true, 0},
        {"NO_AT_BRIDGE=1 whatever the desktop says", nullptr, "1", true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        // Restored at the end of each pass, so no row sees the variables of another.
        const ScopedEnv a11y("PANELKIT_A11Y", r.A11y), noBridge("NO_AT_BRIDGE", r.NoAtBridge),
            bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        Backend->SetDesktopAccessibility(r.DesktopSays);
        // The backend's counter runs on across the rows, so the difference is what gets compared.
        const int before = Backend->AccessibilityAsked();
        EXPECT_EQ(TAccessibilityService::Start(*App), nullptr);
        EXPECT_EQ(Backend->AccessibilityAsked() - before, r.Asked);
        for (const char* lib : libraries) EXPECT_FALSE(Mapped(lib)) << lib;
    }
}
