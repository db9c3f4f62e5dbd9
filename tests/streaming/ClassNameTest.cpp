// A class's one declaration of its name (PANELKIT_CLASS) against what the
// registry, the class tables and the stored descriptions see.
#include <typeindex>

#include <panelkit/components/Components.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/GraphicControl.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/RadioButton.h>

#include "StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

// A program's own class declared the short way, registered without a name.
class TNamedProbe : public TComponent {
public:
    using TComponent::TComponent;
    // The class body never declares StaticClassInfo itself, so the macro must do it, along with
    // the name that RegisterClass and TPublished use below when none is passed.
    PANELKIT_CLASS(TNamedProbe);

    int Value() const { return FValue; }
    void SetValue(int v) { FValue = v; }

private:
    int FValue = 0;
};

// Builds the table on the first call and hands out the same object ever after, so tests can
// compare tables by address. Passing TComponent's table makes it the parent of this one.
const TClassInfo& TNamedProbe::StaticClassInfo() {
    static const TClassInfo info(
        TPublished<TNamedProbe>(&TComponent::StaticClassInfo()).Int("Value", &TNamedProbe::Value, &TNamedProbe::SetValue));
    return info;
}

// A class declared the long way inherits its base's name declaration, and
// so must not be taken for one that names itself.
static_assert(CNamesItself<TForm> && CNamesItself<TNamedProbe> && CNamesItself<TCustomControl>);
// Both classes override ClassName by hand and pass their name as a string to TPublished;
// TLoadProbe is also registered with an explicit name.
static_assert(!CNamesItself<TTestForm> && !CNamesItself<TLoadProbe>);

class ClassNameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Runs again for every test, and once more inside RegisterStreamingTestClasses, so
        // registering the library's classes has to stand being repeated.
        RegisterComponentClasses();
    }
};

// What a class says about itself statically, to be held against its registry entry.
struct LibraryClass {
    const char* Name;
    TClassInfoFn Info;
    std::type_index Type;
};

template <class T>
LibraryClass Of() {
    // Info is the address of the accessor, not its result, so no table is built here.
    return {T::StaticClassName(), &T::StaticClassInfo, typeid(T)};
}

TEST_F(ClassNameTest, EveryLibraryClassADescriptionMayNameIsRegisteredUnderItsOwnName) {
    // The list is kept by hand: a class missing from it is not checked by this test.
    const LibraryClass classes[] = {
        Of<TPanel>(),    Of<TForm>(),   Of<TImageList>(), Of<TTimer>(),     Of<TButton>(),    Of<TLabel>(),
        Of<TComboBox>(), Of<TSPanel>(), Of<TImages>(),    Of<TImButton>(), Of<TToolPanel>(),
        Of<TCheckBox>(), Of<TRadioButton>(), Of<TEdit>(),
    };
    for (const LibraryClass& c : classes) {
        SCOPED_TRACE(c.Name);
        const TRegisteredClass* entry = FindClass(c.Name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Name, c.Name);
        EXPECT_EQ(entry->Info, c.Info);
        TComponent* made = entry->Create(App.get());
        // typeid on the dereferenced pointer gives the dynamic type, so a factory that made a base
        // class would fail here even if its name were right.
        EXPECT_EQ(std::type_index(typeid(*made)), c.Type);
        made->Free();
    }
}

TEST_F(ClassNameTest, AnInstanceOfEveryRegisteredClassCarriesTheRegisteredName) {
    RegisterStreamingTestClasses();  // one class registered the long way, by name
    RegisterClass<TNamedProbe>();
    const auto registered = RegisteredClasses();
    // With an empty registry the loop below would pass without checking anything.
    ASSERT_FALSE(registered.empty());
    for (const TRegisteredClass* entry : registered) {
        SCOPED_TRACE(entry->Name);
        TComponent* made = entry->Create(App.get());
        EXPECT_EQ(std::string(made->ClassName()), entry->Name);
        // A registered class with a name but no table of its own would fail here, because
        // ClassInfo would return its base's table.
        EXPECT_EQ(made->ClassInfo().Name(), entry->Name);
        EXPECT_EQ(&made->ClassInfo(), &entry->Info());
        made->Free();
    }
}

TEST_F(ClassNameTest, RegisteringWithoutANameUsesTheClassNameAndTheReaderFindsIt) {
    RegisterClass<TNamedProbe>();
    const TRegisteredClass* entry = FindClass("TNamedProbe");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "TNamedProbe");
    EXPECT_EQ(entry->Info, &TNamedProbe::StaticClassInfo);

    ReadComponent("object F : TForm {\n  object P : TNamedProbe {\n    Value = 7\n  }\n}\n", Form);
    auto* p = dynamic_cast<TNamedProbe*>(Form->FindComponent("P"));
    ASSERT_NE(p, nullptr);
    // 7 differs from the initial 0, so the stored value must have gone through SetValue.
    EXPECT_EQ(p->Value(), 7);
    const std::string text = WriteComponent(Form);
    EXPECT_NE(text.find("object P : TNamedProbe"), std::string::npos) << text;
}

// A class with a name but no table of its own describes itself with its
// base's table.
TEST_F(ClassNameTest, ANameWithoutATableKeepsTheBasesTable) {
    // Made is not freed by the test: the first two objects belong to Form, and the third is the
    // fixture's application.
    struct Case {
        TComponent* Made;
        const char* Name;
        const TClassInfo* Info;
    };
    const Case cases[] = {
        {new TGraphicControl(Form), "TGraphicControl", &TControl::StaticClassInfo()},
        {new TCustomControl(Form), "TCustomControl", &TWinControl::StaticClassInfo()},
        {App.get(), "TApplication", &TComponent::StaticClassInfo()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_STREQ(c.Made->ClassName(), c.Name);
        EXPECT_EQ(&c.Made->ClassInfo(), c.Info);
    }
}

}  // namespace
