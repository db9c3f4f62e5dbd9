/*
 * Checks the tables of published properties and the writer's decisions based on them. The first
 * half looks at order, replacement and lookup directly in the class tables, with two small classes
 * that redefine inherited properties. The second half builds forms, writes them and searches the
 * text for what must or must not be there. Both halves belong together because the reader applies
 * properties in a meaningful order and the writer leaves out what equals a declared default.
 */
#include <algorithm>

#include "StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// Keeps the table's order, which is what most callers compare.
std::vector<std::string> Names(const TClassInfo& info) {
    std::vector<std::string> n;
    for (const TPropInfo* p : info.Properties()) n.push_back(p->Name);
    return n;
}

// A name that is not in the table gives the number of properties, one past the last index, so an
// absent name compares as later than all present ones.
size_t IndexOf(const TClassInfo& info, const std::string& name) {
    const auto n = Names(info);
    return static_cast<size_t>(std::find(n.begin(), n.end(), name) - n.begin());
}

// A panel that replaces Cursor with one of its own, publishes a property the
// base only declares and redeclares another.
class TReplacingPanel : public TPanel {
public:
    using TPanel::TPanel;
    // Cursor is already in the panel's table, so its entry is exchanged and keeps its place; Extra
    // is new and goes to the end.
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info(TPublished<TReplacingPanel>("TReplacingPanel", &TPanel::StaticClassInfo())
                                         .Cursor("Cursor", &TReplacingPanel::OwnCursor, &TReplacingPanel::SetOwnCursor)
                                         .Boolean("Extra", &TReplacingPanel::Extra, &TReplacingPanel::SetExtra));
        return info;
    }
    TCursor OwnCursor() const { return FOwnCursor; }
    void SetOwnCursor(TCursor c) { FOwnCursor = c; }
    bool Extra() const { return FExtra; }
    void SetExtra(bool v) { FExtra = v; }

private:
    // Stored apart from the inherited cursor, so a test can tell which of the two an access
    // reached.
    TCursor FOwnCursor = crDefault;
    bool FExtra = false;
};

// Publish takes a bare name that TControl has declared without publishing and uses the accessors
// declared there. Visible is given accessors of its own instead, between two such names, to show
// that it takes its place in the same order.
class TRedeclaringControl : public TControl {
public:
    using TControl::TControl;
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info(TPublished<TRedeclaringControl>("TRedeclaringControl", &TControl::StaticClassInfo())
                                         .Publish("Enabled")
                                         .Boolean("Visible", &TRedeclaringControl::Own, &TRedeclaringControl::SetOwn)
                                         .Publish("Color"));
        return info;
    }
    bool Own() const { return FOwn; }
    void SetOwn(bool v) { FOwn = v; }

private:
    bool FOwn = true;
};

TEST(StreamingPublished, EveryControlStartsWithTheCommonProperties) {
    // The form, the panel and the plain control are checked alike, since properties added further
    // down must not push the common ones back.
    for (const TClassInfo* info : {&TControl::StaticClassInfo(), &TPanel::StaticClassInfo(), &TForm::StaticClassInfo()}) {
        const auto n = Names(*info);
        // Stops here when the list is too short, as begin() + 7 would then run past its end.
        ASSERT_GE(n.size(), 7u) << info->Name();
        EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 7),
                  (std::vector<std::string>{"Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint"}))
            << info->Name();
    }
}

// A stored Font turns ParentFont off and a stored Color ParentColor, so the
// parent flags must be read after them.
TEST(StreamingPublished, ParentFlagsFollowWhatTheyGovern) {
    const TClassInfo& panel = TPanel::StaticClassInfo();
    // With the order reversed, a ParentFont = True in the text would be undone by the Font block
    // read after it.
    EXPECT_LT(IndexOf(panel, "Font"), IndexOf(panel, "ParentFont"));
    EXPECT_LT(IndexOf(panel, "Color"), IndexOf(panel, "ParentColor"));
}

TEST(StreamingPublished, ReplacingKeepsThePlacePublishingMovesToTheClass) {
    const TClassInfo& base = TPanel::StaticClassInfo();
    const TClassInfo& derived = TReplacingPanel::StaticClassInfo();
    EXPECT_EQ(IndexOf(derived, "Cursor"), IndexOf(base, "Cursor"));
    EXPECT_EQ(Names(derived).back(), "Extra");
    // Works without an owner or a form, because the table's accessors need nothing but the object.
    TReplacingPanel p(nullptr);
    p.SetOwnCursor(crHandPoint);
    // The value comes back in a variant, with a cursor held as a 64-bit integer; std::get throws
    // if another type is stored.
    EXPECT_EQ(std::get<int64_t>(derived.FindProperty("Cursor")->Get(p)), crHandPoint);
    // The qualified call goes round the replacement and shows that the inherited cursor kept its
    // value.
    EXPECT_EQ(p.TPanel::Cursor(), crDefault);

    // Published from the declared ones, in this class's order; a declared
    // name given new accessors is a new property at this class's place.
    const auto n = Names(TRedeclaringControl::StaticClassInfo());
    EXPECT_EQ(std::vector<std::string>(n.end() - 3, n.end()),
              (std::vector<std::string>{"Enabled", "Visible", "Color"}));
    // Publishing in a derived class must leave the base's table as it was, otherwise every other
    // control would gain the property.
    EXPECT_EQ(TControl::StaticClassInfo().FindProperty("Visible"), nullptr);
}

TEST(StreamingPublished, NamesIgnoreCase) {
    // Compares the pointers, so both spellings must lead to the very same entry.
    EXPECT_EQ(TPanel::StaticClassInfo().FindProperty("bevelouter"), TPanel::StaticClassInfo().FindProperty("BevelOuter"));
    EXPECT_TRUE(TPanel::StaticClassInfo().InheritsFrom("twincontrol"));
    EXPECT_FALSE(TPanel::StaticClassInfo().InheritsFrom("TForm"));
}

class StreamingStoring : public HeadlessTest {};

// Which assignments a panel's stored form carries: declared defaults are
// left out while they hold, properties without one are always written.
TEST_F(StreamingStoring, DefaultsDecideWhatIsWritten) {
    // Change brings a new panel into the state under test, and Line is the text that must be
    // present or absent afterwards.
    struct Case {
        const char* What;
        void (*Change)(TPanel*);
        const char* Line;
        bool Expected;
    };
    // Several cases come in pairs, the same property at its default and changed. Setting the font
    // height alone has two effects, which are checked separately: the Font block appears, and
    // ParentFont = False with it. A handler without a name cannot be stored, so the event is left
    // out although it is assigned.
    const Case cases[] = {
        {"position without a default", [](TPanel*) {}, "Left = 0", true},
        {"size without a default", [](TPanel*) {}, "Width = 185", true},
        {"cursor at its default", [](TPanel*) {}, "Cursor = crDefault", false},
        {"cursor changed", [](TPanel* p) { p->SetCursor(crSizeAll); }, "Cursor = crSizeAll", true},
        {"bevel at its default", [](TPanel*) {}, "BevelOuter = bvRaised", false},
        {"bevel changed", [](TPanel* p) { p->SetBevelOuter(bvLowered); }, "BevelOuter = bvLowered", true},
        {"empty caption", [](TPanel*) {}, "Caption = \"\"", false},
        {"panel colour at its default", [](TPanel*) {}, "Color = clBtnFace", false},
        {"colour while ParentColor", [](TPanel* p) { p->SetParentColor(true); }, "ParentColor = True", true},
        {"own colour", [](TPanel* p) { p->SetColor(clLime); }, "Color = clLime", true},
        {"font while ParentFont", [](TPanel*) {}, "Font {", false},
        {"own font", [](TPanel* p) { p->Font()->SetHeight(-20); }, "Font {", true},
        {"own font turns ParentFont off", [](TPanel* p) { p->Font()->SetHeight(-20); }, "ParentFont = False", true},
        {"unassigned event", [](TPanel*) {}, "OnClick = PanelClick", false},
        {"handler bound in code without a name",
         [](TPanel* p) { p->OnClick = TNotifyEvent([](TObject*) {}); }, "OnClick", false},
    };
    for (const Case& c : cases) {
        auto* f = new TTestForm(App.get());
        auto* p = new TPanel(f);
        p->SetName("Panel1");
        p->SetParent(f);
        c.Change(p);
        const std::string text = WriteComponent(f);
        // Four spaces are the indent of the panel's properties. The form's own Color and Font
        // begin after two, so they cannot be taken for the panel's.
        EXPECT_EQ(text.find("    " + std::string(c.Line)) != std::string::npos, c.Expected) << c.What << "\n" << text;
        delete f;
    }
}

TEST_F(StreamingStoring, AFormAlwaysCarriesItsColourAndFont) {
    auto* f = new TTestForm(App.get());
    const std::string text = WriteComponent(f);
    // A panel with this same colour would leave the line out, as it is the panel's default. The
    // two-space indent ties the match to the form itself and not to its Font block.
    EXPECT_NE(text.find("\n  Color = clBtnFace\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Font {\n    Charset = DEFAULT_CHARSET\n    Color = clWindowText\n    Height = -11\n"
                        "    Name = \"MS Sans Serif\"\n    Style = []\n  }\n"),
              std::string::npos)
        << text;
}

TEST_F(StreamingStoring, NonVisualComponentsStandAtTheRootAfterTheControls) {
    auto* f = new TTestForm(App.get());
    f->SetName("Form1");
    // Created before the panels on purpose: if the writer simply followed creation order, the list
    // would come first in the text.
    auto* list = new TImageList(f);
    list->SetName("Images1");
    auto* p = new TPanel(f);
    p->SetName("Panel1");
    p->SetParent(f);
    auto* inner = new TPanel(f);
    inner->SetName("Inner");
    // The form owns both panels, so the nesting in the text can only come from this parent
    // relation.
    inner->SetParent(p);
    const std::string text = WriteComponent(f);
    const size_t panel = text.find("\n  object Panel1 : TPanel {");
    const size_t nested = text.find("\n    object Inner : TPanel {");
    // The block is expected empty, as a list without images has nothing to store.
    const size_t images = text.find("\n  object Images1 : TImageList {\n  }\n");
    ASSERT_NE(panel, std::string::npos) << text;
    ASSERT_NE(nested, std::string::npos) << text;
    ASSERT_NE(images, std::string::npos) << text;
    // Together the two comparisons fix the order panel, nested panel, image list.
    EXPECT_LT(panel, nested);
    EXPECT_LT(nested, images);
}

// Components owned by something else (a control's own parts) are not
// written, nor are references the reader could not find again.
TEST_F(StreamingStoring, OnlyTheRootsComponentsAreWritten) {
    auto* f = new TTestForm(App.get());
    auto* p = new TPanel(f);
    p->SetName("Panel1");
    p->SetParent(f);
    // Owned by the panel instead of the form. It is the panel's child on screen, and still must
    // not appear in the text.
    auto* part = new TPanel(p);
    part->SetName("Part");
    part->SetParent(p);
    RegisterStreamingTestClasses();
    auto* probe = new TLoadProbe(f);
    probe->SetName("Probe");
    // The panel owns this list, so a reader that looks names up among the form's components would
    // not find it.
    auto* foreign = new TImageList(p);
    foreign->SetName("Foreign");
    probe->SetList(foreign);
    const std::string text = WriteComponent(f);
    EXPECT_EQ(text.find("Part"), std::string::npos) << text;
    // The probe itself is written, just without the reference; a line with the list's name would
    // make the text unreadable.
    EXPECT_EQ(text.find("List ="), std::string::npos) << text;
}

}  // namespace
