/*
 * Drives drop-down boxes on a headless backend with simulated mouse, keys, typed text and a
 * virtual clock, then checks selection, change events, geometry and pixels. A base fixture puts a
 * two-item box on the form and records the index at each change. Derived fixtures add a box close
 * to the form's bottom edge, to force popup placement, and an editable one that records its text
 * instead. The form must be shown before input is sent, and many tests take the open list's
 * rectangle to work out where to click. Several switch popups off first, which makes the list draw
 * inside the form.
 */
#include <functional>
#include <string>
#include <vector>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/controls/PopupWindow.h>
#include <panelkit/controls/Caret.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// Nine items are one more than the eight rows a list shows by default. Tests rely on this: there
// is a scroll bar, and the first visible row can be 0 or 1 and nothing else.
const std::vector<std::string> kSides = {"NONE",     "TOP",       "BOTTOM",      "LEFT",        "RIGHT",
                                         "TOP-LEFT", "TOP-RIGHT", "BOTTOM-LEFT", "BOTTOM-RIGHT"};

// A box like the demo's: 105 x 19, items 13 pixels high.
class ComboBoxTest : public HeadlessTest {
protected:
    // The base fixture is set up before a control is put on its form. The form is not shown here,
    // so a test can still add controls or change the backend first.
    void SetUp() override {
        HeadlessTest::SetUp();
        Combo = Make(40, 30, {"FALSE", "TRUE"});
        // Storing the index seen at the moment of the event lets one comparison check both how
        // often OnChange came and what it reported.
        Combo->OnChange = TNotifyEvent([this](TObject* s) {
            EXPECT_EQ(s, Combo);
            Changes.push_back(Combo->ItemIndex());
        });
    }

    // The position is the caller's, but size, style and item height are fixed, because row
    // positions all through these tests are computed from 13-pixel items and a 19-pixel box.
    // Changing them here breaks that arithmetic.
    TComboBox* Make(int left, int top, const std::vector<std::string>& items) {
        auto* c = new TComboBox(Form);
        c->SetParent(Form);
        c->SetBounds(left, top, 105, 19);
        c->SetStyle(csOwnerDrawFixed);
        c->SetItemHeight(13);
        for (const auto& s : items) c->Items()->Add(s);
        return c;
    }

    // Aims at the middle of the 19-pixel height, well left of the 16-pixel drop button. This opens
    // a box that cannot be edited; in an editable one the same spot is the text field and opens
    // nothing.
    void ClickBox(TComboBox* c) { Click(c->Left() + 30, c->Top() + 9); }
    // Centre of item row `row` of the open list, in form coordinates.
    TPoint Row(int row) const {
        // Skips the one-pixel border and the rows above, then goes 6 pixels into the row. With the
        // box at top 30 the list starts at 49, so row 1 gives y = 49 + 1 + 13 + 6 = 69. The row is
        // not checked against the number shown.
        const TRect r = Combo->DropDownRect();
        return Point(r.Left + 20, r.Top + 1 + row * 13 + 6);
    }

    // Pixel at a point of the form's client coordinates, read from the open
    // list's popup window where it lies there, else from the form.
    TColor ListPixel(TComboBox* c, int x, int y) {
        // Pending messages are handled first, so that the pixel read shows the latest state and
        // not the one before the last input.
        App->ProcessMessages();
        // The popup window outlives the closing of the list and is merely hidden, so a pointer
        // alone does not mean that the list is open. Its pixels count from its own corner, hence
        // the subtraction of the list's origin.
        if (TPopupWindow* w = c->DropDownWindow(); w && w->Visible()) {
            const TRect r = c->DropDownRect();
            return Backend->PixelAt(w->Window(), x - r.Left, y - r.Top);
        }
        // Without a visible popup, whatever is drawn at this point belongs to the form's own
        // window, and the coordinates need no shift.
        return Pixel(x, y);
    }

    // Tests that delete the box set this to null themselves.
    TComboBox* Combo = nullptr;
    // One entry for each OnChange of Combo, in order. Boxes made by a test keep their own list.
    std::vector<int> Changes;
};

TEST_F(ComboBoxTest, Defaults) {
    // Made directly and not through Make, which would replace some of the values under test.
    auto* c = new TComboBox(Form);
    EXPECT_STREQ(c->ClassName(), "TComboBox");
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(c->DropDownCount(), 8);
    EXPECT_TRUE(c->TabStop());
    EXPECT_EQ(c->Color(), clWindow);
    EXPECT_FALSE(c->DroppedDown());
}

TEST_F(ComboBoxTest, ItemIndexFromCodeRaisesNoChange) {
    ShowForm();
    // Setting the index from code is silent; just a user's choice raises OnChange. Index -1 means
    // no selection and leaves the text empty.
    Combo->SetItemIndex(1);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Combo->Text(), "TRUE");
    Combo->SetItemIndex(0);
    Combo->SetItemIndex(-1);
    EXPECT_EQ(Combo->Text(), "");
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ComboBoxTest, OutOfRangeIndexSelectsNothing) {
    Combo->SetItemIndex(1);
    // With two items, 2 is the first index past the end, and -2 lies below the value that means
    // none.
    for (int bad : {2, 99, -2}) {
        Combo->SetItemIndex(bad);
        EXPECT_EQ(Combo->ItemIndex(), -1) << bad;
        // Selecting a valid item again makes sure that the next -1 comes from the next bad index
        // and is not left over from this one.
        Combo->SetItemIndex(1);
    }
    // Removing the selected item drops the selection.
    Combo->Items()->Delete(1);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    // The list itself is strict where the box is lenient: a bad index throws here, while
    // SetItemIndex turns it into -1.
    EXPECT_THROW(Combo->Items()->Strings(5), EStringListError);
    EXPECT_THROW(Combo->Items()->Delete(-1), EStringListError);
}

TEST_F(ComboBoxTest, ClickOpensTheListBelowTheBox) {
    ShowForm();
    ClickBox(Combo);
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(Combo->Focused());
    // Two rows of 13 and a one-pixel border, as wide as the box.
    EXPECT_EQ(Combo->DropDownRect(), Bounds(40, 30 + 19, 105, 2 * 13 + 2));
}

TEST_F(ComboBoxTest, InFormListOpensUpwardWhenTheFormHasNoRoomBelow) {
    Backend->SetSupportsPopups(false);
    // The box spans 271 to 290 in a form 300 high, which leaves 10 pixels below it for a list of
    // 106. The list therefore ends at the box's top and starts at 271 - 106 = 165.
    auto* low = Make(40, 300 - 19 - 10, kSides);
    ShowForm();
    ClickBox(low);
    ASSERT_TRUE(low->DroppedDown());
    // Nine items show in DropDownCount rows.
    EXPECT_EQ(low->DropDownRect(), Bounds(40, low->Top() - (8 * 13 + 2), 105, 8 * 13 + 2));
}

TEST_F(ComboBoxTest, ClickOnItemSelectsItRaisesChangeOnceAndCloses) {
    auto* sides = Make(200, 20, kSides);
    std::vector<int> changes;
    sides->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(sides->ItemIndex()); });
    ShowForm();
    // The first and the last pixel row of each visible item.
    for (int n = 0; n < 8; ++n)
        for (int dy : {0, 12}) {
            SCOPED_TRACE(std::to_string(n) + "+" + std::to_string(dy));
            // The starting selection must differ from the item about to be clicked, or no change
            // would be raised. Items 0 and 1 are both near the top, so the list opens unscrolled
            // and row n is item n.
            sides->SetItemIndex(n == 0 ? 1 : 0);
            // Cleared after the index is set, so what follows counts the click alone.
            changes.clear();
            ClickBox(sides);
            ASSERT_TRUE(sides->DroppedDown());
            const TRect r = sides->DropDownRect();
            // For n = 2 and dy = 12 this is 39 pixels below the list's top, the last line of row
            // 2; row 3 starts at 40.
            Click(r.Left + 20, r.Top + 1 + n * 13 + dy);
            EXPECT_FALSE(sides->DroppedDown());
            EXPECT_EQ(sides->ItemIndex(), n);
            EXPECT_EQ(changes, std::vector<int>{n});
        }
}

TEST_F(ComboBoxTest, HoverHighlightsOneRowOfThirteenPixels) {
    auto* sides = Make(200, 20, kSides);
    ShowForm();
    ClickBox(sides);
    const TRect r = sides->DropDownRect();
    MoveTo(r.Left + 20, r.Top + 1 + 2 * 13 + 5);
    EXPECT_EQ(sides->HotIndex(), 2);
    // Right of the text, left of the scroll bar.
    const int x = r.Right - 1 - 16 - 3;
    // The colours are symbolic system colours, while pixels hold resolved values, so both must be
    // resolved before they are compared.
    const TColor hi = ColorToRGB(clHighlight), win = ColorToRGB(clWindow);
    EXPECT_EQ(ListPixel(sides, x, r.Top + 1 + 2 * 13 - 1), win);
    EXPECT_EQ(ListPixel(sides, x, r.Top + 1 + 2 * 13), hi);
    EXPECT_EQ(ListPixel(sides, x, r.Top + 1 + 3 * 13 - 1), hi);
    EXPECT_EQ(ListPixel(sides, x, r.Top + 1 + 3 * 13), win);
    EXPECT_EQ(ListPixel(sides, r.Left, r.Top), ColorToRGB(clWindowText));  // the list's border
    MoveTo(r.Left + 20, r.Top + 1 + 5 * 13 + 5);
    EXPECT_EQ(sides->HotIndex(), 5);
    // The old row must be painted plain again when the highlight moves on.
    EXPECT_EQ(ListPixel(sides, x, r.Top + 1 + 2 * 13 + 6), win);
}

TEST_F(ComboBoxTest, ChoosingTheSelectedItemRaisesNoChange) {
    ShowForm();
    Combo->SetItemIndex(1);
    ClickBox(Combo);
    EXPECT_EQ(Combo->HotIndex(), 1);  // opens on the current choice
    const TPoint p = Row(1);
    Click(p.x, p.y);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ComboBoxTest, EscapeClosesWithoutAChoice) {
    ShowForm();
    ClickBox(Combo);
    const TPoint p = Row(1);
    // A row is highlighted before Escape, so the test shows that a highlight is dropped and not
    // taken as the choice.
    MoveTo(p.x, p.y);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ComboBoxTest, ClickElsewhereClosesAndReachesNothingBelow) {
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetBounds(200, 200, 75, 25);
    int clicks = 0;
    button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    ShowForm();
    ClickBox(Combo);
    // The point lies on the button, yet the click that shuts the list is used up by doing so: the
    // button neither fires nor takes the focus.
    Click(210, 210);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Combo->Focused());
    EXPECT_TRUE(Changes.empty());
    // The next click is an ordinary one again.
    Click(210, 210);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->Focused());
}

TEST_F(ComboBoxTest, ClickOnTheBoxItselfCloses) {
    ShowForm();
    ClickBox(Combo);
    ASSERT_TRUE(Combo->DroppedDown());
    // The press that shuts the list must not open it again at once. The third click then shows
    // that the box has gone back to its ordinary closed state.
    ClickBox(Combo);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_TRUE(Changes.empty());
    ClickBox(Combo);
    EXPECT_TRUE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, PressOnBoxDragAndReleaseOnItemChooses) {
    ShowForm();
    MoveTo(Combo->Left() + 30, Combo->Top() + 9);
    Press();
    // The list is open as soon as the button goes down, so one press, drag and release can pick an
    // item without a second click.
    const TPoint p = Row(1);
    MoveTo(p.x, p.y);
    Release();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Changes, std::vector<int>{1});
}

TEST_F(ComboBoxTest, ArrowKeysChangeTheSelectionWhenClosed) {
    struct Case {
        int From;
        uint16_t Key;
        int To;
    };
    auto* sides = Make(200, 20, kSides);
    std::vector<int> changes;
    sides->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(sides->ItemIndex()); });
    // Steps stop at both ends and do not wrap. From no selection either arrow picks item 0, and
    // Left and Right act as Up and Down. A page is 7 items, one less than the rows shown: 0 goes
    // to 7, and 8 goes to 1.
    const Case cases[] = {
        {-1, VK_DOWN, 0}, {0, VK_DOWN, 1},  {8, VK_DOWN, 8},  {3, VK_UP, 2},   {0, VK_UP, 0},     {-1, VK_UP, 0},
        {3, VK_RIGHT, 4}, {3, VK_LEFT, 2},  {5, VK_HOME, 0},  {2, VK_END, 8},  {0, VK_NEXT, 7},   {8, VK_PRIOR, 1},
        {0, VK_HOME, 0},  {8, VK_END, 8},
    };
    ShowForm();
    sides->SetFocus();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.From) + " key " + std::to_string(k.Key));
        sides->SetItemIndex(k.From);
        changes.clear();
        Key(k.Key);
        EXPECT_FALSE(sides->DroppedDown());
        EXPECT_EQ(sides->ItemIndex(), k.To);
        // A key that leaves the index where it was, such as Down on item 8, must raise nothing.
        EXPECT_EQ(changes, k.To == k.From ? std::vector<int>{} : std::vector<int>{k.To});
    }
}

TEST_F(ComboBoxTest, KeyboardOpensMovesTheHighlightAndChooses) {
    ShowForm();
    Combo->SetFocus();
    Combo->SetItemIndex(0);
    // F4 and Alt+Down are two ways to the same open list. Each pass ends with Escape and item 0
    // still selected, so the second starts just as the first did.
    for (auto [key, shift] : {std::pair<uint16_t, TShiftState>{VK_F4, 0}, {VK_DOWN, ssAlt}}) {
        SCOPED_TRACE(key);
        Key(key, shift);
        ASSERT_TRUE(Combo->DroppedDown());
        Key(VK_DOWN);
        EXPECT_EQ(Combo->HotIndex(), 1);
        EXPECT_EQ(Combo->ItemIndex(), 0);  // only a highlight so far
        Key(VK_ESCAPE);
        EXPECT_FALSE(Combo->DroppedDown());
        EXPECT_EQ(Combo->ItemIndex(), 0);
    }
    EXPECT_TRUE(Changes.empty());
    // The same moves ended by Return instead of Escape turn the highlight into a choice, with a
    // single OnChange.
    Key(VK_F4);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Changes, std::vector<int>{1});
}

TEST_F(ComboBoxTest, TabClosesTheListAndMovesOn) {
    auto* next = Make(40, 100, {"A"});
    ShowForm();
    ClickBox(Combo);
    // One Tab does both jobs: it shuts the list without choosing and moves the focus to the next
    // box. It is not used up by the closing, as an outside click is.
    Key(VK_TAB);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_TRUE(next->Focused());
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ComboBoxTest, LongListScrollsToItsLastItem) {
    auto* sides = Make(200, 20, kSides);
    ShowForm();
    ClickBox(sides);
    const TRect r = sides->DropDownRect();
    ASSERT_EQ(r.Height(), 8 * 13 + 2);
    EXPECT_EQ(sides->TopIndex(), 0);
    // The scroll bar's lower arrow button sits in the bottom right corner.
    Click(r.Right - 8, r.Bottom - 5);
    EXPECT_TRUE(sides->DroppedDown());
    EXPECT_EQ(sides->TopIndex(), 1);
    // Scrolled down by one, row 7 shows item 7 + 1 = 8, the last.
    Click(r.Left + 20, r.Top + 1 + 7 * 13 + 6);
    EXPECT_EQ(sides->ItemIndex(), 8);
    EXPECT_EQ(sides->Text(), "BOTTOM-RIGHT");
    // The keyboard scrolls too: opening on the last item shows it.
    ClickBox(sides);
    EXPECT_EQ(sides->TopIndex(), 1);
    // In an open list Home and End move the highlight, and the list scrolls just far enough to
    // show it.
    Key(VK_HOME);
    EXPECT_EQ(sides->TopIndex(), 0);
    Key(VK_END);
    EXPECT_EQ(sides->TopIndex(), 1);
    EXPECT_EQ(sides->HotIndex(), 8);
}

TEST_F(ComboBoxTest, ThumbDragScrolls) {
    auto* sides = Make(200, 20, kSides);
    ShowForm();
    ClickBox(sides);
    const TRect r = sides->DropDownRect();
    // The thumb starts just under the upper arrow button.
    MoveTo(r.Right - 8, r.Top + 1 + 16 + 3);
    Press();
    // Dragging to the very bottom stops at the one spare row, and dragging back to the top returns
    // to 0.
    MoveTo(r.Right - 8, r.Bottom - 1);
    EXPECT_EQ(sides->TopIndex(), 1);
    MoveTo(r.Right - 8, r.Top);
    EXPECT_EQ(sides->TopIndex(), 0);
    Release();
    // Letting go after a thumb drag neither chooses an item nor shuts the list, unlike a release
    // that ends a drag onto a row.
    EXPECT_TRUE(sides->DroppedDown());
    EXPECT_EQ(sides->ItemIndex(), -1);
}

TEST_F(ComboBoxTest, InFormListCoversLaterControlsAndTheyShowAgainWhenItCloses) {
    Backend->SetSupportsPopups(false);
    // The panel is added after the box and overlaps the list's area, so an in-form list has to be
    // drawn above controls that come later.
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(30, 45, 150, 60);
    panel->SetColor(clLime);
    ShowForm();
    ClickBox(Combo);
    ASSERT_TRUE(Combo->DroppedDown());
    const TRect r = Combo->DropDownRect();
    // This is (140, 72), inside both the list and the panel. It must show the list while that is
    // open and the panel's colour once it has shut.
    const int x = r.Right - 5, y = r.Bottom - 5;
    EXPECT_EQ(Pixel(x, y), ColorToRGB(clWindow));
    Key(VK_ESCAPE);
    EXPECT_EQ(Pixel(x, y), ColorToRGB(clLime));
}

TEST_F(ComboBoxTest, ClosedLookSunkenFieldButtonAndFocusHighlight) {
    auto* other = Make(40, 100, {"A"});
    // First in the tab order, the other box takes the focus when the form is shown, so Combo is
    // seen unfocused to begin with.
    other->SetTabOrder(0);
    Combo->SetItemIndex(0);
    ShowForm();
    ASSERT_TRUE(other->Focused());
    auto at = [&](int x, int y) { return Pixel(Combo->Left() + x, Combo->Top() + y); };
    const int w = Combo->Width(), h = Combo->Height();
    EXPECT_EQ(at(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(w - 1, h - 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(1, 1), ColorToRGB(cl3DDkShadow));
    // The drop button's face, and the field right of the text.
    EXPECT_EQ(at(w - 2 - 16 + 3, 4), ColorToRGB(clBtnFace));
    // Works out at 105 - 2 - 16 - 4 = 83: past the frame and the drop button, then four pixels
    // into the field, where the short text does not reach.
    const int fx = w - 2 - 16 - 4;
    EXPECT_EQ(at(fx, h / 2), ColorToRGB(clWindow));
    Combo->SetFocus();
    EXPECT_EQ(at(fx, h / 2), ColorToRGB(clHighlight));
}

TEST_F(ComboBoxTest, ChangeHandlerMaySetTheIndexAgain) {
    // As the demo's handlers do: read the choice, then set it from code.
    Combo->OnChange = TNotifyEvent([this](TObject*) {
        Changes.push_back(Combo->ItemIndex());
        // This raises no OnChange, so the handler does not call itself. The value set here must
        // also last: the box may not write the clicked item back after the handler returns.
        Combo->SetItemIndex(0);
    });
    ShowForm();
    ClickBox(Combo);
    const TPoint p = Row(1);
    Click(p.x, p.y);
    EXPECT_EQ(Changes, std::vector<int>{1});
    EXPECT_EQ(Combo->ItemIndex(), 0);
}

TEST_F(ComboBoxTest, ChangeHandlerMayFreeTheBox) {
    Combo->OnChange = TNotifyEvent([this](TObject*) {
        delete Combo;
        Combo = nullptr;
    });
    ShowForm();
    ClickBox(Combo);
    const TPoint p = Row(1);
    Click(p.x, p.y);
    // Null here proves that the click reached the handler.
    EXPECT_EQ(Combo, nullptr);
    // A freed box left as the capture control would be sent the next mouse input.
    EXPECT_EQ(Form->CaptureControl(), nullptr);
}

TEST_F(ComboBoxTest, FreeingTheBoxWhileOpenReleasesTheInput) {
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetBounds(200, 200, 75, 25);
    int clicks = 0;
    button->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    ShowForm();
    ClickBox(Combo);
    ASSERT_TRUE(Combo->DroppedDown());
    delete Combo;
    Combo = nullptr;
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    // An open list would have used up this first click. That it counts shows that the mouse was
    // released along with the box.
    Click(210, 210);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ComboBoxTest, OnlyOneListIsOpenAtATime) {
    auto* second = Make(40, 150, kSides);
    ShowForm();
    ClickBox(Combo);
    // Opening from code follows the same rule as a click: the list already open shuts first.
    second->SetDroppedDown(true);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_TRUE(second->DroppedDown());
    // A disabled box cannot keep its list open, nor go on holding the mouse.
    second->SetEnabled(false);
    EXPECT_FALSE(second->DroppedDown());
    EXPECT_EQ(Form->CaptureControl(), nullptr);
}

TEST_F(ComboBoxTest, FormFreedWhileTheListIsOpen) {
    ShowForm();
    ClickBox(Combo);
    ASSERT_TRUE(Combo->DroppedDown());
    // The form goes while the list is open and the mouse is held, so both must be cleaned up on
    // the way.
    delete Form;
    Form = nullptr;
    // Nothing holds the pointer for a form that is gone, and input finds nothing.
    EXPECT_FALSE(Backend->Captured());
    // The input is sent straight to the backend, and handling the messages afterwards must not
    // reach a control that no longer exists.
    Backend->PressKey(VK_ESCAPE);
    Backend->PressMouse();
    Backend->ReleaseMouse();
    App->ProcessMessages();
    EXPECT_TRUE(App->Forms().empty());
}

}  // namespace

TEST_F(ComboBoxTest, TypeAheadFindsUtf8ItemsIgnoringCase) {
    // By index the items are Émile, apple, Äpfel, banana, 日本, Bär and bar. Accented and plain
    // spellings stand side by side to show that case is ignored but accents are not.
    auto* box = Make(200, 20, {"\u00C9mile", "apple", "\u00C4pfel", "banana", "\u65E5\u672C", "B\u00E4r", "bar"});
    std::vector<int> changes;
    box->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(box->ItemIndex()); });
    ShowForm();
    box->SetFocus();
    // Keys go through the backend; other text through TypeAhead, as a text
    // input would deliver it. Each step: what is typed, then the item chosen.
    struct Step {
        uint16_t Key;      // 0: type Text instead
        const char* Text;
        uint64_t Pause;    // virtual milliseconds before the step
        int Selected;
    };
    // A pause of 100 ms continues the running search, while 1500 ms starts a new one. Repeating
    // one letter walks through the items that begin with it; adding a different letter narrows the
    // match and may stay on the same item.
    const Step steps[] = {
        {'B', nullptr, 0, 3},            // first item starting with b or B
        {'B', nullptr, 100, 5},          // the same letter again steps on: "Bär"
        {'B', nullptr, 100, 6},          // ... and "bar"
        {'B', nullptr, 100, 3},          // ... and round to "banana"
        {0, "\u00E4", 100, 5},           // "bä": refined to "Bär", ä matching Ä's fold
        {'A', nullptr, 1500, 1},         // after a pause a new search: "apple", not "Äpfel"
        {0, "\u00E4", 1500, 2},          // "Äpfel" by its own letter, lower case
        {0, "\u00E9M", 1500, 0},         // "Émile" by "ém"
        {0, "\u65E5", 1500, 4},          // a CJK item by its first character
        {0, "x", 1500, 4},               // nothing starts with x: the selection stays
    };
    int expectedChanges = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Text ? s.Text : std::string(1, static_cast<char>(s.Key)));
        const int before = box->ItemIndex();
        Advance(s.Pause);
        // B is typed with Shift and A without, so both letter cases are matched against items,
        // whatever case these are written in.
        if (s.Key)
            Key(s.Key, s.Key == 'B' ? ssShift : 0);
        else
            box->TypeAhead(s.Text);
        EXPECT_EQ(box->ItemIndex(), s.Selected);
        // Adds one just when the selection moves. The last step matches nothing and stays on item
        // 4, so it adds none.
        expectedChanges += before != s.Selected;
        EXPECT_EQ(static_cast<int>(changes.size()), expectedChanges);
    }
    // With the list open, typing moves the highlight only.
    Advance(1500);
    Key(VK_F4);
    ASSERT_TRUE(box->DroppedDown());
    Key('A');
    // Typing now moves the highlight to apple while item 4 stays selected, until Return makes the
    // choice.
    EXPECT_EQ(box->HotIndex(), 1);
    EXPECT_EQ(box->ItemIndex(), 4);
    Key(VK_RETURN);
    EXPECT_EQ(box->ItemIndex(), 1);
}

namespace {

// A box whose bottom edge is 10 pixels above the form's: its list of nine
// items in eight rows (106 pixels) cannot fit below it inside the form.
class PopupListTest : public ComboBoxTest {
protected:
    void SetUp() override {
        ComboBoxTest::SetUp();
        // The box's top is at 271 and its bottom at 290 in the form.
        Low = Make(40, 300 - 19 - 10, kSides);
    }
    // The open list's window, as the backend holds it.
    const HeadlessBackend::Window* ListWindow() const {
        const TPopupWindow* w = Low->DropDownWindow();
        // Null until a popup has been made. After the list shuts, the window is still found, with
        // its Visible flag off.
        return w ? Backend->FindWindow(w->Window()) : nullptr;
    }
    TComboBox* Low = nullptr;
};

TEST_F(PopupListTest, PlacedByTheScreenEdgesNotTheForms) {
    // The box's client area lies at screen (140, 321) to (245, 340).
    struct Case {
        const char* Name;
        TRect WorkArea;
        TRect Expected;  // the list's window on the screen
    } const cases[] = {
        {"room below the box, past the form's bottom edge", Rect(0, 0, 1920, 1080), Bounds(140, 340, 105, 106)},
        {"no room below: above", Rect(0, 0, 1920, 400), Bounds(140, 321 - 106, 105, 106)},
        {"right edge: moved left", Rect(0, 0, 200, 1080), Bounds(200 - 105, 340, 105, 106)},
        {"left edge: moved right", Rect(150, 0, 1920, 1080), Bounds(150, 340, 105, 106)},
        {"room on neither side: the roomier, shortened to whole rows", Rect(0, 250, 1920, 400),
         Bounds(140, 321 - (5 * 13 + 2), 105, 5 * 13 + 2)},
    };
    ShowForm();
    // In the last case there are 321 - 250 = 71 pixels above the box and 400 - 340 = 60 below, so
    // neither side holds 106. Above is roomier: less the two border lines, 69 pixels hold five
    // whole rows, which makes a list 67 high.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before each opening, since the place is worked out anew every time the list opens.
        Backend->SetWorkArea(c.WorkArea);
        ClickBox(Low);
        ASSERT_TRUE(Low->DroppedDown());
        const HeadlessBackend::Window* w = ListWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Visible);
        EXPECT_TRUE(w->Params.Popup);
        EXPECT_EQ(Bounds(w->Params.Left, w->Params.Top, w->Params.ClientWidth, w->Params.ClientHeight), c.Expected);
        // In the form's coordinates, as the accessibility tree reads it.
        TRect inForm = c.Expected;
        // The form's client area starts at (100, 50) on the screen, so the box at screen (140,
        // 321) is at (40, 271) in the form.
        OffsetRect(inForm, -100, -50);
        EXPECT_EQ(Low->DropDownRect(), inForm);
        Key(VK_ESCAPE);
        EXPECT_FALSE(Low->DroppedDown());
        EXPECT_FALSE(ListWindow()->Visible);
    }
}

TEST_F(PopupListTest, RowsPastTheFormsEdgeHighlightScrollAndChoose) {
    std::vector<int> changes;
    Low->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(Low->ItemIndex()); });
    ShowForm();
    ClickBox(Low);
    const TRect r = Low->DropDownRect();
    ASSERT_GT(r.Bottom, Form->ClientHeight());
    // Row 6 lies wholly below the form's client area.
    const int y6 = r.Top + 1 + 6 * 13;
    // The list starts at 290, so row 6 starts at 290 + 1 + 78 = 369, beyond the form's height of
    // 300. These two checks keep the test from passing with a list that fits inside.
    ASSERT_GE(y6, Form->ClientHeight());
    MoveTo(r.Left + 20, y6 + 6);
    EXPECT_EQ(Low->HotIndex(), 6);
    const int x = r.Right - 1 - 16 - 3;
    EXPECT_EQ(ListPixel(Low, x, y6), ColorToRGB(clHighlight));
    EXPECT_EQ(ListPixel(Low, x, y6 - 1), ColorToRGB(clWindow));
    // A notch towards the user scrolls the nine items by their one spare row.
    Backend->TurnWheel(-WHEEL_DELTA);
    App->ProcessMessages();
    EXPECT_EQ(Low->TopIndex(), 1);
    EXPECT_TRUE(Low->DroppedDown());
    // The same point that was item 6 is now item 7, because the wheel scrolled by one.
    Click(r.Left + 20, y6 + 6);
    EXPECT_FALSE(Low->DroppedDown());
    EXPECT_EQ(changes, std::vector<int>{7});
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    EXPECT_TRUE(Low->Focused());
}

TEST_F(PopupListTest, ShutsWhenTheUserTurnsElsewhere) {
    auto* other = new TForm(App.get());
    // Placed well to the right, so that it does not lie under the open list.
    other->SetBounds(600, 100, 200, 150);
    other->ShowForm();
    ShowForm();
    struct Case {
        const char* Name;
        std::function<void()> Act;
    } const cases[] = {
        {"Escape", [&] { Key(VK_ESCAPE); }},
        {"a click on the form outside the list", [&] { Click(300, 20); }},
        {"a click in another window of the program",
         [&] {
             // Click takes coordinates of the main form, so a click on another window is made
             // through the backend in screen coordinates.
             Backend->MoveMouse(other->ScreenOrigin().x + 20, other->ScreenOrigin().y + 20);
             Backend->PressMouse();
             Backend->ReleaseMouse();
             App->ProcessMessages();
         }},
        {"the keyboard gone to another program", [&] {
             Backend->LoseFocus(Form->Window());
             App->ProcessMessages();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClickBox(Low);
        ASSERT_TRUE(Low->DroppedDown());
        c.Act();
        EXPECT_FALSE(Low->DroppedDown());
        EXPECT_EQ(Low->ItemIndex(), -1);
        // Shutting hides the popup window and keeps it, so it can still be looked up here.
        EXPECT_FALSE(Backend->FindWindow(Low->DropDownWindow()->Window())->Visible);
    }
}

// The same input reaches the list whether it is a popup or lies inside the
// form.
class ListPlaceTest : public ComboBoxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ListPlaceTest, MouseWheelAndKeysWork) {
    Backend->SetSupportsPopups(GetParam());
    auto* sides = Make(200, 20, kSides);
    std::vector<int> changes;
    sides->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(sides->ItemIndex()); });
    ShowForm();
    ClickBox(sides);
    ASSERT_TRUE(sides->DroppedDown());
    // The window pointer tells the two modes apart: an in-form list has none.
    EXPECT_EQ(sides->DropDownWindow() != nullptr, GetParam());
    const TRect r = sides->DropDownRect();
    MoveTo(r.Left + 20, r.Top + 1 + 3 * 13 + 6);
    EXPECT_EQ(sides->HotIndex(), 3);
    Backend->TurnWheel(-WHEEL_DELTA);
    App->ProcessMessages();
    EXPECT_EQ(sides->TopIndex(), 1);
    Key(VK_DOWN);
    // The wheel scrolled the list but left the highlight on item 3, although the pointer now lies
    // over item 4. Down therefore goes to 4 and not to 5.
    EXPECT_EQ(sides->HotIndex(), 4);
    Key(VK_RETURN);
    EXPECT_FALSE(sides->DroppedDown());
    EXPECT_EQ(changes, std::vector<int>{4});
    Key(VK_DOWN, ssAlt);
    EXPECT_TRUE(sides->DroppedDown());
    Key(VK_UP, ssAlt);
    EXPECT_FALSE(sides->DroppedDown());
    ClickBox(sides);
    // The rectangle from the first opening still holds, since the box has not moved.
    Click(r.Left + 20, r.Top + 1 + 0 * 13 + 6);
    // Reopened on item 4, the list shows its first rows again.
    EXPECT_EQ(changes, (std::vector<int>{4, 0}));
}

// Bool runs the test twice, with false for the list inside the form and true for the popup.
INSTANTIATE_TEST_SUITE_P(PopupOrInForm, ListPlaceTest, ::testing::Bool());

// --- The editable box (csDropDown) -------------------------------------------

class EditableComboTest : public ComboBoxTest {
protected:
    void SetUp() override {
        ComboBoxTest::SetUp();
        // Banana and Bandana share their first three letters, and their order matters: completion
        // takes the first match, so Bandana is offered from the fourth letter on.
        Box = Make(40, 80, {"Apple", "Banana", "Cherry", "Bandana"});
        Box->SetStyle(csDropDown);
        Box->SetName("Box");
        Box->OnChange = TNotifyEvent([this](TObject* s) {
            EXPECT_EQ(s, Box);
            // Typed text may match no item, so the text is recorded here and not the index.
            Texts.push_back(Box->Text());
        });
        ShowForm();
    }
    // Delivers characters as text input, which is a different route from the key presses that Key
    // sends.
    void Type(std::string_view text) {
        Backend->TypeText(text);
        App->ProcessMessages();
    }
    void Focus() {
        Box->SetFocus();
        App->ProcessMessages();
    }

    TComboBox* Box = nullptr;
    std::vector<std::string> Texts;  // the text at each OnChange
};

// Typing completes from the list: the rest of the first item that starts
// with what was typed follows, selected, and the index follows the text.
TEST_F(EditableComboTest, TypingCompletesFromTheList) {
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, uint16_t>> Input;  // text typed, or a key
        std::string Text;
        std::string Selected;
        int ItemIndex;
    };
    // Typed letters keep their case and the item supplies the rest. For "band", b gives "banana";
    // a and n replace the selected rest and still match it; d fits only Bandana, leaving "bandana"
    // with "ana" selected. Deleting never completes, so "ba" is left with index -1, as it equals
    // no item.
    const Case cases[] = {
        {"OneLetter", {{"b", 0}}, "banana", "anana", 1},
        {"TwoLetters", {{"ba", 0}}, "banana", "nana", 1},
        {"TypingOnReplacesTheCompletion", {{"band", 0}}, "bandana", "ana", 3},
        {"WholeItemInAnotherCase", {{"CHERRY", 0}}, "CHERRY", "", 2},
        {"NoItemStartsWithIt", {{"kiwi", 0}}, "kiwi", "", -1},
        {"BackspaceTakesTheCompletionOnly", {{"ba", 0}, {"", VK_BACK}}, "ba", "", -1},
        {"AndDoesNotCompleteAgain", {{"ba", 0}, {"", VK_BACK}, {"", VK_BACK}}, "b", "", -1},
        {"InTheMiddleNothingCompletes", {{"ap", 0}, {"", VK_DELETE}, {"", VK_LEFT}, {"x", 0}}, "axp", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty field and no selection, whatever the last one left
        // behind.
        Box->SetText("");
        Focus();
        Texts.clear();
        for (const auto& [text, key] : c.Input) {
            // A key code other than 0 is pressed as a key and its text is ignored.
            if (key)
                Key(key);
            else
                Type(text);
        }
        EXPECT_EQ(Box->Text(), c.Text);
        EXPECT_EQ(Box->SelText(), c.Selected);
        EXPECT_EQ(Box->ItemIndex(), c.ItemIndex);
        ASSERT_FALSE(Texts.empty()) << "the user's typing raises OnChange";
        EXPECT_EQ(Texts.back(), c.Text) << "OnChange sees the completed text";
    }
    EXPECT_FALSE(Box->DroppedDown()) << "typing does not open the list";
}

TEST_F(EditableComboTest, ChoosingFromTheListPutsTheItemInTheFieldSelected) {
    Focus();
    // Text that matches nothing leaves index -1, so the list opens without a highlight. The first
    // Down goes to item 0 and the second to item 1, Banana.
    Type("kiwi");
    Texts.clear();
    Key(VK_DOWN, ssAlt);
    ASSERT_TRUE(Box->DroppedDown());
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_EQ(Box->ItemIndex(), 1);
    EXPECT_EQ(Box->Text(), "Banana");
    EXPECT_EQ(Box->SelText(), "Banana");
    EXPECT_EQ(Texts, std::vector<std::string>{"Banana"});
    // F4 opens it too, and a click on an item chooses with the mouse.
    Key(VK_F4);
    ASSERT_TRUE(Box->DroppedDown());
    const TRect r = Box->DropDownRect();
    Click(r.Left + 20, r.Top + 1 + 2 * 13 + 6);
    EXPECT_EQ(Box->Text(), "Cherry");
    EXPECT_EQ(Texts.back(), "Cherry");
    // Closed, Up and Down step through the items.
    Key(VK_UP);
    EXPECT_EQ(Box->Text(), "Banana");
    EXPECT_EQ(Box->ItemIndex(), 1);
    EXPECT_EQ(Texts.back(), "Banana");
}

TEST_F(EditableComboTest, TheFieldIsAnEditAndOnlyTheButtonOpens) {
    Box->SetText("Apple");
    // A click in the field places the caret there.
    const int fieldLeft = Box->Left() + 2 + 1;
    // Just inside the field's left edge, so the caret lands before the first letter.
    Click(fieldLeft + 1, Box->Top() + 9);
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_TRUE(Box->Focused());
    EXPECT_EQ(Box->SelStart(), 0);
    EXPECT_EQ(Box->SelLength(), 0);
    // The box itself counts as the caret's owner, while text input is tied to the window of the
    // form it sits on.
    EXPECT_EQ(CaretState().Owner, Box);
    EXPECT_EQ(Backend->TextInputWindow(), Form->Window());
    // A double click selects the word.
    Press();
    // This press comes straight after the click at the same spot, with no virtual time between
    // them, so the two make a double click.
    Release();
    EXPECT_EQ(Box->SelText(), "Apple");
    // Lets the double-click time run out, so that the click on the drop button counts as a new
    // one.
    Advance(1000);
    Click(Box->Left() + Box->Width() - 8, Box->Top() + 9);
    EXPECT_TRUE(Box->DroppedDown());
    Key(VK_ESCAPE);
    EXPECT_EQ(Box->Text(), "Apple");
}

TEST_F(EditableComboTest, TheProgramSetsTextAndIndexWithoutOnChange) {
    Box->SetItemIndex(2);
    EXPECT_EQ(Box->Text(), "Cherry");
    Box->SetText("banana");
    EXPECT_EQ(Box->ItemIndex(), 1) << "the text equals an item, ignoring case";
    EXPECT_EQ(Box->Text(), "banana");
    Box->SetText("Grape");
    EXPECT_EQ(Box->ItemIndex(), -1);
    // The index is already -1, yet the call still has work to do: it clears the text "Grape".
    Box->SetItemIndex(-1);
    EXPECT_EQ(Box->Text(), "");
    EXPECT_TRUE(Texts.empty());
    // A list that changes under the text follows it.
    Box->SetText("Grape");
    Box->Items()->Add("grape");
    EXPECT_EQ(Box->ItemIndex(), 4);
    // Another style keeps the selection and shows it.
    Box->SetStyle(csDropDownList);
    // A box that cannot be edited shows the item as the list spells it, so the typed "Grape"
    // becomes "grape", and it stays so when the style is changed back.
    EXPECT_EQ(Box->Text(), "grape");
    EXPECT_FALSE(Box->AccessibleHasText());
    Box->SetStyle(csDropDown);
    EXPECT_EQ(Box->Text(), "grape");
    EXPECT_TRUE(Texts.empty());
}

TEST_F(EditableComboTest, TheBoxIsOneTabStopAndKeepsTheFocusAndTheCaret) {
    auto* after = new TButton(Form);
    after->SetParent(Form);
    after->SetBounds(200, 80, 75, 25);
    Focus();
    // The form sees the box as the active control and not the field inside it.
    EXPECT_EQ(Form->ActiveControl(), Box);
    EXPECT_EQ(CaretState().Owner, Box);
    Key(VK_TAB);
    EXPECT_EQ(Form->ActiveControl(), after);
    // Leaving the box ends text input and gives up the caret; Shift+Tab back brings the input
    // back.
    EXPECT_EQ(Backend->TextInputWindow(), kNoWindow);
    EXPECT_EQ(CaretState().Owner, nullptr);
    Key(VK_TAB, ssShift);
    EXPECT_EQ(Form->ActiveControl(), Box);
    EXPECT_EQ(Backend->TextInputWindow(), Form->Window());
    // A list that cannot be edited takes no text.
    Combo->SetFocus();
    App->ProcessMessages();
    EXPECT_EQ(Backend->TextInputWindow(), kNoWindow);
}

TEST_F(EditableComboTest, AssistiveTechnologyReadsTheFieldThroughTheBox) {
    Box->SetText("Cherry");
    Focus();
    EXPECT_EQ(Box->AccessibleRole(), TAccRole::ComboBox);
    EXPECT_TRUE(Box->AccessibleHasText());
    EXPECT_TRUE(Box->AccessibleStates() & asEditable);
    EXPECT_EQ(Box->AccessibleText(), "Cherry");
    // Start values that no real selection has.
    int a = -1, b = -1;
    ASSERT_TRUE(Box->AccessibleTextSelection(a, b)) << "the focus selected it all";
    EXPECT_EQ(b - a, 6);
    // A replacement made this way counts as the user's editing: the index follows to item 0 and
    // OnChange is raised, unlike SetText from code.
    EXPECT_TRUE(Box->ReplaceAccessibleText(0, 6, "Apple"));
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_EQ(Texts.back(), "Apple");
    EXPECT_FALSE(Combo->AccessibleHasText());
}

TEST_F(EditableComboTest, DescriptionsStoreTheTextOfAnEditableBoxOnly) {
    Box->OnChange = nullptr;
    Combo->OnChange = nullptr;
    Combo->SetName("List");
    Combo->SetStyle(csDropDownList);
    Combo->SetItemIndex(1);
    // Kiwi is no item of the list, so the index could not stand for it and the text itself has to
    // be stored.
    Box->SetText("Kiwi");
    Form->SetName("Form1");
    const std::string text = WriteComponent(Form);
    EXPECT_NE(text.find("Text = \"Kiwi\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Text = \"TRUE\""), std::string::npos) << text;
    auto* copy = new TForm(App.get());
    ReadComponent(text, copy);
    // Writing what was read must give the same text again, which compares all stored properties at
    // once.
    EXPECT_EQ(WriteComponent(copy), text);
    auto* read = static_cast<TComboBox*>(copy->FindComponent("Box"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text(), "Kiwi");
    EXPECT_EQ(read->ItemIndex(), -1);
    EXPECT_EQ(read->Style(), csDropDown);
    EXPECT_EQ(copy->ComponentCount(), Form->ComponentCount()) << "the field is no component of the form";
}

}  // namespace

TEST_F(ComboBoxTest, ABoxMovedToAnotherFormOpensOverThatForm) {
    auto* other = new TForm(App.get());
    other->SetBounds(600, 100, 300, 200);
    other->ShowForm();
    ShowForm();
    ClickBox(Combo);
    ASSERT_NE(Combo->DropDownWindow(), nullptr);
    EXPECT_EQ(Combo->DropDownWindow()->PopupParent(), Form);
    // Moving shuts the list.
    Combo->SetParent(other);
    // The list was open over the old form, so a change of parent shuts it and lets go of the old
    // form's mouse capture.
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_FALSE(Backend->FindWindow(Combo->DropDownWindow()->Window())->Visible);
    EXPECT_EQ(Form->CaptureControl(), nullptr);
    Combo->SetDroppedDown(true);
    ASSERT_TRUE(Combo->DroppedDown());
    // The popup's parent follows the box when the list is next opened.
    EXPECT_EQ(Combo->DropDownWindow()->PopupParent(), other);
    // The list lies under the box on the screen, wherever its form is.
    const TPoint box = Combo->ClientToScreen(Point(0, Combo->Height()));
    const HeadlessBackend::Window* w = Backend->FindWindow(Combo->DropDownWindow()->Window());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Point(w->Params.Left, w->Params.Top), box);
    // Keys reach it through its new form.
    Form->Hide();
    // Hiding the old form must leave the list open, which shows that no tie to it is left.
    EXPECT_TRUE(Combo->DroppedDown());
    EXPECT_EQ(Combo->HotIndex(), -1);
    // Taking the focus does not shut the open list. Down then starts at item 0, as nothing was
    // highlighted.
    Combo->SetFocus();
    Key(VK_DOWN);
    EXPECT_EQ(Combo->HotIndex(), 0);
    Key(VK_RETURN);
    EXPECT_EQ(Combo->ItemIndex(), 0);
}
