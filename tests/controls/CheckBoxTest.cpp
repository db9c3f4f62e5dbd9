/*
 * Checks check boxes and radio buttons through their shared base class, first their behaviour and
 * then their pixels. In the first fixture, click handlers append the control's name to one list,
 * so a test sees which controls spoke and in what order; where earlier steps have filled the list,
 * it is cleared first. The second fixture runs its tests at 96 and 192 dots per inch under a dark
 * palette. Those tests take snapshots of a control before and after a change, or of two controls
 * set up differently, and check where the pixels differ.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/RadioButton.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Published.h>
#include <panelkit/runtime/Accessible.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>
#include "streaming/StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class CheckControlTest : public HeadlessTest {
protected:
    // The name doubles as the caption and is what the click handler records, so names within one
    // test must differ for Clicks to tell the controls apart.
    template <class T>
    T* Make(TWinControl* parent, const char* name, int l, int t) {
        auto* c = new T(Form);
        c->SetName(name);
        c->SetParent(parent);
        c->SetBounds(l, t, 120, 17);
        c->SetCaption(name);
        // The pointer c is captured by value because the local variable is gone by the time a
        // click arrives.
        c->OnClick = TNotifyEvent([this, c](TObject* sender) {
            EXPECT_EQ(sender, c);
            Clicks.push_back(c->Name());
        });
        return c;
    }
    // A click in the middle of the control, in form client coordinates.
    void ClickOn(TControl* c) {
        // The origin in the window is used rather than Left and Top, so this also works for a
        // control inside a panel. A control at (20, 20), 120 by 17, is clicked at (80, 28).
        const TPoint o = c->WindowOrigin();
        Click(o.x + c->Width() / 2, o.y + c->Height() / 2);
    }

    std::vector<std::string> Clicks;
};

TEST_F(CheckControlTest, DefaultsAreAnUncheckedTabStopWithTheCaptionOnTheRight) {
    // With no owner and no parent these can live on the stack, and the defaults are seen before
    // any form has touched them.
    TCheckBox box(nullptr);
    TRadioButton radio(nullptr);
    for (TCheckControl* c : {static_cast<TCheckControl*>(&box), static_cast<TCheckControl*>(&radio)}) {
        SCOPED_TRACE(c->ClassName());
        EXPECT_FALSE(c->Checked());
        EXPECT_TRUE(c->TabStop());
        EXPECT_EQ(c->Alignment(), taRightJustify);
        // Centred is a legal value of the type but not for these controls: setting it is ignored
        // and the old side stays.
        c->SetAlignment(taCenter);
        EXPECT_EQ(c->Alignment(), taRightJustify) << "a caption takes one side or the other";
        for (const char* name : {"Checked", "Caption", "Alignment", "OnClick", "Enabled", "TabStop", "TabOrder",
                                 "Font", "ParentFont", "Visible", "Hint", "ShowHint", "Anchors", "Constraints"}) {
            const TPropInfo* p = c->ClassInfo().FindProperty(name);
            // Stops the test on a missing property, because the next line reads through the
            // pointer.
            ASSERT_NE(p, nullptr) << name;
            EXPECT_TRUE(p->Published) << name;
        }
    }
}

// Each way a user toggles: the box flips each time, raising OnClick once.
TEST_F(CheckControlTest, MouseAndSpaceToggleACheckBox) {
    auto* box = Make<TCheckBox>(Form, "Box", 20, 20);
    ShowForm();
    const std::vector<std::pair<const char*, std::function<void()>>> inputs = {
        {"click", [&] { ClickOn(box); }},
        {"space", [&] { Key(VK_SPACE); }},
    };
    // Kept outside both loops, so the state carries over from one input to the next: two clicks
    // give on and off, then two presses of Space give on and off again.
    bool expected = false;
    for (const auto& [name, input] : inputs)
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(name);
            Clicks.clear();
            input();
            expected = !expected;
            EXPECT_EQ(box->Checked(), expected);
            EXPECT_EQ(Clicks, std::vector<std::string>{"Box"});
            EXPECT_TRUE(box->Focused());
        }
}

TEST_F(CheckControlTest, ReleasedOutsideOrWithModifiersNothingHappens) {
    auto* box = Make<TCheckBox>(Form, "Box", 20, 20);
    ShowForm();
    // The box covers x from 20 to 139 and y from 20 to 36, so this point is inside it and (300,
    // 200) is not.
    MoveTo(30, 28);
    Press();
    EXPECT_TRUE(box->Down());
    MoveTo(300, 200);
    EXPECT_FALSE(box->Down());
    Release();
    // The pointer input is over, and the box gets keys that must not toggle it: Space with Ctrl
    // held, and Enter, which clicks a push button but not a check box.
    Key(VK_SPACE, ssCtrl);
    Key(VK_RETURN);
    EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(CheckControlTest, DisabledControlsIgnoreMouseAndKeys) {
    auto* box = Make<TCheckBox>(Form, "Box", 20, 20);
    auto* radio = Make<TRadioButton>(Form, "Radio", 20, 50);
    ShowForm();
    for (TCheckControl* c : {static_cast<TCheckControl*>(box), static_cast<TCheckControl*>(radio)}) {
        SCOPED_TRACE(c->Name());
        // Focus is requested while the control is still enabled, because a disabled one could not
        // be expected to take it.
        c->SetFocus();
        c->SetEnabled(false);
        ClickOn(c);
        // Hands the key message straight to the control, past the usual routing by focus, so the
        // control itself has to refuse it.
        c->Perform(WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_FALSE(c->DoAccessibleAction(0));
        EXPECT_FALSE(c->Checked());
    }
    EXPECT_TRUE(Clicks.empty());
}

// OnClick follows every change of a check box, and only checking of a radio
// button, whether the program or the user made it.
TEST_F(CheckControlTest, SettingCheckedInCodeRaisesOnClickAsEachClassDoes) {
    auto* box = Make<TCheckBox>(Form, "Box", 20, 20);
    auto* radio = Make<TRadioButton>(Form, "Radio", 20, 50);
    // One assignment and the names expected in Clicks after it; an empty list means that no event
    // may be raised.
    struct Step {
        TCheckControl* Control;
        bool Value;
        std::vector<std::string> Heard;
    };
    // The rows depend on their order, since each starts from the state the one before left. For
    // the box, off to on speaks, on to on is no change and stays silent, and on to off speaks
    // again. For the radio button the last step is a real change too, yet it is silent.
    const Step steps[] = {
        {box, true, {"Box"}},     {box, true, {}},     {box, false, {"Box"}},
        {radio, true, {"Radio"}}, {radio, true, {}},   {radio, false, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.Control->Name()) + (s.Value ? " on" : " off"));
        Clicks.clear();
        s.Control->SetChecked(s.Value);
        EXPECT_EQ(s.Control->Checked(), s.Value);
        EXPECT_EQ(Clicks, s.Heard);
    }
}

TEST_F(CheckControlTest, RadioButtonsAreGroupedByTheirParent) {
    auto* left = new TPanel(Form);
    left->SetParent(Form);
    left->SetBounds(10, 10, 150, 120);
    auto* right = new TPanel(Form);
    right->SetParent(Form);
    right->SetBounds(200, 10, 150, 120);
    auto* a1 = Make<TRadioButton>(left, "A1", 5, 5);
    auto* a2 = Make<TRadioButton>(left, "A2", 5, 30);
    auto* box = Make<TCheckBox>(left, "Box", 5, 55);
    auto* b1 = Make<TRadioButton>(right, "B1", 5, 5);
    // This box and B1 are switched on beforehand as witnesses: if choosing a radio button in the
    // left panel reached too far, one of them would go off. Both assignments raise OnClick, which
    // is why Clicks is cleared before the first user click.
    box->SetChecked(true);
    b1->SetChecked(true);
    ShowForm();
    Clicks.clear();

    ClickOn(a1);
    EXPECT_TRUE(a1->Checked());
    ClickOn(a2);
    EXPECT_FALSE(a1->Checked());
    EXPECT_TRUE(a2->Checked());
    EXPECT_EQ(Clicks, (std::vector<std::string>{"A1", "A2"})) << "unchecking raises nothing";
    // A user never unchecks a radio button: clicking or Space again leaves it on.
    ClickOn(a2);
    Key(VK_SPACE);
    EXPECT_TRUE(a2->Checked());
    EXPECT_EQ(Clicks.size(), 2u);
    // Other parents and other classes keep their state.
    EXPECT_TRUE(b1->Checked());
    EXPECT_TRUE(box->Checked());
    // The program checking one follows the same rule.
    a1->SetChecked(true);
    EXPECT_FALSE(a2->Checked());
}

TEST_F(CheckControlTest, DescriptionsStoreAndReadThem) {
    // Without handlers: a description binds only named methods of its root.
    auto make = [this](auto* c, const char* name, int top) {
        c->SetName(name);
        c->SetParent(Form);
        c->SetBounds(20, top, 120, 17);
        c->SetCaption(name);
        return c;
    };
    auto* box = make(new TCheckBox(Form), "Box", 20);
    // Checked and left-aligned both differ from what a new control has, so a copy that lost either
    // would be noticed.
    box->SetChecked(true);
    box->SetAlignment(taLeftJustify);
    box->SetCaption("&Wrap lines");
    box->SetTabOrder(1);
    box->SetHint("Wraps long lines");
    auto* off = make(new TCheckBox(Form), "Off", 45);
    off->SetEnabled(false);
    auto* r1 = make(new TRadioButton(Form), "R1", 70);
    auto* r2 = make(new TRadioButton(Form), "R2", 95);
    r2->SetChecked(true);
    r1->SetTabStop(false);
    Form->SetName("Form1");
    const std::string text = WriteComponent(Form);
    EXPECT_NE(text.find("object Box : TCheckBox"), std::string::npos) << text;
    EXPECT_NE(text.find("object R2 : TRadioButton"), std::string::npos) << text;

    auto* copy = new TForm(App.get());
    ReadComponent(text, copy);
    // Writing the copy again must give the same text. The loop below then compares the live
    // objects value by value, which can also catch a difference that the text does not carry.
    EXPECT_EQ(WriteComponent(copy), text);
    for (const char* name : {"Box", "Off", "R1", "R2"}) {
        const TComponent* a = Form->FindComponent(name);
        const TComponent* b = copy->FindComponent(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_STREQ(a->ClassName(), b->ClassName());
        ExpectSameValues(*a, *b, a->ClassInfo(), name);
    }
    // Both radio buttons have the form as parent and so make one group, which must come back with
    // the same single choice.
    EXPECT_TRUE(static_cast<TRadioButton*>(copy->FindComponent("R2"))->Checked());
    EXPECT_FALSE(static_cast<TRadioButton*>(copy->FindComponent("R1"))->Checked());
}

TEST_F(CheckControlTest, AssistiveTechnologyHearsRoleStateAndToggles) {
    // Keeps the nodes whose state changed, in order and with repeats, and ignores all other
    // notices.
    struct Heard : IAccessibleListener {
        void NodeChanged(TAccessible* n, TAccChange what) override {
            if (what == TAccChange::State) States.push_back(n);
        }
        void ChildAdded(TAccessible*, int, TAccessible*) override {}
        void ChildRemoved(TAccessible*, int, TAccessible*) override {}
        void NodeGone(TAccessible*) override {}
        std::vector<TAccessible*> States;
    } heard;
    auto* box = Make<TCheckBox>(Form, "Box", 20, 20);
    auto* r1 = Make<TRadioButton>(Form, "R1", 20, 50);
    auto* r2 = Make<TRadioButton>(Form, "R2", 20, 80);
    // Declared after the listener, so it is destroyed first and never holds a pointer to a
    // listener that is gone.
    TAccessibleTree tree(*App);
    tree.SetListener(&heard);
    ShowForm();
    TAccessible* nb = tree.Find(box);
    TAccessible* n1 = tree.Find(r1);
    TAccessible* n2 = tree.Find(r2);
    EXPECT_EQ(nb->Role(), TAccRole::CheckBox);
    EXPECT_EQ(n1->Role(), TAccRole::RadioButton);
    EXPECT_EQ(nb->Name(), "Box");
    EXPECT_TRUE(nb->States() & asCheckable);
    EXPECT_FALSE(nb->States() & asChecked);
    ASSERT_EQ(nb->ActionCount(), 1);

    ClickOn(box);
    EXPECT_TRUE(nb->States() & asChecked);
    // The list is searched rather than compared as a whole, so further state notices, such as
    // those for focus, do no harm.
    EXPECT_NE(std::find(heard.States.begin(), heard.States.end(), nb), heard.States.end());

    // R1 has to be on first, or checking R2 would have nothing to uncheck. Clearing the list in
    // between drops R1's own notice, so finding n1 later means that it was told about being
    // switched off.
    r1->SetChecked(true);
    heard.States.clear();
    r2->SetChecked(true);
    // Both radio buttons changed: the one unchecked is told too.
    EXPECT_FALSE(n1->States() & asChecked);
    EXPECT_TRUE(n2->States() & asChecked);
    EXPECT_NE(std::find(heard.States.begin(), heard.States.end(), n1), heard.States.end());
    EXPECT_NE(std::find(heard.States.begin(), heard.States.end(), n2), heard.States.end());

    // The action runs later, from the loop, as a user's click would.
    EXPECT_TRUE(nb->DoAction(0));
    App->ProcessMessages();
    // The earlier click left the box on, so one more toggle switches it off.
    EXPECT_FALSE(box->Checked());
}

// --- Drawing ----------------------------------------------------------------

class CheckControlPaintTest : public HeadlessTest, public ::testing::WithParamInterface<int> {
protected:
    // The base set-up comes first because it provides the backend. The resolution is set before a
    // test creates its controls, and under a dark palette a colour fixed in the drawing code would
    // stand out.
    void SetUp() override {
        HeadlessTest::SetUp();
        SetSystemPalette(DarkPalette());
        Backend->SetDpi(GetParam());
    }
    // The palette is shared by the whole process, so it must be put back or the tests that run
    // later would draw in dark colours.
    void TearDown() override {
        HeadlessTest::TearDown();
        SetSystemPalette(LightPalette());
    }
    template <class T>
    T* Make(const char* caption, int l, int t) {
        auto* c = new T(Form);
        c->SetParent(Form);
        c->SetBounds(l, t, 120, 17);
        c->SetCaption(caption);
        // Without a tab stop the control does not get focus when the form is shown, so the first
        // snapshot has no focus outline. A test can still focus it explicitly.
        c->SetTabStop(false);
        return c;
    }
    // The pixels of a control in its own client coordinates, as painted.
    std::vector<TColor> Shot(const TControl* c) {
        // Lets pending paint messages run first; otherwise the snapshot could show the control as
        // it was before the last change.
        App->ProcessMessages();
        const TPoint o = c->WindowOrigin();
        std::vector<TColor> out;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x) out.push_back(Backend->PixelAt(Form->Window(), o.x + x, o.y + y));
        return out;
    }
    // Bounds of the pixels where two shots of a control differ.
    static TRect Differences(const TControl* c, const std::vector<TColor>& a, const std::vector<TColor>& b) {
        // Both snapshots must be of this control at its current size, since the index is y *
        // Width() + x. The right and bottom edges are exclusive: a single difference at (5, 6)
        // gives (5, 6, 6, 7). Equal snapshots give an all-zero rectangle.
        TRect d{};
        bool any = false;
        for (int y = 0; y < c->Height(); ++y)
            for (int x = 0; x < c->Width(); ++x) {
                const size_t i = static_cast<size_t>(y * c->Width() + x);
                if (a[i] == b[i]) continue;
                // The first difference starts the rectangle instead of being joined to the zero
                // one, which could stretch the result to the corner (0, 0).
                d = any ? UnionRect(d, Rect(x, y, x + 1, y + 1)) : Rect(x, y, x + 1, y + 1);
                any = true;
            }
        return d;
    }
    // Integer division, so it fits only whole multiples of 96: 96 gives 1 and 192 gives 2, but 144
    // would give 1.
    int Scale() const { return GetParam() / 96; }
    // Where the glyph lies in a control with the caption on the right.
    TRect Glyph(const TControl* c) const {
        // The glyph is 13 pixels square at scale 1 and centred vertically. In a control 17 high,
        // top is (17 - 13) / 2 = 2 and the result is (0, 2, 13, 15).
        const int g = 13 * Scale();
        const int top = (c->Height() - g) / 2;
        return Rect(0, top, g, top + g);
    }
};

TEST_P(CheckControlPaintTest, CheckingChangesOnlyTheInsideOfTheGlyph) {
    auto* box = Make<TCheckBox>("Same", 20, 20);
    auto* radio = Make<TRadioButton>("Same", 20, 60);
    ShowForm();
    for (TCheckControl* c : {static_cast<TCheckControl*>(box), static_cast<TCheckControl*>(radio)}) {
        SCOPED_TRACE(c->ClassName());
        const std::vector<TColor> off = Shot(c);
        c->SetChecked(true);
        const std::vector<TColor> on = Shot(c);
        const TRect d = Differences(c, off, on);
        TRect inner = Glyph(c);
        // Negative amounts shrink the rectangle, here by two chrome pixels on each side: (0, 2,
        // 13, 15) becomes (2, 4, 11, 13) at scale 1.
        InflateRect(inner, -2 * Scale(), -2 * Scale());
        TRect within;
        // Fails when nothing changed or when all changes lie outside the well. If the intersection
        // equals d itself, no changed pixel lies outside.
        ASSERT_TRUE(IntersectRect(within, d, inner)) << "checking it shows nothing";
        EXPECT_EQ(within, d) << "the mark stays inside the glyph's well";
        // The mark scales with the chrome: several chrome pixels across.
        EXPECT_GE(d.Width(), 4 * Scale());
        EXPECT_GE(d.Height(), 4 * Scale());
        // Drawn in the palette's colours: the well is the window colour,
        // the mark the window text colour.
        const TPoint o = c->WindowOrigin();
        const TRect g = Glyph(c);
        // Read while the control is checked, so the spot must be inside the edge yet clear of the
        // mark: three chrome pixels in from the glyph's corner.
        EXPECT_EQ(Backend->PixelAt(Form->Window(), o.x + g.Left + 3 * Scale(), o.y + g.Top + 3 * Scale()),
                  ColorToRGB(clWindow));
        // One pixel of the exact colour is enough, so blended pixels at the edge of a mark would
        // not matter.
        bool markColoured = false;
        for (int y = d.Top; y < d.Bottom; ++y)
            for (int x = d.Left; x < d.Right; ++x)
                if (on[static_cast<size_t>(y * c->Width() + x)] == ColorToRGB(clWindowText)) markColoured = true;
        EXPECT_TRUE(markColoured);
    }
}

TEST_P(CheckControlPaintTest, AlignmentPutsTheCaptionOnEitherSide) {
    auto* right = Make<TCheckBox>("Caption", 20, 20);
    auto* left = Make<TCheckBox>("Caption", 20, 60);
    left->SetAlignment(taLeftJustify);
    ShowForm();
    const std::vector<TColor> r = Shot(right), l = Shot(left);
    // The glyph's outer shadow edge: at the left edge on one, the right on the other.
    const int y = Glyph(right).Top + 6 * Scale();
    const TColor shadow = ColorToRGB(clBtnShadow);
    // Index y * Width() is the first pixel of row y, the control's left edge.
    EXPECT_EQ(r[static_cast<size_t>(y * right->Width())], shadow);
    EXPECT_NE(l[static_cast<size_t>(y * left->Width())], shadow);
    // With the caption on the left, the glyph fills the last 13 chrome pixels of the row, so its
    // outer edge is at x = 120 - 13 = 107 in a control 120 wide at scale 1.
    EXPECT_EQ(l[static_cast<size_t>(y * left->Width() + left->Width() - 13 * Scale())], shadow);
}

TEST_P(CheckControlPaintTest, FocusOutlinesTheCaptionAndDisabledTextIsEmbossed) {
    auto* box = Make<TCheckBox>("Focus me", 20, 20);
    ShowForm();
    const std::vector<TColor> plain = Shot(box);
    // Focus is the only thing that changes between the two snapshots, so their difference is the
    // outline alone.
    box->SetFocus();
    const std::vector<TColor> focused = Shot(box);
    const TRect f = Differences(box, plain, focused);
    EXPECT_GE(f.Left, Glyph(box).Right) << "the outline is around the caption, not the glyph";
    EXPECT_GT(f.Width(), 20 * Scale());
    // Takes focus away again, so the snapshots that follow differ from the plain one only by the
    // disabled state.
    Form->SetActiveControl(nullptr);

    // Disabled: the caption gets a highlight pass it never has enabled.
    auto count = [](const std::vector<TColor>& shot, TColor c) {
        return std::count(shot.begin(), shot.end(), ColorToRGB(c));
    };
    // Counts are compared with the plain snapshot rather than with zero, because the glyph's frame
    // may use the highlight colour too. This line confirms that baseline before the box is
    // disabled.
    EXPECT_EQ(count(Shot(box), clBtnHighlight), count(plain, clBtnHighlight));
    box->SetEnabled(false);
    EXPECT_GT(count(Shot(box), clBtnHighlight), count(plain, clBtnHighlight));
    // The box is unchecked, so no mark can add this colour, and any pixel found would come from a
    // caption still drawn as enabled.
    EXPECT_EQ(count(Shot(box), clWindowText), 0);
}

// Runs each TEST_P above once per resolution, and the name function ends the test names in 96 or
// 192 instead of an index.
INSTANTIATE_TEST_SUITE_P(Dpi, CheckControlPaintTest, ::testing::Values(96, 192),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

}  // namespace
