/*
 * Checks the accessible tree laid over a headless form: its shape, names, states, screen extents,
 * actions and change events. The fixture builds a panel with a label and a combo box, a button
 * beside it, then the tree, and attaches a listener that turns events into text lines. Tests
 * change a control and read the matching node back, or read the lines. Nodes come into being when
 * asked for, and requested actions wait for the message loop, so tests fetch nodes before
 * expecting events and pump messages before checking what an action did. The last test stands
 * apart and feeds plain strings to AccessibilityWish.
 */
#include <functional>
#include <string>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/runtime/Accessible.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// What the bridge would hear, as readable lines.
class Recorder : public IAccessibleListener {
public:
    // Logs the kind, a space and the name the node has at that moment. An unnamed node leaves the
    // space at the end, which is why tests look for lines such as "state ".
    void NodeChanged(TAccessible* n, TAccChange what) override {
        // Indexed by the integer value of TAccChange, so the order must match the enumerators, and
        // a value added there needs an entry here.
        static const char* const kinds[] = {"name", "description", "state", "focus", "children", "selection",
                                            "destroyed"};
        Log.push_back(std::string(kinds[static_cast<int>(what)]) + " " + n->Name());
    }
    // Both names are read at the time of the call, so a child captioned later is logged without
    // one: "add Main[2] ".
    void ChildAdded(TAccessible* parent, int index, TAccessible* child) override {
        Log.push_back("add " + parent->Name() + "[" + std::to_string(index) + "] " + child->Name());
    }
    // Names the parent and the index but leaves the child alone, as it is on its way out.
    void ChildRemoved(TAccessible* parent, int index, TAccessible*) override {
        Log.push_back("remove " + parent->Name() + "[" + std::to_string(index) + "]");
    }
    // Keeps the address for comparison; the pointer is not to be followed afterwards.
    void NodeGone(TAccessible* n) override { Gone.push_back(n); }

    // Matches a whole line anywhere in the log, so it tells that something was heard but not when
    // or how often. Tests clear Log between steps to keep older lines from matching.
    bool Heard(const std::string& line) const {
        for (const std::string& l : Log)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> Log;
    std::vector<TAccessible*> Gone;
};

// The controls belong to Form, so the pointers here own nothing. A test that deletes one sets its
// pointer to null.
class AccessibleTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Form->SetCaption("Main");
        Side = Make<TPanel>(Form, 200, 0, 150, 250);
        Caption = Make<TLabel>(Side, 10, 10, 60, 13);
        Caption->SetCaption("Speed");
        Box = Make<TComboBox>(Side, 10, 30, 100, 19);
        Box->Items()->Add("Slow");
        Box->Items()->Add("Fast");
        Box->SetTabStop(true);
        Ok = Make<TButton>(Form, 10, 200, 75, 25);
        Ok->SetCaption("&Ok");
        Ok->SetTabStop(true);
        // Comes after the controls, with the listener attached last, so nothing done during set-up
        // reaches the log.
        Tree = std::make_unique<TAccessibleTree>(*App);
        Tree->SetListener(&Events);
    }
    // The tree was built on *App, so it goes before the base class takes its own fixture down.
    void TearDown() override {
        Tree.reset();
        HeadlessTest::TearDown();
    }

    // Form owns the control whatever its parent, while the bounds are relative to the parent: the
    // box at (10, 30) in a panel at (200, 0) lies at (210, 30) in the client area.
    template <class T>
    T* Make(TWinControl* parent, int l, int t, int w, int h) {
        auto* c = new T(Form);
        c->SetParent(parent);
        c->SetBounds(l, t, w, h);
        return c;
    }
    // Works without walking the tree first, so a call here may itself build the node. A test about
    // unbuilt nodes must not use it.
    TAccessible* Node(TControl* c) { return Tree->Find(c); }
    // Builds the whole tree, as a client reading it would.
    int Walk(TAccessible* n) {
        int count = 1;
        for (int i = 0; i < n->ChildCount(); ++i) count += Walk(n->Child(i));
        return count;
    }

    TPanel* Side = nullptr;
    TLabel* Caption = nullptr;
    TComboBox* Box = nullptr;
    TButton* Ok = nullptr;
    Recorder Events;
    std::unique_ptr<TAccessibleTree> Tree;
};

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
    // Side is made before Ok, which gives them places 0 and 1 in the frame; Caption and Box are
    // numbered afresh within Side.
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
        // The way down must agree with the way up: the parent's child at the reported index is
        // this same node.
        EXPECT_EQ(r.Parent->Child(r.Index), n);
    }

    // The combo box holds a list of its items.
    TAccessible* list = Node(Box)->Child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Role(), TAccRole::List);
    ASSERT_EQ(list->ChildCount(), 2);
    EXPECT_EQ(list->Child(1)->Role(), TAccRole::ListItem);
    EXPECT_EQ(list->Child(1)->Name(), "Fast");
    EXPECT_EQ(list->Child(1)->Parent(), list);
    EXPECT_EQ(list->Child(1)->IndexInParent(), 1);
}

// One node is held throughout while the sources of its name are added from weakest to strongest,
// then taken away, so each name has to be worked out from the controls as they now are.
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
    // A doubled & stands for one that is read, and a single one marks the shortcut letter and is
    // dropped.
    Ok->SetCaption("Save && &close");
    EXPECT_EQ(Node(Ok)->Name(), "Save & close");
    Ok->SetHint("Writes the file");
    EXPECT_EQ(Node(Ok)->Description(), "Writes the file");

    // The label may go first: the box is unnamed again, and nothing dangles.
    delete Caption;
    Caption = nullptr;
    // The program's own name would hide the loss of the label, so it is cleared first. With both
    // gone the name falls back to the selected item, still index 1.
    Box->SetAccessibleName("");
    EXPECT_EQ(box->Name(), "Fast");
    EXPECT_EQ(box->LabelledBy(), nullptr);
}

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
    // Rows run in order on the same controls, and each starts from what the earlier ones left; an
    // empty Change only looks at the present state. Visible is the control's own setting, while
    // showing depends on its parents too, so hiding Side leaves the box visible but not showing.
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
        // Has demands all of its bits and HasNot none of its bits; states in neither are not
        // checked, and a mask of 0 asks for nothing.
        EXPECT_EQ(s & r.Has, r.Has);
        EXPECT_EQ(s & r.HasNot, 0u);
    }
}

TEST_F(AccessibleTest, ExtentsAreOnTheScreenAndFollowMovesAndScaling) {
    ShowForm();
    // The client area lies at (100, 50) on the screen.
    EXPECT_EQ(Node(Form)->Extents(), Bounds(100, 50, 400, 300));
    EXPECT_EQ(Node(Box)->Extents(), Bounds(100 + 200 + 10, 50 + 30, 100, 19));
    Side->SetLeft(180);
    EXPECT_EQ(Node(Box)->Extents(), Bounds(100 + 180 + 10, 50 + 30, 100, 19));
    // Scales by 3/2: Side goes from 180 to 270, and the box from (10, 30) to (15, 45) with its
    // width from 100 to 150. 19 * 3/2 is not whole, so the expected height is read from the box.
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
    // The second row starts one pixel plus one row height below the top of the list.
    EXPECT_EQ(second.Top, list.Top + 1 + Box->ItemHeight());
    EXPECT_EQ(second.Height(), Box->ItemHeight());
}

TEST_F(AccessibleTest, ActionsAndSelectionRunFromTheLoopLikeAUsersInput) {
    ShowForm();
    int clicks = 0, changes = 0;
    Ok->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    Box->OnChange = TNotifyEvent([&](TObject*) { ++changes; });

    TAccessible* ok = Node(Ok);
    ASSERT_EQ(ok->ActionCount(), 1);
    EXPECT_STREQ(ok->Action(0).Name, "click");
    // True means the request was accepted and queued, not that it has run; the messages must be
    // processed before its effect can be seen.
    EXPECT_TRUE(ok->DoAction(0));
    EXPECT_EQ(clicks, 0) << "runs after the current message, not inside the bus call";
    App->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ok->DoAction(1));

    TAccessible* box = Node(Box);
    EXPECT_TRUE(box->HasSelection());
    EXPECT_TRUE(box->SelectItem(1));
    App->ProcessMessages();
    EXPECT_EQ(Box->ItemIndex(), 1);
    EXPECT_EQ(changes, 1) << "a choice through the selection raises OnChange as a user's does";
    EXPECT_EQ(box->SelectedItem(), 1);
    EXPECT_EQ(box->Item(box->SelectedItem())->Name(), "Fast");
    // With two items the valid indexes are 0 and 1, so 2 and -1 are refused at once and nothing is
    // queued for them to check later.
    EXPECT_FALSE(box->SelectItem(2));
    EXPECT_FALSE(box->SelectItem(-1));

    // The item's own action chooses it too.
    EXPECT_TRUE(box->Item(0)->DoAction(0));
    App->ProcessMessages();
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_EQ(changes, 2);

    // "press" opens and closes the list.
    EXPECT_STREQ(box->Action(0).Name, "press");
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

// The click is accepted while the button lives and is still queued when the button is deleted, so
// running the queue must find the target gone.
TEST_F(AccessibleTest, AnActionOnAControlThatGoesFirstDoesNothing) {
    ShowForm();
    int clicks = 0;
    Ok->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    EXPECT_TRUE(Node(Ok)->DoAction(0));
    delete Ok;
    Ok = nullptr;
    App->ProcessMessages();
    EXPECT_EQ(clicks, 0);
}

TEST_F(AccessibleTest, ListenerHearsFocusNamesStatesAndChildren) {
    ShowForm();
    // Events are told for nodes that have been built, so the whole tree is built first, and
    // whatever that logged is dropped.
    Walk(Tree->Root());
    Events.Log.clear();

    Key(VK_TAB);
    EXPECT_TRUE(Events.Heard("focus Ok"));
    Events.Log.clear();
    // Focus starts on the box: the first Tab takes it to Ok and this one back, so the button
    // reports a loss and the box a gain.
    Key(VK_TAB);
    EXPECT_TRUE(Events.Heard("focus Ok")) << "losing the focus is news too";
    EXPECT_TRUE(Events.Heard("focus "));  // the unnamed box

    Events.Log.clear();
    Ok->SetCaption("Done");
    Side->Hide();
    // Done after hiding Side, because from here on the unlabelled box is named by its selection
    // and its lines end in "Fast" instead of nothing.
    Box->SetItemIndex(1);
    EXPECT_EQ(Events.Log[0], "name Done");
    // Hiding a parent changes what its children show.
    EXPECT_TRUE(Events.Heard("state "));
    EXPECT_TRUE(Events.Heard("state Speed"));
    EXPECT_TRUE(Events.Heard("selection Fast"));
    EXPECT_TRUE(Events.Heard("state Fast")) << "the items' selected state changed";

    Events.Log.clear();
    auto* extra = Make<TButton>(Form, 0, 0, 10, 10);
    extra->SetCaption("Extra");
    EXPECT_TRUE(Events.Heard("add Main[2] "));
    Box->Items()->Add("Faster");
    // The parent is the unnamed list, not the box, which is called "Fast" by now; the new item
    // follows Slow and Fast at index 2.
    EXPECT_TRUE(Events.Heard("add [2] Faster"));

    Events.Log.clear();
    // Fetched while the button exists, to be compared with the address reported to NodeGone.
    TAccessible* extraNode = Node(extra);
    delete extra;
    // Compares the whole log, so a removal gives this one line and no state or focus news besides.
    EXPECT_EQ(Events.Log, std::vector<std::string>{"remove Main[2]"});
    ASSERT_EQ(Events.Gone.size(), 1u);
    EXPECT_EQ(Events.Gone[0], extraNode);
    EXPECT_EQ(Node(Form)->ChildCount(), 2);
}

// Neither Node nor Walk is called here, so the tree has no nodes for these controls and the
// changes and the deletion pass unheard.
TEST_F(AccessibleTest, UnbuiltNodesCostNothingAndTellNothing) {
    Ok->SetCaption("Done");
    Side->Hide();
    delete Ok;
    Ok = nullptr;
    EXPECT_TRUE(Events.Log.empty());
    EXPECT_TRUE(Events.Gone.empty());
}

TEST(AccessibilityWish, FollowsTheEnvironment) {
    struct Row {
        const char* A11y;
        const char* NoAtBridge;
        const char* Bus;
        TAccessibilityWish Want;
    };
    // The first setting decides when it is "1" or "0", even against the others: "1" gives On with
    // no bus at all. Next, "1" in the second gives Off while "0" leaves the matter open, and then
    // a bus address gives Ask.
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
        // A null pointer cannot be made into a std::string, so an unset value is shown as a dash.
        SCOPED_TRACE(std::string(r.A11y ? r.A11y : "-") + " " + (r.NoAtBridge ? r.NoAtBridge : "-") + " " +
                     (r.Bus ? r.Bus : "-"));
        EXPECT_EQ(AccessibilityWish(r.A11y, r.NoAtBridge, r.Bus), r.Want);
    }
}

}  // namespace
