#include <string>
#include <vector>

#include <panelkit/components/ImButton.h>
#include <panelkit/components/Images.h>
#include <panelkit/components/ToolPanel.h>
#include <panelkit/runtime/Accessible.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// Collects the state news the bridge would get for one node.
class StateRecorder : public IAccessibleListener {
public:
    explicit StateRecorder(TAccessible*& watched) : FWatched(watched) {}
    void NodeChanged(TAccessible* n, TAccChange what) override {
        if (n == FWatched && what == TAccChange::State) States.push_back(n->States());
    }
    void ChildAdded(TAccessible*, int, TAccessible*) override {}
    void ChildRemoved(TAccessible*, int, TAccessible*) override {}
    void NodeGone(TAccessible*) override {}
    std::vector<TAccStates> States;

private:
    TAccessible*& FWatched;
};

class AccessibleComponentsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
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

    const TAccStates rolled = asExpandable | asExpanded | asCollapsed;
    EXPECT_EQ(node->States() & rolled, asExpandable | asExpanded);
    EXPECT_EQ(bar->States() & rolled, asExpandable | asExpanded);

    // A click on the caption bar through its action rolls the panel up.
    ASSERT_TRUE(bar->DoAction(0));
    App->ProcessMessages();
    EXPECT_EQ(node->States() & rolled, asExpandable) << "neither while sliding";
    ASSERT_FALSE(heard.States.empty());
    heard.States.clear();
    Advance(5 * 20);
    ASSERT_EQ(panel->Height(), 23);
    EXPECT_EQ(node->States() & rolled, asExpandable | asCollapsed);
    EXPECT_EQ(bar->States() & rolled, asExpandable | asCollapsed);
    ASSERT_FALSE(heard.States.empty()) << "the end of the slide is news";
    EXPECT_EQ(heard.States.back() & rolled, asExpandable | asCollapsed);

    heard.States.clear();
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
