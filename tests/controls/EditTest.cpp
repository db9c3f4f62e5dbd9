/*
 * Drives a TEdit on a form without a real display and checks its text, caret, selection,
 * clipboard, undo, painting and stored description. Keys, mouse and compositions go in through the
 * backend of the fixture, and ProcessMessages delivers what is pending before a result is read.
 * EditTest builds the edits and counts their OnChange calls, while EditKeyTest runs one table of
 * key sequences over the same helpers. Two units meet here: SelStart and SelLength count code
 * points, while the accessible offsets count bytes of UTF-8. Giving an edit the focus selects all
 * its text, so tests that need a bare caret move it first.
 */
#include <functional>
#include <string>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/Caret.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Label.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/internal/FontEngine.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>
#include "streaming/StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// Code points of s before byte pos, to read the caret in the units of the
// public positions.
int CodePointsTo(const std::string& s, size_t pos) {
    int n = 0;
    // A byte of the form 10xxxxxx continues a code point and is skipped, so only lead bytes count:
    // in "h\xC3\xA9l" position 3 gives 2. A pos past the end stops at the end.
    for (size_t i = 0; i < pos && i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// The helpers work in form client coordinates and assume an edit placed directly on Form, since
// they add up only the edit's own Left and Top.
class EditTest : public HeadlessTest {
protected:
    // Each edit made here is named Edit1, so a test that looks components up by name has to rename
    // the second one. The handler captures the fixture, which makes Changes the sum over all edits
    // of a test, program calls to SetText included.
    TEdit* MakeEdit(int left = 20, int top = 20, int width = 200) {
        auto* e = new TEdit(Form);
        e->SetName("Edit1");
        e->SetParent(Form);
        e->SetBounds(left, top, width, 21);
        e->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        return e;
    }
    // The messages are pumped here, so the text is in the edit when the call returns.
    void Type(std::string_view text) {
        Backend->TypeText(text);
        App->ProcessMessages();
    }
    // Turns the byte offset into code points, so that it compares with SelStart. It reads the
    // offset against Text(), which fits a plain edit; a password edit counts its offset in the
    // masked text instead.
    int Caret(const TEdit* e) const { return CodePointsTo(e->Text(), static_cast<size_t>(e->AccessibleCaretOffset())); }
    // The x in form client coordinates of the boundary after `prefix` of
    // the edit's text (unscrolled).
    int XAfter(const TEdit* e, std::string_view prefix) const {
        // The text starts 3 pixels inside the left edge, two of them border. The prefix is
        // measured as one string instead of summing its characters. Once the edit has scrolled,
        // the result no longer matches the screen.
        return e->Left() + 3 + e->Font()->Face().TextWidth(prefix);
    }
    int MidY(const TEdit* e) const { return e->Top() + e->Height() / 2; }
    // Sends `times` presses at one point without moving the clock, so they count as one series: 2
    // selects a word, 3 the whole text. Before another series at the same place the clock has to
    // be advanced, or the new presses could continue the old count.
    void DoubleClick(int x, int y, int times) {
        MoveTo(x, y);
        for (int i = 0; i < times; ++i) {
            Press();
            Release();
        }
    }

    int Changes = 0;
};

TEST_F(EditTest, DefaultsAndPublishedProperties) {
    // Built without an owner, a parent or a form, so the values come from the constructor alone.
    TEdit e(nullptr);
    EXPECT_EQ(e.Width(), 121);
    EXPECT_EQ(e.Height(), 21);
    EXPECT_TRUE(e.TabStop());
    EXPECT_EQ(e.Text(), "");
    EXPECT_EQ(e.MaxLength(), 0);
    EXPECT_FALSE(e.ReadOnly());
    EXPECT_EQ(e.PasswordChar(), 0u);
    for (const char* name : {"Text", "MaxLength", "ReadOnly", "PasswordChar", "OnChange", "Anchors", "Color",
                             "Enabled", "Font", "ParentColor", "ParentFont", "ShowHint", "TabOrder", "TabStop",
                             "Visible", "OnClick", "OnEnter", "OnExit", "OnKeyDown"}) {
        const TPropInfo* p = e.ClassInfo().FindProperty(name);
        // Stops the test on a missing property, since the next line reads through the pointer.
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(p->Published) << name;
    }
    // The selection is a state of the running control: it must not be found even as an unpublished
    // property, which also keeps it out of descriptions.
    for (const char* name : {"SelStart", "SelLength"}) EXPECT_EQ(e.ClassInfo().FindProperty(name), nullptr) << name;
}

TEST_F(EditTest, ProgramTextIsMadeValidAndRaisesOnChange) {
    auto* e = MakeEdit();
    // The literal is split because b is a hex digit and would otherwise be taken into the \xFF
    // escape. FF can't occur in UTF-8, so the one bad byte becomes U+FFFD, the three bytes EF BF
    // BD.
    e->SetText("a\xFF" "b");
    EXPECT_EQ(e->Text(), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Changes, 1);
    // This is the text as repaired, so it equals what the edit already holds and raises no event.
    e->SetText("a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Changes, 1) << "the same text is no change";
    e->SetText("");
    EXPECT_EQ(Changes, 2);
}

// One step of a key table: text typed, or a key with its shift state.
struct Step {
    // Decides the kind of step: when it isn't empty the text is typed and Key and Shift are
    // ignored. An empty T("") would therefore be run as key 0.
    std::string Typed;
    uint16_t Key = 0;
    TShiftState Shift = 0;
};
Step T(std::string s) { return Step{std::move(s), 0, 0}; }
Step K(uint16_t key, TShiftState shift = 0) { return Step{{}, key, shift}; }

// One row of the key table. Caret, SelStart and SelLength are in code points. Caret is kept apart
// from SelStart because it tells the direction: a selection made backwards has its caret at
// SelStart, one made forwards at SelStart + SelLength.
struct KeyCase {
    const char* Name;
    std::string Initial;  // set by the program; the caret then goes to the end
    std::vector<Step> Steps;
    std::string Text;
    int Caret;
    int SelStart;
    int SelLength;
    // 0 means no limit. The last two fields are positional in the table, so a row that sets
    // ReadOnly has to write out MaxLength as well.
    int MaxLength = 0;
    bool ReadOnly = false;
};

// Joins the edit helpers with a table row; the rows come from the instantiation below.
class EditKeyTest : public EditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeyTest, KeysGiveTextCaretAndSelection) {
    const KeyCase& k = GetParam();
    auto* e = MakeEdit();
    // The text goes in before the limit and the read-only state, so no row depends on how SetText
    // treats either.
    e->SetText(k.Initial);
    e->SetMaxLength(k.MaxLength);
    e->SetReadOnly(k.ReadOnly);
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    // The focus has selected all the text. End drops that selection and puts the caret last;
    // without it the first typed character would replace Initial.
    Key(VK_END);
    for (const Step& s : k.Steps) {
        if (!s.Typed.empty())
            Type(s.Typed);
        else
            Key(s.Key, s.Shift);
    }
    EXPECT_EQ(e->Text(), k.Text);
    // Checked as well as SelStart, because a selection with its ends swapped would pass on start
    // and length alone.
    EXPECT_EQ(Caret(e), k.Caret);
    EXPECT_EQ(e->SelStart(), k.SelStart);
    EXPECT_EQ(e->SelLength(), k.SelLength);
}

// 18 bytes that the edit must treat as one character: Right from the start passes all 5 code
// points, so an X typed next leaves the caret at 6.
const std::string kFamily = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 5 code points
const std::string kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";                                      // 2 code points
// The letter and its combining mark go together: after "a", Backspace removes both and leaves "a"
// with the caret at 1.
const std::string kAcute = "e\xCC\x81";                                                           // 2 code points

// Positions can be traced by hand. In "one two three" Ctrl+Right from 0 stops at 4, the start of
// the next word, but in "one, two" it stops at 3, before the comma. Shift+Left twice in "hello"
// selects 3 to 5, and a plain Left then goes to 3, the start of the selection, not one further.
// With MaxLength 3, "abcdef" stops at "abc", and after a Backspace only x of "xy" fits. The lambda
// at the end makes each Name part of the test's name, so names have to be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, EditKeyTest,
    ::testing::Values(
        KeyCase{"Typing", "", {T("abc")}, "abc", 3, 3, 0},
        KeyCase{"TypingInTheMiddle", "abc", {K(VK_LEFT), K(VK_LEFT), T("X")}, "aXbc", 2, 2, 0},
        KeyCase{"ShiftLeftSelectsBackwards", "abcd", {K(VK_LEFT, ssShift), K(VK_LEFT, ssShift)}, "abcd", 2, 2, 2},
        KeyCase{"ShiftRightShrinksIt", "abcd", {K(VK_HOME), K(VK_RIGHT, ssShift), K(VK_RIGHT, ssShift),
                                                K(VK_RIGHT, ssShift), K(VK_LEFT, ssShift)}, "abcd", 2, 0, 2},
        KeyCase{"HomeAndEnd", "abc", {K(VK_HOME), T("X"), K(VK_END), T("Y")}, "XabcY", 5, 5, 0},
        KeyCase{"ShiftHomeSelectsToTheStart", "abc", {K(VK_LEFT), K(VK_HOME, ssShift)}, "abc", 0, 0, 2},
        KeyCase{"ShiftEndSelectsToTheEnd", "abc", {K(VK_HOME), K(VK_END, ssShift)}, "abc", 3, 0, 3},
        KeyCase{"TypingReplacesTheSelection", "hello", {K(VK_HOME, ssShift), T("x")}, "x", 1, 1, 0},
        KeyCase{"LeftCollapsesTheSelectionToItsStart", "hello", {K(VK_LEFT, ssShift), K(VK_LEFT, ssShift),
                                                                 K(VK_LEFT)}, "hello", 3, 3, 0},
        KeyCase{"RightCollapsesTheSelectionToItsEnd", "hello", {K(VK_HOME, ssShift), K(VK_RIGHT)}, "hello", 5, 5, 0},
        KeyCase{"CtrlRightStopsAtWordStarts", "one two three", {K(VK_HOME), K(VK_RIGHT, ssCtrl)}, "one two three",
                4, 4, 0},
        KeyCase{"CtrlRightTwiceAndBack", "one two three", {K(VK_HOME), K(VK_RIGHT, ssCtrl), K(VK_RIGHT, ssCtrl),
                                                           K(VK_LEFT, ssCtrl)}, "one two three", 4, 4, 0},
        KeyCase{"CtrlLeftFromTheEnd", "one two three", {K(VK_LEFT, ssCtrl)}, "one two three", 8, 8, 0},
        KeyCase{"CtrlRightStopsAtPunctuation", "one, two", {K(VK_HOME), K(VK_RIGHT, ssCtrl)}, "one, two", 3, 3, 0},
        KeyCase{"CtrlShiftRightSelectsAWord", "one two", {K(VK_HOME), K(VK_RIGHT, ssCtrl | ssShift)}, "one two",
                4, 0, 4},
        KeyCase{"CtrlRightOverCyrillic", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
                {K(VK_HOME), K(VK_RIGHT, ssCtrl)}, "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
                7, 7, 0},
        KeyCase{"CtrlLeftOverArabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
                {K(VK_LEFT, ssCtrl)}, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xB9\xD8\xA7\xD9\x84\xD9\x85", 6, 6,
                0},
        KeyCase{"BackspaceDeletesOneCharacter", "abc", {K(VK_BACK)}, "ab", 2, 2, 0},
        KeyCase{"BackspaceTakesACombiningSequenceWhole", "a" + kAcute, {K(VK_BACK)}, "a", 1, 1, 0},
        KeyCase{"BackspaceTakesAnEmojiSequenceWhole", "a" + kFamily, {K(VK_BACK)}, "a", 1, 1, 0},
        KeyCase{"DeleteTakesAFlagWhole", kFlag + "b", {K(VK_HOME), K(VK_DELETE)}, "b", 0, 0, 0},
        KeyCase{"RightStepsOverAnEmojiSequence", kFamily + "b", {K(VK_HOME), K(VK_RIGHT), T("X")},
                kFamily + "Xb", 6, 6, 0},
        KeyCase{"LeftStepsOverACombiningSequence", "a" + kAcute, {K(VK_LEFT), T("X")}, "aX" + kAcute, 2, 2, 0},
        KeyCase{"CtrlBackspaceDeletesAWord", "one two", {K(VK_BACK, ssCtrl)}, "one ", 4, 4, 0},
        KeyCase{"CtrlDeleteDeletesAWord", "one two", {K(VK_HOME), K(VK_DELETE, ssCtrl)}, "two", 0, 0, 0},
        KeyCase{"BackspaceDeletesTheSelection", "hello", {K(VK_LEFT, ssShift), K(VK_LEFT, ssShift), K(VK_BACK)},
                "hel", 3, 3, 0},
        KeyCase{"CtrlASelectsAll", "hello", {K('A', ssCtrl)}, "hello", 5, 0, 5},
        KeyCase{"MaxLengthStopsTyping", "", {T("abcdef")}, "abc", 3, 3, 0, 3},
        KeyCase{"MaxLengthLeavesRoomAfterADelete", "abc", {K(VK_BACK), T("xy")}, "abx", 3, 3, 0, 3},
        KeyCase{"ReadOnlyIgnoresEdits", "abc", {T("x"), K(VK_BACK), K(VK_HOME), K(VK_DELETE)}, "abc", 0, 0, 0, 0,
                true},
        KeyCase{"ReadOnlyStillSelects", "abc", {K(VK_HOME, ssShift), K('X', ssCtrl)}, "abc", 0, 0, 3, 0, true},
        KeyCase{"EscapeAndReturnLeaveTheText", "abc", {K(VK_ESCAPE), K(VK_RETURN)}, "abc", 3, 3, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.Name); });

TEST_F(EditTest, FocusSelectsAllAndTabLeaves) {
    auto* e = MakeEdit();
    auto* b = new TButton(Form);
    // The button gives Tab somewhere to go; an edit that kept the key for itself would still be
    // focused afterwards.
    b->SetParent(Form);
    b->SetBounds(20, 60, 75, 25);
    e->SetText("hello");
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    EXPECT_EQ(e->SelLength(), 5);
    Key(VK_TAB);
    EXPECT_TRUE(b->Focused());
    Key(VK_TAB, ssShift);
    EXPECT_TRUE(e->Focused());
}

TEST_F(EditTest, ALabelsMnemonicFocusesTheEdit) {
    auto* e = MakeEdit(20, 40);
    auto* other = new TButton(Form);
    other->SetParent(Form);
    other->SetBounds(20, 80, 75, 25);
    auto* l = new TLabel(Form);
    l->SetParent(Form);
    l->SetBounds(20, 20, 60, 15);
    l->SetCaption("&Name");
    l->SetFocusControl(e);
    ShowForm();
    // The focus starts on the button, so the mnemonic is what moves it to the edit. The label
    // itself takes no focus and passes it to its focus control.
    other->SetFocus();
    Key('N', ssAlt);
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->Text(), "") << "the key of a mnemonic types nothing";
}

// --- Mouse -----------------------------------------------------------------

TEST_F(EditTest, AClickPlacesTheCaretAndADragSelects) {
    auto* e = MakeEdit();
    e->SetText("hello world");
    ShowForm();
    // The point is exactly on the boundary after "hel", so the caret goes to 3. The click also
    // sets the focus, yet must not leave the text selected as SetFocus does.
    Click(XAfter(e, "hel"), MidY(e));
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->SelStart(), 3);
    EXPECT_EQ(e->SelLength(), 0);

    Advance(1000);  // not a double click
    // Drags from position 2 to position 7. The press fixes the anchor at 2 and the caret follows
    // the mouse, so "llo w" is selected, 5 characters with the caret at its right end.
    MoveTo(XAfter(e, "he"), MidY(e));
    Press();
    MoveTo(XAfter(e, "hello w"), MidY(e));
    Release();
    EXPECT_EQ(e->SelStart(), 2);
    EXPECT_EQ(e->SelLength(), 5);
    EXPECT_EQ(Caret(e), 7);
    EXPECT_EQ(PrimarySelection()->AsText(), "llo w") << "a selection is offered as the primary selection";

    // Shift and a click extend from where the selection started.
    Advance(1000);
    MoveTo(XAfter(e, "hello wor"), MidY(e));
    // Goes straight to the backend to pass the shift state, and so pumps the messages itself. The
    // anchor stays at 2 and the caret moves to 9, which makes the length 7. A click that set a new
    // anchor would give 9 and 0.
    Backend->PressMouse(mbLeft, ssShift);
    Backend->ReleaseMouse(mbLeft, ssShift);
    App->ProcessMessages();
    EXPECT_EQ(e->SelStart(), 2);
    EXPECT_EQ(e->SelLength(), 7);
}

TEST_F(EditTest, DoubleClickSelectsAWordAndTripleClickAll) {
    auto* e = MakeEdit();
    e->SetText("hello brave world");
    ShowForm();
    // The point lies inside "brave", after its second letter, so the word has to be extended to
    // both sides.
    DoubleClick(XAfter(e, "hello br"), MidY(e), 2);
    EXPECT_EQ(e->SelText(), "brave");
    // Ends the first series; the three presses below then count from one again.
    Advance(1000);
    DoubleClick(XAfter(e, "hello br"), MidY(e), 3);
    EXPECT_EQ(e->SelText(), "hello brave world");
}

TEST_F(EditTest, DraggingPastTheEdgeScrollsAndTheCaretStaysInside) {
    // At 80 pixels the field is far too narrow for the 100 characters set below, so the text has
    // to scroll.
    auto* e = MakeEdit(20, 20, 80);
    std::string text;
    for (int i = 0; i < 20; ++i) text += "word ";
    e->SetText(text);
    ShowForm();
    Click(e->Left() + 10, MidY(e));
    Press();
    // 120 pixels beyond the right edge while the button is down: the edit must still get the move
    // and extend the selection, with its caret clipped to the field.
    MoveTo(e->Left() + 200, MidY(e));
    Release();
    EXPECT_GT(e->SelLength(), 0);
    TRect r;
    // CaretForm fills r in form coordinates and returns the form that shows the caret. It is
    // asserted because r says nothing when there is no caret.
    ASSERT_EQ(CaretForm(r), Form);
    EXPECT_GE(r.Left, e->Left());
    EXPECT_LE(r.Right, e->Left() + e->Width());
    // The end of a long text is reachable and shown.
    Key(VK_END);
    ASSERT_EQ(CaretForm(r), Form);
    EXPECT_LE(r.Right, e->Left() + e->Width());
    // The caret must be in the right half: the view scrolls just enough to show the end and
    // doesn't leave the field mostly empty.
    EXPECT_GT(r.Left, e->Left() + e->Width() / 2);
    Key(VK_HOME);
    ASSERT_EQ(CaretForm(r), Form);
    // Back at the 3 pixel inset, which proves that the scroll offset returned to zero.
    EXPECT_EQ(r.Left, e->Left() + 3);
}

TEST_F(EditTest, CaretXFollowsTheTextWidth) {
    auto* e = MakeEdit();
    e->SetText("abc");
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    for (int n = 0; n <= 3; ++n) {
        e->SetSelStart(n);
        TRect r;
        ASSERT_EQ(CaretForm(r), Form);
        // The view covers the first n characters; with n = 0 it is empty and the caret stands at
        // the inset.
        EXPECT_EQ(r.Left, XAfter(e, std::string_view("abc", static_cast<size_t>(n)))) << n;
    }
}

// Right-to-left text: the keys go in logical order, the caret stands before
// the character it precedes as drawn, that is on its right.
TEST_F(EditTest, TheCaretStandsOnTheRightOfARightToLeftCharacter) {
    auto* e = MakeEdit();
    const std::string hebrew = "\xD7\x90\xD7\x91\xD7\x92";  // three letters
    e->SetText("ab" + hebrew);
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    // The width up to "ab" is the left edge of the Hebrew run and the width of the whole text its
    // right edge, as the run is drawn after "ab" whatever its direction.
    const int left = XAfter(e, "ab"), right = XAfter(e, "ab" + hebrew);
    ASSERT_GT(right, left);
    struct Case {
        int Pos;
        int X;
    };
    // Position 2 is before the first Hebrew letter, which is drawn rightmost, so the caret is at
    // the right edge. Position 5 is the end of the text, past the leftmost letter, so it is at the
    // left edge. Left-to-right logic would swap the two.
    for (const Case& c : {Case{2, right}, Case{5, left}}) {
        e->SetSelStart(c.Pos);
        TRect r;
        ASSERT_EQ(CaretForm(r), Form);
        EXPECT_EQ(r.Left, c.X) << c.Pos;
    }
    // Between the letters, inside the run.
    e->SetSelStart(3);
    TRect r;
    ASSERT_EQ(CaretForm(r), Form);
    EXPECT_GT(r.Left, left);
    EXPECT_LT(r.Left, right);
    // A click near the run's right end lands at its logical start.
    Advance(1000);
    // One pixel inside the run, as `right` itself is already past it. The hit falls on the right
    // half of the first letter, whose near side is logical position 2.
    Click(right - 1, MidY(e));
    EXPECT_EQ(e->SelStart(), 2);
}

// --- Clipboard, primary selection, undo --------------------------------------

TEST_F(EditTest, ClipboardKeysCopyCutAndPaste) {
    auto* e = MakeEdit();
    e->SetText("hello");
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    struct Case {
        const char* Name;
        std::function<void()> Do;
        std::string Text, Clip;
    };
    // The rows run in this order on one edit and one clipboard, and each starts from what the last
    // one left. Ctrl+X takes "h" from "hello", Ctrl+V puts it at the end for "elloh", Shift+Delete
    // cuts "el" and leaves "loh", and Shift+Insert at the start gives "elloh" again. Moving or
    // removing a row changes the expected values of those after it.
    const std::vector<Case> cases = {
        {"CtrlC", [&] { e->SelectAll(); Key('C', ssCtrl); }, "hello", "hello"},
        {"CtrlInsert", [&] { e->SetSelStart(1); e->SetSelLength(2); Key(VK_INSERT, ssCtrl); }, "hello", "el"},
        {"CtrlX", [&] { e->SetSelStart(0); e->SetSelLength(1); Key('X', ssCtrl); }, "ello", "h"},
        {"CtrlV", [&] { Key(VK_END); Key('V', ssCtrl); }, "elloh", "h"},
        {"ShiftDelete", [&] { e->SetSelStart(0); e->SetSelLength(2); Key(VK_DELETE, ssShift); }, "loh", "el"},
        {"ShiftInsert", [&] { Key(VK_HOME); Key(VK_INSERT, ssShift); }, "elloh", "el"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Do();
        EXPECT_EQ(e->Text(), c.Text);
        EXPECT_EQ(Clipboard()->AsText(), c.Clip);
    }
    // A paste is cut to MaxLength at a character boundary.
    e->SetText("");
    e->SetMaxLength(2);
    // Three code points against a limit of 2. Cutting at exactly 2 would keep the letter without
    // its mark, so the paste stops after "x".
    Clipboard()->SetAsText("x" + kAcute);
    Key('V', ssCtrl);
    EXPECT_EQ(e->Text(), "x");
    // Line breaks pasted into a single line become spaces.
    e->SetMaxLength(0);
    // The pair \r\n counts as one break and gives one space, not two. The paste lands after the
    // "x" left from above.
    Clipboard()->SetAsText("a\r\nb\nc");
    Key('V', ssCtrl);
    EXPECT_EQ(e->Text(), "xa b c");
}

TEST_F(EditTest, MiddleClickPastesThePrimarySelectionAtThePoint) {
    auto* source = MakeEdit(20, 20);
    auto* target = MakeEdit(20, 60);
    source->SetText("alpha beta");
    target->SetText("xy");
    ShowForm();
    DoubleClick(XAfter(source, "alpha b"), MidY(source), 2);
    ASSERT_EQ(PrimarySelection()->AsText(), "beta");
    // Remembered instead of assumed to be empty: neither selecting nor middle-click pasting may
    // change it.
    const std::string clip = Clipboard()->AsText();
    Advance(1000);
    MoveTo(XAfter(target, "x"), MidY(target));
    Press(mbMiddle);
    Release(mbMiddle);
    // The paste goes to the point of the click, after "x". The target's caret was still at the
    // start, where a paste at the caret would give "betaxy".
    EXPECT_EQ(target->Text(), "xbetay");
    EXPECT_EQ(Clipboard()->AsText(), clip) << "the clipboard is not involved";
}

TEST_F(EditTest, UndoAndRedoStepThroughTypingRunsAndPastes) {
    auto* e = MakeEdit();
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    EXPECT_FALSE(e->CanUndo());
    Type("ab cd");
    Clipboard()->SetAsText("XY");
    // The history grows by four steps: the typed run "ab cd", this paste, the "z" typed after
    // moving between X and Y, and its deletion. Moving the caret is no step itself but ends a run
    // of typing.
    Key('V', ssCtrl);
    Key(VK_LEFT);
    Type("z");
    Key(VK_BACK);
    ASSERT_EQ(e->Text(), "ab cdXY");
    // Each row continues from the one before. The fifth Ctrl+Z finds an empty history and must
    // leave the text alone; then Ctrl+Y brings back the typing and Ctrl+Shift+Z, the other redo
    // key, the paste.
    const std::vector<std::pair<Step, std::string>> steps = {
        {K('Z', ssCtrl), "ab cdXzY"},           // the delete
        {K('Z', ssCtrl), "ab cdXY"},            // the typing after the caret moved
        {K('Z', ssCtrl), "ab cd"},              // the paste
        {K('Z', ssCtrl), ""},                   // one run of typing
        {K('Z', ssCtrl), ""},                   // nothing more
        {K('Y', ssCtrl), "ab cd"},
        {K('Z', ssCtrl | ssShift), "ab cdXY"},
    };
    for (const auto& [step, text] : steps) {
        Key(step.Key, step.Shift);
        EXPECT_EQ(e->Text(), text);
    }
    // A new edit forgets what was undone.
    Type("!");
    EXPECT_FALSE(e->CanRedo());
    e->Undo();
    EXPECT_EQ(e->Text(), "ab cdXY");
}

// --- OnChange ----------------------------------------------------------------

TEST_F(EditTest, OnChangeFollowsEveryChangeOfText) {
    auto* e = MakeEdit();
    ShowForm();
    e->SetFocus();
    App->ProcessMessages();
    Type("ab");
    // One event per typed character, even though undo later treats such a run as one step.
    EXPECT_EQ(Changes, 2);
    Key(VK_LEFT);
    // After Left the caret is at 1, so this selects just "a". Backspace then removes it as one
    // change.
    Key(VK_HOME, ssShift);
    EXPECT_EQ(Changes, 2) << "moving and selecting change nothing";
    Key(VK_BACK);
    EXPECT_EQ(Changes, 3);
    e->SetText("x");
    EXPECT_EQ(Changes, 4);
    e->SetSelText("y");
    EXPECT_EQ(Changes, 5);
    EXPECT_EQ(e->Text(), "yx") << "the program's text leaves the caret at the start";
    Key(VK_END);
    Key(VK_BACK);
    Key(VK_BACK);
    Key(VK_BACK);  // nothing left to delete
    EXPECT_EQ(e->Text(), "");
    // The last three Backspaces add 2, not 3: on the empty text the third changes nothing and
    // raises no event.
    EXPECT_EQ(Changes, 7);
}

// --- Focus, caret, text input, input method ---------------------------------

TEST_F(EditTest, TextInputIsOnOnlyWhileAnEditHasTheFocus) {
    auto* e = MakeEdit();
    auto* b = new TButton(Form);
    b->SetParent(Form);
    b->SetBounds(20, 60, 75, 25);
    ShowForm();
    b->SetFocus();
    EXPECT_EQ(Backend->TextInputWindow(), kNoWindow);
    // Typed while the button has the focus, so it must not turn up in the edit later.
    Type("no");
    e->SetFocus();
    App->ProcessMessages();
    // Text input belongs to the form's window, the edit being a control drawn within it.
    EXPECT_EQ(Backend->TextInputWindow(), Form->Window());
    EXPECT_EQ(CaretState().Owner, e);
    Type("yes");
    EXPECT_EQ(e->Text(), "yes");
    b->SetFocus();
    EXPECT_EQ(Backend->TextInputWindow(), kNoWindow);
    EXPECT_EQ(CaretState().Owner, nullptr);
    Type("no");
    EXPECT_EQ(e->Text(), "yes");

    // Disabled or hidden while focused, it lets go too.
    for (const std::function<void()>& off : std::vector<std::function<void()>>{
             [&] { e->SetEnabled(false); }, [&] { e->SetVisible(false); }}) {
        // Both states are restored on each pass, because the pass before switched one of them off
        // and the edit could not take the focus again.
        e->SetEnabled(true);
        e->SetVisible(true);
        e->SetFocus();
        ASSERT_EQ(Backend->TextInputWindow(), Form->Window());
        off();
        App->ProcessMessages();
        EXPECT_EQ(Backend->TextInputWindow(), kNoWindow);
        EXPECT_NE(CaretState().Owner, e);
    }
    // Destroyed while focused.
    e->SetEnabled(true);
    e->SetVisible(true);
    e->SetFocus();
    // From here on e may not be used. The caret must have dropped its owner, or it would keep a
    // pointer to the deleted edit.
    delete e;
    App->ProcessMessages();
    EXPECT_EQ(Backend->TextInputWindow(), kNoWindow);
    EXPECT_EQ(CaretState().Owner, nullptr);
}

TEST_F(EditTest, TheCaretBlinksOnTheVirtualClock) {
    auto* e = MakeEdit();
    ShowForm();
    // Set before the edit gets the focus, so its caret starts with these values and not those of
    // the platform.
    Backend->SetCaretBlinkTime(500);
    Backend->SetCaretBlinkTimeout(0);
    e->SetFocus();
    Type("a");
    ASSERT_EQ(CaretState().Owner, e);
    EXPECT_EQ(CaretState().HideCount, 0);
    EXPECT_TRUE(CaretState().BlinkOn);
    // The extra 10 puts each check just after a switch instead of on it: at 510, 1010 and 1510 the
    // caret is off, on and off.
    Advance(510);
    EXPECT_FALSE(CaretState().BlinkOn);
    Advance(500);
    EXPECT_TRUE(CaretState().BlinkOn);
    Advance(500);
    EXPECT_FALSE(CaretState().BlinkOn);
    Type("b");  // typing shows it again at once
    EXPECT_TRUE(CaretState().BlinkOn);
}

TEST_F(EditTest, ACompositionShowsInlineAndIsTextOnlyWhenCommitted) {
    auto* e = MakeEdit();
    e->SetText("ab");
    ShowForm();
    e->SetFocus();
    // End drops the selection made by the focus, as a composition would replace it. Left then puts
    // the caret between a and b, so the insertion point can be told from both ends.
    Key(VK_END);
    Key(VK_LEFT);
    TRect before;
    ASSERT_EQ(CaretForm(before), Form);
    EXPECT_EQ(Backend->TextInputRect().Left, before.Left) << "the candidate window is at the caret";

    const std::string preedit = "\xE3\x81\xAB\xE3\x81\xBB";  // two kana
    // The pre-edit is held apart from Text(): it is drawn at the caret and moves it, but raises no
    // OnChange.
    Backend->Compose(preedit);
    App->ProcessMessages();
    EXPECT_EQ(e->Text(), "ab");
    EXPECT_EQ(e->CompositionText(), preedit);
    TRect during;
    ASSERT_EQ(CaretForm(during), Form);
    EXPECT_GT(during.Left, before.Left) << "the caret is after the pre-edit";
    EXPECT_EQ(Backend->TextInputRect().Left, during.Left);
    EXPECT_EQ(Changes, 1) << "only SetText";

    Backend->CommitComposition("\xE6\x97\xA5\xE6\x9C\xAC");
    App->ProcessMessages();
    // The commit goes in where the composition started. Its two characters have three bytes each,
    // and the caret after them is at code point 1 + 2 = 3.
    EXPECT_EQ(e->Text(), "a\xE6\x97\xA5\xE6\x9C\xAC" "b");
    EXPECT_EQ(e->CompositionText(), "");
    EXPECT_EQ(Caret(e), 3);
    EXPECT_FALSE(Backend->Composing());
}

TEST_F(EditTest, ACompositionReplacesTheSelectionWhenItStarts) {
    auto* e = MakeEdit();
    e->SetText("hello");
    ShowForm();
    e->SetFocus();  // selects all
    // The selected text goes at the first pre-edit, not at the commit, so Text() is empty while
    // "k" is still being composed.
    Backend->Compose("k");
    App->ProcessMessages();
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(e->CompositionText(), "k");
    // Ended without a commit: nothing stays.
    Backend->Compose("");
    App->ProcessMessages();
    EXPECT_EQ(e->CompositionText(), "");
    EXPECT_EQ(e->Text(), "");
}

TEST_F(EditTest, LosingTheFocusCancelsTheCompositionAndKeepsWhatWasCommitted) {
    auto* e = MakeEdit();
    auto* b = new TButton(Form);
    b->SetParent(Form);
    b->SetBounds(20, 60, 75, 25);
    ShowForm();
    e->SetFocus();
    Backend->CommitComposition("x");
    // Starts a second composition after the committed "x", so losing the focus has one part to
    // keep and one to drop.
    Backend->Compose("yz");
    App->ProcessMessages();
    ASSERT_TRUE(Backend->Composing());
    b->SetFocus();
    App->ProcessMessages();
    EXPECT_FALSE(Backend->Composing());
    EXPECT_EQ(e->CompositionText(), "");
    EXPECT_EQ(e->Text(), "x");
    e->SetFocus();
    Type("w");
    EXPECT_EQ(e->Text(), "w") << "the focus selected all; nothing of the composition comes back";
}

// --- Password ------------------------------------------------------------------

TEST_F(EditTest, APasswordIsMaskedAndNeverLeaves) {
    auto* e = MakeEdit();
    e->SetPasswordChar(U'*');
    ShowForm();
    e->SetFocus();
    // Five characters as seen, but 6 code points and 7 bytes, so a mask made per code point or per
    // byte would be too long.
    Type("s3cr" + kAcute);
    EXPECT_EQ(e->Text(), "s3cr" + kAcute);
    EXPECT_EQ(e->AccessibleRole(), TAccRole::PasswordText);
    EXPECT_EQ(e->AccessibleText(), "*****") << "one mask character per character as seen";
    // Counts in the masked text, where each "*" is one byte. An offset into the real text would be
    // 7 and would tell more than the mask does.
    EXPECT_EQ(e->AccessibleCaretOffset(), 5);
    // A known value in both places, so a copy by any of the keys below would show. Ctrl+X must
    // also leave the text as it is: cutting without copying would lose it.
    Clipboard()->SetAsText("before");
    PrimarySelection()->SetAsText("before");
    e->SelectAll();
    Key('C', ssCtrl);
    Key('X', ssCtrl);
    Key(VK_INSERT, ssCtrl);
    EXPECT_EQ(Clipboard()->AsText(), "before");
    EXPECT_EQ(PrimarySelection()->AsText(), "before");
    EXPECT_EQ(e->Text(), "s3cr" + kAcute);
    // The route of assistive technology must refuse the copy just as the keys do.
    EXPECT_FALSE(e->AccessibleTextCommand(TAccTextCommand::Copy, 0, 5));
    // The caret moves over mask characters of one width.
    TRect r;
    Key(VK_HOME);
    ASSERT_EQ(CaretForm(r), Form);
    const int home = r.Left;
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    ASSERT_EQ(CaretForm(r), Form);
    // Two steps are two mask widths, whatever the widths of the characters behind them, so the
    // caret gives nothing away about them.
    EXPECT_EQ(r.Left - home, 2 * e->Font()->Face().TextWidth("*"));
}

// --- Accessibility ---------------------------------------------------------------

struct TextSink : IAccessibleSink {
    struct Heard {
        TAccTextChange What;
        int Offset;
        std::string Text;
    };
    void AccessibleChanged(TControl*, TAccChange) override {}
    void AccessibleTextChanged(TControl*, TAccTextChange what, int offset, std::string_view text) override {
        // The text is copied, as a string_view may not outlive the call.
        All.push_back(Heard{what, offset, std::string(text)});
    }
    // Finds a matching event anywhere in the record, so it proves nothing about the order. An
    // empty `text` matches any text, which suits caret moves.
    bool Has(TAccTextChange what, int offset, const std::string& text = {}) const {
        for (const Heard& h : All)
            if (h.What == what && h.Offset == offset && (text.empty() || h.Text == text)) return true;
        return false;
    }
    std::vector<Heard> All;
};

TEST_F(EditTest, AssistiveTechnologyReadsAndEditsTheText) {
    auto* e = MakeEdit();
    e->SetText("h\xC3\xA9llo");  // é takes two bytes
    ShowForm();
    TextSink sink;
    IAccessibleSink* saved = AccessibleSink;
    // The sink is one shared variable and points to a local object here, so the old value has to
    // be put back before the test ends.
    AccessibleSink = &sink;
    EXPECT_EQ(e->AccessibleRole(), TAccRole::Text);
    EXPECT_TRUE(e->AccessibleHasText());
    const TAccStates st = e->AccessibleStates();
    EXPECT_TRUE(st & asEditable);
    EXPECT_TRUE(st & asSingleLine);
    EXPECT_TRUE(st & asFocusable);
    EXPECT_FALSE(st & asReadOnly);
    EXPECT_TRUE(e->AccessibleTextEditable());

    // The é fills bytes 1 and 2, so offset 2 falls within it and is refused. Offset 3 is just
    // after it, which is SelStart 2 in code points.
    EXPECT_FALSE(e->SetAccessibleCaretOffset(2)) << "inside the é";
    EXPECT_TRUE(e->SetAccessibleCaretOffset(3));
    EXPECT_EQ(e->SelStart(), 2);
    EXPECT_TRUE(sink.Has(TAccTextChange::CaretMoved, 3));
    EXPECT_TRUE(e->SetAccessibleTextSelection(1, 3));
    int a = -1, b = -1;
    ASSERT_TRUE(e->AccessibleTextSelection(a, b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(e->SelText(), "\xC3\xA9");

    // Leaves only the events of the replacement to be searched.
    sink.All.clear();
    EXPECT_TRUE(e->ReplaceAccessibleText(1, 3, "e"));
    EXPECT_EQ(e->Text(), "hello");
    EXPECT_TRUE(sink.Has(TAccTextChange::Deleted, 1, "\xC3\xA9"));
    EXPECT_TRUE(sink.Has(TAccTextChange::Inserted, 1, "e"));
    // One replacement is one change, though the sink hears a deletion and an insertion. The first
    // of the two counted came from SetText.
    EXPECT_EQ(Changes, 2);
    e->Undo();
    EXPECT_EQ(e->Text(), "h\xC3\xA9llo") << "the bus's edit is in the undo history";

    EXPECT_TRUE(e->AccessibleTextCommand(TAccTextCommand::Copy, 0, 1));
    EXPECT_EQ(Clipboard()->AsText(), "h");
    // Byte 6 is the end of "h\xC3\xA9llo", five characters in 6 bytes, and both ends being equal
    // makes this an insertion.
    EXPECT_TRUE(e->AccessibleTextCommand(TAccTextCommand::Paste, 6, 6));
    EXPECT_EQ(e->Text(), "h\xC3\xA9lloh");

    e->SetReadOnly(true);
    EXPECT_TRUE(e->AccessibleStates() & asReadOnly);
    EXPECT_FALSE(e->AccessibleStates() & asEditable);
    EXPECT_FALSE(e->ReplaceAccessibleText(0, 1, "x"));
    EXPECT_EQ(e->Text(), "h\xC3\xA9lloh");
    AccessibleSink = saved;
}

// --- Painting ----------------------------------------------------------------------

TEST_F(EditTest, PaintsASunkenWhiteFieldAndTheSelectionInHighlight) {
    auto* e = MakeEdit(20, 20, 120);
    e->SetText("MMMM");
    ShowForm();
    // The edit covers 20 to 139 across and 20 to 40 down. The samples are the outer top left
    // corner, the inner one, the outer bottom right corner and a spot in the field to the right of
    // the text.
    EXPECT_EQ(Pixel(20, 20), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(21, 21), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(Pixel(139, 40), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Pixel(130, 30), ColorToRGB(clWindow));
    e->SetFocus();  // selects all
    // The band covers the line box, whose top row the glyphs leave free.
    const int x = XAfter(e, "M") - 1;
    // Follows the edit's layout: 2 pixels of border above and below, with the line box centred in
    // the remaining 17. A line height of 13 would give 20 + 2 + 2 = 24. The row above must keep
    // the window colour, as the band doesn't fill the field.
    const int top = e->Top() + 2 + (e->Height() - 4 - e->Font()->Face().LineHeight()) / 2;
    EXPECT_EQ(Pixel(x, top), ColorToRGB(clHighlight));
    EXPECT_EQ(Pixel(x, top - 1), ColorToRGB(clWindow));
    e->SetEnabled(false);
    EXPECT_EQ(Pixel(130, 30), ColorToRGB(clBtnFace));
}

// --- Descriptions ----------------------------------------------------------------

TEST_F(EditTest, DescriptionsStoreAndReadTheProperties) {
    auto* e = MakeEdit();
    // Quotes and a letter outside ASCII, so the round trip also covers how strings are escaped.
    e->SetText("caf\xC3\xA9 \"quoted\"");
    e->SetMaxLength(40);
    e->SetReadOnly(true);
    e->SetTabOrder(0);
    auto* p = MakeEdit(20, 60);
    // MakeEdit named this one Edit1 too; the lookups below need distinct names.
    p->SetName("Pass");
    p->SetPasswordChar(U'\x2022');
    // Without handlers: a description binds only named methods of its root.
    e->OnChange = nullptr;
    p->OnChange = nullptr;
    Form->SetName("Form1");
    const std::string text = WriteComponent(Form);
    EXPECT_NE(text.find("object Edit1 : TEdit"), std::string::npos) << text;
    EXPECT_EQ(text.find("SelStart"), std::string::npos) << text;

    auto* copy = new TForm(App.get());
    ReadComponent(text, copy);
    // Writing, reading and writing again must give the same text. A property the writer left out
    // would go unnoticed that way, so the values are compared one by one as well.
    EXPECT_EQ(WriteComponent(copy), text);
    for (const char* name : {"Edit1", "Pass"}) {
        const TComponent* a = Form->FindComponent(name);
        const TComponent* b = copy->FindComponent(name);
        ASSERT_NE(b, nullptr) << name;
        ExpectSameValues(*a, *b, a->ClassInfo(), name);
    }
    // The loop above has asserted that both names exist in the copy.
    auto* read = static_cast<TEdit*>(copy->FindComponent("Edit1"));
    EXPECT_EQ(read->Text(), e->Text());
    EXPECT_EQ(static_cast<TEdit*>(copy->FindComponent("Pass"))->PasswordChar(), U'\x2022');

    // A description being read sets the text before anyone listens.
    int loadingChanges = 0;
    read->OnChange = TNotifyEvent([&](TObject*) { ++loadingChanges; });
    // While loading, SetText stores the text without raising OnChange, and ending the loading
    // doesn't deliver the event late. The next SetText raises it again.
    read->SetLoading(true);
    read->SetText("loaded");
    read->SetLoading(false);
    EXPECT_EQ(loadingChanges, 0);
    read->SetText("after");
    EXPECT_EQ(loadingChanges, 1);
}

}  // namespace
