/*
 * Checks the letter that "&" marks in a caption, from parsing the text to acting on Alt plus that
 * letter, reporting it as an accessible key binding and underlining it on screen. The key tests
 * share one form of controls, each of which logs its name in Heard when clicked, so a test sends a
 * key and then compares that log and the focused control's name. The drawing tests build two rows
 * of controls that differ only in the "&" and compare their pixels. There the backend must be set
 * up before the form is built and shown, and messages pumped before the result is read.
 */
#include <type_traits>
#include <string>
#include <vector>

#include <panelkit/components/ImButton.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/RadioButton.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/runtime/Accessible.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

TEST(CaptionMnemonic, IsTheCharacterAfterALoneAmpersand) {
    struct Case {
        const char* Caption;
        char32_t Expected;
    };
    // Zero means no mnemonic. A doubled "&" is consumed as a pair, so "Fish && &Chips" passes over
    // the first two and yields C, while "&One &Two" stops at O. The last two rows hold UTF-8, and
    // the result is the whole code point: bytes C3 89 give U+00C9.
    const Case cases[] = {
        {"&Go", U'G'},
        {"Sa&ve as", U'v'},
        {"Salt && Pepper", 0},
        {"&&Amp", 0},
        {"Fish && &Chips", U'C'},
        {"&One &Two", U'O'},
        {"Trailing&", 0},
        {"", 0},
        {"&\xC3\x89t\xC3\xA9", U'\u00C9'},
        {"&\xE6\x97\xA5", U'\u65E5'},
    };
    for (const Case& c : cases) EXPECT_EQ(CaptionMnemonic(c.Caption), c.Expected) << c.Caption;
    EXPECT_TRUE(MnemonicMatches(U'g', U'G'));
    EXPECT_TRUE(MnemonicMatches(U'G', U'g'));
    EXPECT_FALSE(MnemonicMatches(U'\u00E9', U'\u00C9')) << "only ASCII folds";
    // Zero is what a caption without a mnemonic yields, so it must not match even itself.
    EXPECT_FALSE(MnemonicMatches(0, 0));
}

class MnemonicForm : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Has no "&" and receives the focus below, so a focus name of "Start" later means that the
        // key moved nothing.
        Start = Add<TButton>(Form, "Start", "Start");
        Go = Add<TButton>(Form, "Go", "&Go");
        Check = Add<TCheckBox>(Form, "Check", "&Check");
        Radio = Add<TRadioButton>(Form, "Radio", "&Radio");
        Named = Add<TButton>(Form, "Named", "Named");
        auto* label = Add<TLabel>(Form, "NameLabel", "&Name");
        // Named has no "&" of its own; Alt+N can reach it only through this label.
        label->SetFocusControl(Named);
        Add<TLabel>(Form, "Loose", "&Xylophone");  // names no control
        auto* image = Add<TImButton>(Form, "Image", "&Image");
        image->SetVisible(true);
        Add<TButton>(Form, "Lower", "&lower");
        Add<TButton>(Form, "Disabled", "&Disabled")->SetEnabled(false);
        Add<TButton>(Form, "Hidden", "&Hidden")->SetVisible(false);
        auto* off = Add<TPanel>(Form, "Off", "");
        off->SetEnabled(false);
        // Enabled itself, so only its disabled parent can keep Alt+W from clicking it.
        Add<TButton>(off, "Within", "&Within");
        Add<TButton>(Form, "Amp", "&&Amp");
        Add<TButton>(Form, "Unicode", "&\xC3\x89t\xC3\xA9");
        ShowForm();
        Start->SetFocus();
        // Drops whatever was logged while the form was being built, shown and focused.
        Heard.clear();
    }

    template <class T>
    T* Add(TWinControl* parent, const char* name, const char* caption) {
        // The form owns the control whatever its parent is, so Within is freed with the form too.
        auto* c = new T(Form);
        c->SetName(name);
        c->SetParent(parent);
        // Four columns, 90 apart, in rows 40 apart: with Count at 5 the control goes to column 1,
        // row 1, at (100, 50).
        c->SetBounds(10 + 90 * (Count % 4), 10 + 40 * (Count / 4), 80, 25);
        ++Count;
        c->SetCaption(caption);
        c->OnClick = TNotifyEvent([this, c](TObject*) { Heard.push_back(c->Name()); });
        return c;
    }
    std::string FocusName() const { return Form->ActiveControl() ? Form->ActiveControl()->Name() : ""; }

    // Keeps counting when a test body calls Add, so late controls take the next free cells.
    int Count = 0;
    TButton* Start = nullptr;
    TButton* Go = nullptr;
    TCheckBox* Check = nullptr;
    TRadioButton* Radio = nullptr;
    TButton* Named = nullptr;
    std::vector<std::string> Heard;
};

struct KeyCase {
    // Becomes part of the generated test name, so it must be unique and hold only letters and
    // digits.
    const char* Name;
    uint16_t Key;
    TShiftState Shift;
    const char* Acted;    // whose OnClick ran; "" for none
    const char* Focused;  // where the focus is afterwards
};

class MnemonicTest : public MnemonicForm, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MnemonicTest, KeyActsOnTheControlItNames) {
    const KeyCase& k = GetParam();
    Key(k.Key, k.Shift);
    // An empty Acted has to become an empty list, not a list holding one empty string.
    const std::vector<std::string> expected = *k.Acted ? std::vector<std::string>{k.Acted} : std::vector<std::string>{};
    EXPECT_EQ(Heard, expected);
    EXPECT_EQ(FocusName(), k.Focused);
}

// Buttons click and leave the focus alone, the check box and radio button do both, and a label
// only passes the focus on. D, H, W, X and A do occur in captions on the form, so those cases show
// a control being passed over, not a letter nobody has.
INSTANTIATE_TEST_SUITE_P(
    Keys, MnemonicTest,
    ::testing::Values(KeyCase{"ButtonClicks", 'G', ssAlt, "Go", "Start"},
                      KeyCase{"CheckBoxTogglesAndTakesTheFocus", 'C', ssAlt, "Check", "Check"},
                      KeyCase{"RadioButtonChecks", 'R', ssAlt, "Radio", "Radio"},
                      KeyCase{"LabelFocusesItsControl", 'N', ssAlt, "", "Named"},
                      KeyCase{"LabelWithoutFocusControlDoesNothing", 'X', ssAlt, "", "Start"},
                      KeyCase{"ImageButtonClicks", 'I', ssAlt, "Image", "Start"},
                      KeyCase{"LowerCaseCaptionMatches", 'L', ssAlt, "Lower", "Start"},
                      KeyCase{"ShiftDoesNotMatter", 'G', ssAlt | ssShift, "Go", "Start"},
                      KeyCase{"DisabledIsSkipped", 'D', ssAlt, "", "Start"},
                      KeyCase{"HiddenIsSkipped", 'H', ssAlt, "", "Start"},
                      KeyCase{"InsideADisabledPanelIsSkipped", 'W', ssAlt, "", "Start"},
                      KeyCase{"DoubledAmpersandIsNoMnemonic", 'A', ssAlt, "", "Start"},
                      KeyCase{"WithoutAltNothing", 'G', 0, "", "Start"},
                      KeyCase{"CtrlAltIsAnotherKey", 'G', ssAlt | ssCtrl, "", "Start"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.Name); });

TEST_F(MnemonicForm, CheckBoxTogglesEachTime) {
    for (bool expected : {true, false, true}) {
        Key('C', ssAlt);
        EXPECT_EQ(Check->Checked(), expected);
    }
    // Unchecking counts as a click too: three presses, three entries.
    EXPECT_EQ(Heard.size(), 3u);
}

TEST_F(MnemonicForm, NonAsciiMatchesByCodePoint) {
    EXPECT_TRUE(Form->DispatchMnemonic(U'\u00C9'));
    EXPECT_EQ(Heard, std::vector<std::string>{"Unicode"});
    EXPECT_FALSE(Form->DispatchMnemonic(U'\u00E9'));
    // No caption on the form marks Q, so nothing takes it.
    EXPECT_FALSE(Form->DispatchMnemonic(U'Q'));
}

// Controls sharing a letter are visited in tab order and none of them acts.
TEST_F(MnemonicForm, SharedLetterCyclesTheFocus) {
    auto* save = Add<TButton>(Form, "Save", "&Save");
    auto* send = Add<TCheckBox>(Form, "Send", "&Send");
    auto* target = Add<TButton>(Form, "Target", "Target");
    Add<TLabel>(Form, "SizeLabel", "&Size")->SetFocusControl(target);
    Add<TButton>(Form, "Sunk", "&Sunk")->SetEnabled(false);
    (void)save, (void)send;
    // Start has the focus at first. The label counts through its target, the disabled Sunk is
    // passed over, and the fourth press wraps round to Save.
    for (const char* expected : {"Save", "Send", "Target", "Save"}) {
        Key('S', ssAlt);
        EXPECT_EQ(FocusName(), expected);
    }
    EXPECT_TRUE(Heard.empty());
    EXPECT_FALSE(send->Checked());
}

// The label forgets a freed FocusControl, and its key then finds nothing.
TEST_F(MnemonicForm, LabelWhoseControlWasFreedTakesNoPart) {
    delete Named;
    Named = nullptr;
    EXPECT_FALSE(Form->DispatchMnemonic(U'N'));
    EXPECT_EQ(FocusName(), "Start");
}

// A handler may free the form the key went to.
TEST_F(MnemonicForm, HandlerMayFreeTheForm) {
    // Made before the key is sent, since the form can't be asked anything once it is gone.
    const TComponentTracker form(Form);
    Go->OnClick = TNotifyEvent([this](TObject*) { Form->Free(); });
    Key('G', ssAlt);
    EXPECT_TRUE(form.Deleted());
    // Sent with the form already freed; it only has to pass without touching it.
    Key('G', ssAlt);
}

TEST_F(MnemonicForm, AssistiveTechnologyReadsTheMnemonicAsTheKeyBinding) {
    TAccessibleTree tree(*App);
    // Named gets its binding from the label that points to it. ASCII letters are reported in lower
    // case, while U+00C9 stays a capital.
    const std::pair<TControl*, const char*> rows[] = {
        {Go, "<Alt>g"}, {Check, "<Alt>c"}, {Radio, "<Alt>r"}, {Named, "<Alt>n"}, {Start, ""},
        {Form->FindComponent("Unicode") ? static_cast<TControl*>(Form->FindComponent("Unicode")) : nullptr,
         "<Alt>\xC3\x89"},
    };
    for (const auto& [control, keys] : rows) {
        ASSERT_NE(control, nullptr);
        TAccessible* n = tree.Find(control);
        ASSERT_NE(n, nullptr) << control->Name();
        EXPECT_EQ(n->KeyBinding(0), keys) << control->Name();
        EXPECT_EQ(n->KeyBinding(1), "");
    }
}

}  // namespace

// Where the desktop shows mnemonic underlines only while Alt is held, a
// caption with "&" draws exactly as its plain twin until Alt goes down, and
// again once it is released or the window loses the keyboard.
class AcceleratorCues : public HeadlessTest {
protected:
    // The pixels of the row of controls at the top: each with "&", each
    // paired with a plain twin below it.
    std::vector<TColor> Row(int top) {
        std::vector<TColor> out;
        // Covers the full control height of 25. The fourth control ends at 10 + 95 * 3 + 90 = 385,
        // inside the 400 columns read.
        for (int y = top; y < top + 25; ++y)
            for (int x = 0; x < 400; ++x) out.push_back(Pixel(x, y));
        return out;
    }
    template <class T>
    void AddPair(int i, const char* caption, const char* plain) {
        // Row 0 starts at y 10 with the "&", row 1 at y 50 without it; these are the tops passed
        // to Row.
        for (int row = 0; row < 2; ++row) {
            auto* c = new T(Form);
            c->SetParent(Form);
            c->SetBounds(10 + 95 * i, 10 + 40 * row, 90, 25);
            c->SetCaption(row == 0 ? caption : plain);
            if constexpr (std::is_same_v<T, TImButton>) c->SetVisible(true);
        }
    }
    // Not part of SetUp, so that a test can change the backend's setting before the form is shown.
    void Build() {
        AddPair<TButton>(0, "&Go", "Go");
        AddPair<TCheckBox>(1, "&Check", "Check");
        AddPair<TLabel>(2, "&Name", "Name");
        AddPair<TImButton>(3, "&Image", "Image");
        ShowForm();
        // Nothing holds the focus, so that no focus outline tells the rows apart.
        Form->SetActiveControl(nullptr);
    }
};

TEST_F(AcceleratorCues, HiddenUntilAltIsHeldWhereTheDesktopSaysSo) {
    Backend->SetAlwaysShowMnemonics(false);
    Build();
    EXPECT_FALSE(Form->AcceleratorsShown());
    EXPECT_EQ(Row(10), Row(50)) << "an underline shows before Alt";

    Backend->HoldKey(VK_MENU, ssAlt);
    App->ProcessMessages();
    EXPECT_TRUE(Form->AcceleratorsShown());
    EXPECT_NE(Row(10), Row(50)) << "no underline while Alt is held";

    Backend->ReleaseKey(VK_MENU);
    App->ProcessMessages();
    EXPECT_EQ(Row(10), Row(50)) << "the underline stayed after Alt went up";

    // No release follows this press, so losing the focus alone must end the held state.
    Backend->HoldKey(VK_MENU, ssAlt);
    Backend->LoseFocus(Form->Window());
    App->ProcessMessages();
    EXPECT_FALSE(Form->AcceleratorsShown()) << "Alt counts as held after the keyboard went elsewhere";
}

TEST_F(AcceleratorCues, AlwaysShownByDefault) {
    Build();
    EXPECT_TRUE(Form->AcceleratorsShown());
    EXPECT_NE(Row(10), Row(50));
    // A key pressed without Alt changes nothing.
    Key('X');
    EXPECT_NE(Row(10), Row(50));
}
