/*
 * Keeps the process-wide table that turns a class name in a description into that class's info and
 * factory. The table is a function-local static, built with the platform's classes on first use,
 * so a registration made while other statics are being initialised finds it ready. Registration
 * and look-up compare names without regard to case, and a name has at most one entry added through
 * here. No locking is done, so callers must not register while another thread looks up.
 */
#include <panelkit/streaming/ClassRegistry.h>

#include <deque>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/RadioButton.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/runtime/Timer.h>

namespace panelkit {

namespace {

// A deque keeps entries where they are, so pointers handed out stay valid.
std::deque<TRegisteredClass>& Classes() {
    // Every class of the platform layer a description may name; the
    // components register theirs in components/Registration.cpp.
    static std::deque<TRegisteredClass> classes{ClassEntry<TPanel>(),  ClassEntry<TForm>(),   ClassEntry<TImageList>(),
                                                ClassEntry<TTimer>(),  ClassEntry<TButton>(), ClassEntry<TLabel>(),
                                                ClassEntry<TComboBox>(), ClassEntry<TCheckBox>(),
                                                ClassEntry<TRadioButton>(), ClassEntry<TEdit>()};
    return classes;
}

}  // namespace

void RegisterClassFactory(TRegisteredClass entry) {
    auto& classes = Classes();
    for (TRegisteredClass& c : classes)
        if (SameText(c.Name, entry.Name)) {
            // Overwritten in place, so the class keeps its position and pointers handed out
            // earlier show the new entry.
            c = std::move(entry);
            return;
        }
    classes.push_back(std::move(entry));
}

const TRegisteredClass* FindClass(std::string_view name) {
    for (const TRegisteredClass& c : Classes())
        if (SameText(c.Name, name)) return &c;
    return nullptr;
}

std::vector<const TRegisteredClass*> RegisteredClasses() {
    std::vector<const TRegisteredClass*> all;
    for (const TRegisteredClass& c : Classes()) all.push_back(&c);
    return all;
}

}  // namespace panelkit
