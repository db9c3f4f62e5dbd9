/*
 * Checks what assistive technology is told about images, image buttons and tool panels, through a
 * TAccessibleTree built over a headless application. The tests look up a control's node, drive the
 * control by its action, by keys or by clicks, let the slide run with Advance, and compare the
 * node's states with the control's. Recorders collect the change news meanwhile; they live on the
 * test's stack while the tree lasts until TearDown, so a test takes its recorder off the tree as
 * its last step. The focus outline is checked by comparing pixels.
 */
#include <string>
#include <vector>

#include <panelkit/components/ImButton.h>
#include <panelkit/components/Images.h>
#include <panelkit/components/ToolPanel.h>
#include <panelkit/controls/Button.h>
#include <panelkit/runtime/Accessible.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// The focus news the bridge would get, by node.
class FocusRecorder : public IAccessibleListener {
public:
    void NodeChanged(TAccessible* n, TAccChange what) override {
        if (what == TAccChange::Focus) Focus.push_back(n);
    }
    void ChildAdded(TAccessible*, int, TAccessible*) override {}
    void ChildRemoved(TAccessible*, int, TAccessible*) override {}
    void NodeGone(TAccessible*) override {}
    std::vector<TAccessible*> Focus;
};

// Collects the state news the bridge would get for one node.
class StateRecorder : public IAccessibleListener {
public:
    explicit StateRecorder(TAccessible*& watched) : FWatched(watched) {}
    void NodeChanged(TAccessible* n, TAccChange what) override {
        // Reads the states at the moment of the news, so the test sees what a listener asking then
        // would get, not a state settled later.
        if (n == FWatched && what == TAccChange::State) States.push_back(n->States());
    }
    void ChildAdded(TAccessible*, int, TAccessible*) override {}
    void ChildRemoved(TAccessible*, int, TAccessible*) override {}
    void NodeGone(TAccessible*) override {}
    std::vector<TAccStates> States;

private:
    // Refers to the caller's own pointer variable, which therefore has to outlive the recorder.
    TAccessible*& FWatched;
};

class AccessibleComponentsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The tree is built on App, so the base class is set up before it and torn down after it.
        Tree = std::make_unique<TAccessibleTree>(*App);
    }
    void TearDown() override {
        Tree.reset();
        HeadlessTest::TearDown();
    }
    TToolPanel* MakePanel() {
        auto* p = new TToolPanel(Form);
        p->SetParent(Form);
        p->SetBounds(10, 10, 166, 100);
        p->SetCapHeight(20);
        p->SetCaption("Tools");
        return p;
    }
    std::unique_ptr<TAccessibleTree> Tree;
};

TEST_F(AccessibleComponentsTest, EachComponentHasTheRoleAUserExpects) {
    auto* picture = new TImages(Form);
    picture->SetParent(Form);
    auto* clickable = new TImages(Form);
    clickable->SetParent(Form);
    // An empty handler is enough: having one is what makes an image a push button with an action.
    clickable->OnClick = TNotifyEvent([](TObject*) {});
    auto* button = new TImButton(Form);
    button->SetParent(Form);
    button->SetCaption("&Open");
    TToolPanel* panel = MakePanel();

    struct Row {
        const char* What;
        TControl* Control;
        TAccRole Role;
        const char* Name;
        int Actions;
    };
    const Row rows[] = {
        {"picture", picture, TAccRole::Image, "", 0},
        {"picture with a click handler", clickable, TAccRole::PushButton, "", 1},
        {"image button", button, TAccRole::PushButton, "Open", 1},
        {"tool panel", panel, TAccRole::Panel, "Tools", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        TAccessible* n = Tree->Find(r.Control);
        EXPECT_EQ(n->Role(), r.Role);
        EXPECT_EQ(n->Name(), r.Name);
        EXPECT_EQ(n->ActionCount(), r.Actions);
    }

    // The caption bar is the panel's one child: an expandable toggle button
    // named apart from the panel, whose click rolls the panel.
    ShowForm();  // the panel hands its caption to the bar when painting
    TAccessible* p = Tree->Find(panel);
    ASSERT_EQ(p->ChildCount(), 1);
    TAccessible* bar = p->Child(0);
    EXPECT_EQ(bar, Tree->Find(panel->CaptionButton()));
    EXPECT_EQ(bar->Role(), TAccRole::ToggleButton);
    EXPECT_EQ(p->Name(), "Tools");
    EXPECT_EQ(bar->Name(), "Tools caption bar");
    ASSERT_EQ(bar->ActionCount(), 1);
    EXPECT_STREQ(bar->Action(0).Name, "click");
}

TEST_F(AccessibleComponentsTest, ToolPanelIsExpandedOrCollapsedWhenASlideEnds) {
    TToolPanel* panel = MakePanel();
    ShowForm();
    TAccessible* node = Tree->Find(panel);
    TAccessible* bar = node->Child(0);
    StateRecorder heard(node);
    Tree->SetListener(&heard);

    // Masks out the other state bits, such as showing or focusable, which are not at issue here.
    const TAccStates rolled = asExpandable | asExpanded | asCollapsed;
    EXPECT_EQ(node->States() & rolled, asExpandable | asExpanded);
    EXPECT_EQ(bar->States() & rolled, asExpandable | asExpanded);

    // A click on the caption bar through its action rolls the panel up.
    ASSERT_TRUE(bar->DoAction(0));
    App->ProcessMessages();
    EXPECT_EQ(node->States() & rolled, asExpandable) << "neither while sliding";
    ASSERT_FALSE(heard.States.empty());
    // Drops the news from the start of the slide, so that what is found below came after it.
    heard.States.clear();
    Advance(5 * 20);
    ASSERT_EQ(panel->Height(), 23);
    EXPECT_EQ(node->States() & rolled, asExpandable | asCollapsed);
    EXPECT_EQ(bar->States() & rolled, asExpandable | asCollapsed);
    ASSERT_FALSE(heard.States.empty()) << "the end of the slide is news";
    // Only the last news has to carry the final state, as earlier ones may stem from the slide
    // itself.
    EXPECT_EQ(heard.States.back() & rolled, asExpandable | asCollapsed);

    heard.States.clear();
    // The action is a toggle: the same index that took the panel from 100 to 23 brings it back to
    // 100.
    ASSERT_TRUE(bar->DoAction(0));
    App->ProcessMessages();
    Advance(5 * 20);
    ASSERT_EQ(panel->Height(), 100);
    EXPECT_EQ(node->States() & rolled, asExpandable | asExpanded);
    ASSERT_FALSE(heard.States.empty());
    EXPECT_EQ(heard.States.back() & rolled, asExpandable | asExpanded);
    Tree->SetListener(nullptr);
}

}  // namespace

TEST_F(AccessibleComponentsTest, TheCaptionBarIsAFocusableToggleOnTheKeyboard) {
    auto* before = new TButton(Form);
    before->SetParent(Form);
    before->SetBounds(200, 10, 75, 25);
    before->SetCaption("Before");
    TToolPanel* panel = MakePanel();
    ShowForm();
    // The button has to hold the focus at first, or the first Tab would not lead to the panel.
    ASSERT_EQ(Form->ActiveControl(), before);
    TAccessible* node = Tree->Find(panel);
    TAccessible* bar = Tree->Find(panel->CaptionButton());
    FocusRecorder heard;
    Tree->SetListener(&heard);
    EXPECT_NE(bar->Name(), node->Name()) << "the panel and its bar are told apart";

    const TAccStates rolled = asExpanded | asCollapsed;
    struct Row {
        const char* What;
        uint16_t Key;
        TShiftState Shift;
        TWinControl* Focus;
        TAccStates Rolled;  // after the slide
    };
    // The rows depend on their order, as each starts from what the one before left: Space
    // collapses, Return expands, Ctrl+Space changes nothing, Shift+Tab moves the focus back, and
    // the click collapses again with the focus still on the button. A key of 0 stands for the
    // click.
    const Row rows[] = {
        {"Tab reaches the bar", VK_TAB, 0, panel, asExpanded},
        {"Space rolls it up", VK_SPACE, 0, panel, asCollapsed},
        {"Return rolls it down", VK_RETURN, 0, panel, asExpanded},
        {"Ctrl+Space is no toggle", VK_SPACE, ssCtrl, panel, asExpanded},
        {"Shift+Tab leaves it", VK_TAB, ssShift, before, asExpanded},
        {"a click on the bar rolls without taking the focus", 0, 0, before, asCollapsed},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        heard.Focus.clear();
        // Taken before the input, to tell the rows that move the focus, Tab and Shift+Tab, from
        // those that leave it where it was.
        const bool wasFocused = panel->Focused();
        if (r.Key)
            Key(r.Key, r.Shift);
        else
            Click(panel->Left() + 20, panel->Top() + 5);
        Advance(5 * 20);
        EXPECT_EQ(Form->ActiveControl(), r.Focus);
        EXPECT_EQ(node->States() & rolled, r.Rolled);
        EXPECT_EQ(bar->States() & rolled, r.Rolled);
        // The bar, not the panel, is what has the focus to assistive technology.
        EXPECT_EQ((bar->States() & asFocused) != 0, r.Focus == panel);
        EXPECT_NE(bar->States() & asFocusable, 0u);
        // The panel is the form's active control, but its node must claim neither state, or two
        // nodes would seem to take the focus.
        EXPECT_EQ(node->States() & (asFocused | asFocusable), 0u);
        if (wasFocused != panel->Focused()) {
            // The bar has to be in the news both when it gains and when it loses the focus, the
            // panel's node in neither case.
            EXPECT_NE(std::find(heard.Focus.begin(), heard.Focus.end(), bar), heard.Focus.end());
            EXPECT_EQ(std::find(heard.Focus.begin(), heard.Focus.end(), node), heard.Focus.end());
        }
    }
    // Focusing the bar from the bus focuses the panel for it.
    ASSERT_TRUE(bar->GrabFocus());
    App->ProcessMessages();
    EXPECT_EQ(Form->ActiveControl(), panel);
    Tree->SetListener(nullptr);
}

TEST_F(AccessibleComponentsTest, TheFocusedCaptionBarShowsAnOutlineAndOnlyThen) {
    auto* before = new TButton(Form);
    before->SetParent(Form);
    before->SetBounds(200, 10, 75, 25);
    TToolPanel* panel = MakePanel();
    ShowForm();
    TImButton* bar = panel->CaptionButton();
    // Stores the bar's pixels row by row, an order the index arithmetic below depends on. The
    // bar's origin is added because Pixel counts from the window's corner.
    auto snapshot = [&] {
        std::vector<TColor> px;
        const TPoint o = bar->WindowOrigin();
        for (int y = 0; y < bar->Height(); ++y)
            for (int x = 0; x < bar->Width(); ++x) px.push_back(Pixel(o.x + x, o.y + y));
        return px;
    };
    const std::vector<TColor> unfocused = snapshot();
    Key(VK_TAB);
    ASSERT_TRUE(panel->Focused());
    const std::vector<TColor> focused = snapshot();
    // The outline lies inside the bar, off its glyph at the right.
    const int w = bar->Width(), s = bar->ChromeScale();
    // Without this count, a bar that draws no outline at all would pass the loop.
    int changed = 0;
    for (size_t i = 0; i < focused.size(); ++i) {
        if (focused[i] == unfocused[i]) continue;
        ++changed;
        // Turns the index back into a place. In a bar 164 wide, index 330 is x 2, y 2, the first
        // pixel allowed at scale 1.
        const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
        EXPECT_TRUE(x >= 2 * s && y >= 2 * s && y < bar->Height() - 2 * s && x < bar->TextRect.Right) << x << "," << y;
    }
    EXPECT_GT(changed, 0) << "no outline";
    Key(VK_TAB);
    ASSERT_FALSE(panel->Focused());
    EXPECT_EQ(snapshot(), unfocused) << "without the focus the bar is drawn as before";
}

TEST_F(AccessibleComponentsTest, ASlidAwayPanelIsNotShowingAndItsBarHasNoNegativeSize) {
    TToolPanel* panel = MakePanel();
    // Sliding to the right makes Collapse take away the width, where rolling up takes the height.
    panel->SetSlideTo(sRight);
    ShowForm();
    TAccessible* node = Tree->Find(panel);
    TAccessible* bar = Tree->Find(panel->CaptionButton());
    ASSERT_NE(node->States() & asShowing, 0u);
    panel->Collapse();
    Advance(5 * 40);
    // Slid to the right, the panel keeps no width: nothing of it is on show,
    // although it was never hidden.
    ASSERT_EQ(panel->Width(), 0);
    EXPECT_EQ(node->States() & asShowing, 0u);
    EXPECT_EQ(bar->States() & asShowing, 0u);
    // The bar is 2 narrower than the panel, which at a panel width of 0 would come to -2; the
    // extents have to stop at 0.
    EXPECT_GE(bar->Extents().Width(), 0);
    EXPECT_GE(bar->Extents().Height(), 0);
    panel->Expand();
    Advance(5 * 40);
    EXPECT_NE(node->States() & asShowing, 0u);
    EXPECT_NE(bar->States() & asShowing, 0u);
    // Back at its full width of 166, the panel has a bar of 164 again.
    EXPECT_EQ(bar->Extents().Width(), panel->Width() - 2);
}
