#include <panelkit/streaming/ClassRegistry.h>

#include <deque>

#include <panelkit/controls/Button.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/runtime/Timer.h>

namespace panelkit {

namespace {

// A deque keeps entries where they are, so pointers handed out stay valid.
std::deque<TRegisteredClass>& Classes() {
    static std::deque<TRegisteredClass> classes = [] {
        std::deque<TRegisteredClass> d;
        auto add = [&d]<class T>(const char* name, T*) {
            d.push_back(TRegisteredClass{name, &T::StaticClassInfo,
                                         [](TComponent* owner) -> TComponent* { return new T(owner); }});
        };
        // Every class of the platform layer a description may name; the
        // components register theirs in components/Registration.cpp.
        add("TPanel", static_cast<TPanel*>(nullptr));
        add("TForm", static_cast<TForm*>(nullptr));
        add("TImageList", static_cast<TImageList*>(nullptr));
        add("TTimer", static_cast<TTimer*>(nullptr));
        add("TButton", static_cast<TButton*>(nullptr));
        add("TLabel", static_cast<TLabel*>(nullptr));
        add("TComboBox", static_cast<TComboBox*>(nullptr));
        return d;
    }();
    return classes;
}

}  // namespace

void RegisterClassFactory(TRegisteredClass entry) {
    auto& classes = Classes();
    for (TRegisteredClass& c : classes)
        if (SameText(c.Name, entry.Name)) {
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
