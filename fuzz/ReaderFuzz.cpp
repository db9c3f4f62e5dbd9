// Feeds arbitrary bytes to the description reader. A read either succeeds
// (and the result is written back out) or raises EReadError; anything else,
// a crash, a leak or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

#include <panelkit/components/ImButton.h>
#include <panelkit/components/Images.h>
#include <panelkit/components/SPanel.h>
#include <panelkit/controls/Form.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

using namespace panelkit;

namespace {

// A root class with published handlers of each event shape, so that event
// binding is reachable.
class TFuzzForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TFuzzForm"; }
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info(TPublished<TFuzzForm>("TFuzzForm", &TForm::StaticClassInfo())
                                         .Field("Panel1", &TFuzzForm::Panel1)
                                         .Method("Notify", &TFuzzForm::Notify)
                                         .Method("Mouse", &TFuzzForm::Mouse)
                                         .Method("Slide", &TFuzzForm::Slide));
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TPanel* Panel1 = nullptr;
    void Notify(TObject*) {}
    void Mouse(TObject*, TShiftState, int, int) {}
    void Slide(TObject*, uint16_t, bool) {}
};

// The components register themselves when their units are linked in; naming
// the classes here makes sure they are.
[[maybe_unused]] const auto kLinked = {&TSPanel::StaticClassInfo, &TImages::StaticClassInfo,
                                       &TImButton::StaticClassInfo};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No application object: a form read with Visible = True then creates no
    // window, whose surface would follow whatever size the input asks for.
    auto root = std::make_unique<TFuzzForm>(nullptr);
    try {
        ReadComponent(std::string_view(reinterpret_cast<const char*>(data), size), root.get());
        (void)WriteComponent(root.get());
    } catch (const EReadError&) {
    }
    return 0;
}
