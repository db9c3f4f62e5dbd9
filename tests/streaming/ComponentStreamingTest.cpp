/*
 * Writes a sliding panel, an image button and a picture component to description text, searches
 * that text, and reads it into a second form to compare the two. TComponentForm is the root and
 * publishes its handlers by name, so an event can be stored as a name and bound again on reading;
 * the handlers log to Calls, which shows that a restored event reaches the right form. The fixture
 * registers the component classes before a test body runs, because the reader looks classes up by
 * the names in the text. NewForm and Add then build the owner form and its named children.
 */
#include <panelkit/components/ImButton.h>
#include <panelkit/components/Registration.h>
#include <panelkit/components/Images.h>
#include <panelkit/components/SPanel.h>
#include "StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

class TComponentForm : public TForm {
public:
    explicit TComponentForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TComponentForm"; }
    // The table is built on the first call and shared by every form of this class. It extends
    // TForm's table, so the inherited properties stay readable and writable.
    static const TClassInfo& StaticClassInfo() {
        // These strings are the names a description uses for handlers. The member's signature
        // counts too: Painted takes just the sender, so it is refused for OnSlide, which also
        // passes a step and a flag.
        static const TClassInfo info(TPublished<TComponentForm>("TComponentForm", &TForm::StaticClassInfo())
                                         .Method("Slid", &TComponentForm::Slid)
                                         .Method("Entered", &TComponentForm::Entered)
                                         .Method("Painted", &TComponentForm::Painted));
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The sign records the flag: step 3 with hiding set is logged as "Slid:3+", without it as
    // "Slid:3-".
    void Slid(TObject*, uint16_t step, bool hiding) { Calls.push_back("Slid:" + std::to_string(step) + (hiding ? "+" : "-")); }
    void Entered(TObject*, TShiftState, int x, int y) { Calls.push_back("Entered:" + std::to_string(x) + "," + std::to_string(y)); }
    void Painted(TObject*) { Calls.push_back("Painted"); }
    std::vector<std::string> Calls;
};

class StreamingComponents : public HeadlessTest {
protected:
    // The base set-up comes first, as it provides the App that NewForm uses as owner.
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterComponentClasses();
    }
    TComponentForm* NewForm() {
        auto* f = new TComponentForm(App.get());
        f->SetName("Form1");
        return f;
    }
    // The form becomes the owner, and for a control also the parent. The compile-time test lets T
    // be a non-visual component, for which SetParent is not compiled at all.
    template <class T>
    T* Add(TComponentForm* f, const char* name) {
        auto* c = new T(f);
        c->SetName(name);
        if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(f);
        return c;
    }
    // Matches a complete line at an indent of exactly four spaces, where the properties of the
    // root's direct children stand. "SlideSpeed = 5" is therefore not satisfied by "SlideSpeed =
    // 50", nor by a line of the form itself, which is indented by two.
    static bool Has(const std::string& text, const std::string& line) {
        return text.find("\n    " + line + "\n") != std::string::npos;
    }
};

// A sliding panel's settings declare no default: even values equal to a new
// panel's are written; its events only when assigned.
TEST_F(StreamingComponents, SlidingPanelWritesEveryValueButUnassignedEvents) {
    TComponentForm* f = NewForm();
    Add<TSPanel>(f, "SPanel1");
    const std::string text = WriteComponent(f);
    for (const char* line : {"Cursor = crDefault", "CanDrag = False", "CanResize = False", "SlideTo = sTopLeft",
                             "SlideSpeed = 5", "SlideSteps = 15"})
        EXPECT_TRUE(Has(text, line)) << line << "\n" << text;
    // Here the whole text is searched for the bare name, so an event written with an empty value
    // would also fail.
    for (const char* name : {"OnMouseLeave", "OnMouseEnter", "OnSlide"})
        EXPECT_EQ(text.find(name), std::string::npos) << name << "\n" << text;
}

TEST_F(StreamingComponents, SlidingPanelCursorStandsWhereTheBaseCursorStood) {
    const TClassInfo& base = TPanel::StaticClassInfo();
    const TClassInfo& panel = TSPanel::StaticClassInfo();
    // Fatal on purpose: the loops below index the panel's table with the base's count. The 8 is
    // the number of names expected in own; Cursor is not among them, since replacing a property
    // adds no entry.
    ASSERT_EQ(base.Properties().size() + 8, panel.Properties().size());
    for (size_t i = 0; i < base.Properties().size(); ++i)
        EXPECT_EQ(panel.Properties()[i]->Name, base.Properties()[i]->Name);
    std::vector<std::string> own;
    for (size_t i = base.Properties().size(); i < panel.Properties().size(); ++i)
        own.push_back(panel.Properties()[i]->Name);
    // The order matters as well as the names, because the table's order is the order of this
    // class's own properties.
    EXPECT_EQ(own, (std::vector<std::string>{"OnMouseLeave", "OnMouseEnter", "OnSlide", "CanDrag", "CanResize",
                                             "SlideTo", "SlideSpeed", "SlideSteps"}));

    // Read through the table, Cursor is the panel's own, not the control's.
    TComponentForm* f = NewForm();
    // The one-line form of a description is accepted as well; line breaks are needed just to tell
    // lines apart in error messages.
    ReadComponent("object Form1 : TComponentForm { object S : TSPanel { Cursor = crHandPoint } }", f);
    auto* s = static_cast<TSPanel*>(f->FindComponent("S"));
    EXPECT_EQ(s->Cursor(), crHandPoint);
    EXPECT_EQ(s->TControl::Cursor(), crDefault);
}

// Two conditions must hold before Color is written: the button has a colour of its own, and that
// colour differs from the declared default clWindow. The third case fails the second condition,
// the last one fails the first.
TEST_F(StreamingComponents, ImageButtonColourIsStoredOnlyWithoutParentColor) {
    struct Case {
        const char* What;
        void (*Change)(TImButton*);
        bool Written;
    };
    const Case cases[] = {
        {"following the parent", [](TImButton*) {}, false},
        {"own colour", [](TImButton* b) { b->SetColor(clLime); }, true},
        {"own colour equal to the default", [](TImButton* b) { b->SetColor(clWindow); }, false},
        {"own colour, then ParentColor again", [](TImButton* b) { b->SetColor(clLime); b->SetParentColor(true); },
         false},
    };
    for (const Case& c : cases) {
        // A new form for each case keeps a colour set in one from reaching the next.
        TComponentForm* f = NewForm();
        c.Change(Add<TImButton>(f, "Button1"));
        const std::string text = WriteComponent(f);
        // The form's text has to be cut off first: its Font block holds a Color line at the same
        // four-space indent and would match. The button's own Font block lies deeper, at six
        // spaces, and does not.
        const std::string button = text.substr(text.find("object Button1"));
        EXPECT_EQ(button.find("\n    Color = ") != std::string::npos, c.Written) << c.What << "\n" << text;
        delete f;
    }
}

// Only Color declares a default, so the others are written at
// their initial values; Font too, although ParentFont is on.
TEST_F(StreamingComponents, ImageButtonWritesItsValuesAndFontWhileParentFont) {
    TComponentForm* f = NewForm();
    auto* b = Add<TImButton>(f, "Button1");
    ASSERT_TRUE(b->ParentFont());
    const std::string text = WriteComponent(f);
    for (const char* line : {"Caption = \"\"", "Alignment = taCenter", "WordWrap = False", "Layout = blGlyphLeft",
                             "ColorHi = clLime", "ColorDis = clGray", "ColorDisSh = clBtnHighlight", "Offset = 1",
                             "Visible = True", "Transparent = True", "BorderWidth = 1", "Font {"})
        EXPECT_TRUE(Has(text, line)) << line << "\n" << text;
    // State is read-only, so the reader would refuse a text that contained it.
    EXPECT_EQ(text.find("State"), std::string::npos);
    EXPECT_EQ(text.find("ParentFont"), std::string::npos);

    // Read back under the same parent, the button keeps following its font.
    TComponentForm* copy = NewForm();
    ReadComponent(text, copy);
    EXPECT_TRUE(static_cast<TImButton*>(copy->FindComponent("Button1"))->ParentFont());
    // Writing the copy again must give the same text, which also shows that reading the stored
    // Font left ParentFont on; otherwise a ParentFont line would appear.
    EXPECT_EQ(WriteComponent(copy), text);
}

TEST_F(StreamingComponents, RoundTripWithEveryComponent) {
    TComponentForm* f = NewForm();
    // Built directly rather than through Add, because this constructor also takes the image size.
    auto* list = new TImageList(f, 14, 14);
    list->SetName("ImageList1");
    Surface px;
    px.Resize(14, 14, 0xFF00FF00u);
    // The picture has the size of the list's images, and the second argument carries one byte per
    // pixel, 14 * 14 = 196.
    list->AddImage(px, std::vector<uint8_t>(14 * 14, 1));

    auto* s = Add<TSPanel>(f, "SPanel1");
    s->SetBounds(10, 10, 166, 100);
    s->SetCanDrag(true);
    s->SetSlideTo(sBottomRight);
    s->SetSlideSpeed(250);
    s->SetSlideSteps(7);
    s->SetCursor(crSizeAll);
    s->SetCaption("Sliding");
    // The name given here is what the writer stores, so it must equal the one published in the
    // class table for the reader to find the handler again.
    s->OnSlide = MakeEvent(f, &TComponentForm::Slid, "Slid");
    s->OnMouseEnter = MakeEvent(f, &TComponentForm::Entered, "Entered");

    // Add would make the form the parent. This one sits inside the sliding panel while the form
    // still owns it, so its block is nested but its name is found through the form.
    auto* pic = new TImages(f);
    pic->SetName("Picture1");
    pic->SetParent(s);
    pic->SetImages(list);
    pic->SetTransparent(false);
    pic->SetBorderWidth(3);
    pic->SetAnchors(akLeft | akBottom);

    auto* b = Add<TImButton>(f, "Button1");
    b->SetImages(list);
    // The quotation marks have to be escaped by the writer and restored by the reader.
    b->SetCaption("&Go \"now\"");
    b->SetColor(clAqua);
    b->SetAlignment(taRightJustify);
    b->SetWordWrap(true);
    b->SetLayout(blGlyphBottom);
    b->SetColorHi(RGB(1, 2, 3));
    b->SetColorDis(clRed);
    b->SetColorDisSh(clBtnShadow);
    b->Font()->SetStyle(fsBold);
    b->SetOffset(4);
    b->SetVisible(false);
    b->OnPaint = MakeEvent(f, &TComponentForm::Painted, "Painted");

    const std::string text = WriteComponent(f);
    TComponentForm* copy = NewForm();
    ReadComponent(text, copy);
    // Equal text alone could hide a value that both writes leave out, so the loop below also
    // compares the objects property by property.
    EXPECT_EQ(WriteComponent(copy), text);
    for (int i = 0; i < f->ComponentCount(); ++i) {
        const TComponent* a = f->Components(i);
        const TComponent* c = copy->FindComponent(a->Name());
        ASSERT_NE(c, nullptr) << a->Name();
        ExpectSameValues(*a, *c, a->ClassInfo(), a->Name());
    }

    auto* s2 = static_cast<TSPanel*>(copy->FindComponent("SPanel1"));
    auto* pic2 = static_cast<TImages*>(copy->FindComponent("Picture1"));
    auto* b2 = static_cast<TImButton*>(copy->FindComponent("Button1"));
    EXPECT_EQ(pic2->Parent(), s2);
    // The reference must lead to the copy's own image list, found by name, and not to the list of
    // the form that was written.
    EXPECT_EQ(pic2->Images(), copy->FindComponent("ImageList1"));
    EXPECT_EQ(b2->Images(), copy->FindComponent("ImageList1"));
    // The button has a Visible of its own. The stored False goes to that one and leaves the
    // control's inherited Visible on.
    EXPECT_FALSE(b2->Visible());
    EXPECT_TRUE(b2->TControl::Visible());
    // Calling the restored events directly shows that they are bound to the copy: its Calls list
    // fills, in this order.
    s2->OnSlide(s2, 3, true);
    s2->OnMouseEnter(s2, 0, 5, 6);
    b2->OnPaint(b2);
    EXPECT_EQ(copy->Calls, (std::vector<std::string>{"Slid:3+", "Entered:5,6", "Painted"}));
}

// The numbers lie one step outside their ranges: 65536 is one above the largest 16-bit value and
// -2147483649 one below the smallest 32-bit value. The property in question stands on the third
// line of each text, which the message must name.
TEST_F(StreamingComponents, ComponentValuesOutOfRangeAreRefused) {
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"object Form1 : TComponentForm {\n object S : TSPanel {\n SlideSpeed = 65536\n }\n}",
         "line 3: 65536 is out of range for SlideSpeed (0..65535)"},
        {"object Form1 : TComponentForm {\n object S : TSPanel {\n SlideTo = sMiddle\n }\n}",
         "line 3: SlideTo needs a TSides value"},
        {"object Form1 : TComponentForm {\n object B : TImButton {\n State = imClick\n }\n}",
         "line 3: property 'State' of TImButton is read-only"},
        {"object Form1 : TComponentForm {\n object B : TImButton {\n BorderWidth = -2147483649\n }\n}",
         "line 3: -2147483649 is out of range for BorderWidth (-2147483648..2147483647)"},
        {"object Form1 : TComponentForm {\n object B : TImages {\n Caption = \"x\"\n }\n}",
         "line 3: unknown property 'Caption' of TImages"},
        {"object Form1 : TComponentForm {\n object S : TSPanel {\n OnSlide = Painted\n }\n}",
         "line 3: handler 'Painted' does not fit OnSlide"},
    };
    for (const auto& c : cases) {
        TComponentForm* f = NewForm();
        try {
            ReadComponent(c.Text, f);
            ADD_FAILURE() << c.Text;
        } catch (const EReadError& e) {
            // A partial match is enough, since some messages go on to list the permitted values.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        // The child object was already opened in the text when the error occurred, yet the form
        // must own nothing afterwards.
        EXPECT_EQ(f->ComponentCount(), 0);
    }
}

}  // namespace
