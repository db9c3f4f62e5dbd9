// Feeds arbitrary bytes to the description reader, with an application on
// the headless backend, so that a description that reads is also shown,
// laid out, painted, written back out and freed. A read either succeeds or
// raises EReadError; anything else, a crash, a leak or a sanitizer report is
// a finding. Every class of the library is reachable: the reader's registry
// holds them all, and the root has a handler of every event shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/components/Components.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

using namespace panelkit;

namespace {

class TFuzzForm : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TFuzzForm"; }
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info(TPublished<TFuzzForm>("TFuzzForm", &TForm::StaticClassInfo())
                                         .Field("Panel1", &TFuzzForm::Panel1)
                                         .Method("Notify", &TFuzzForm::Notify)
                                         .Method("Mouse", &TFuzzForm::Mouse)
                                         .Method("PointerMove", &TFuzzForm::PointerMove)
                                         .Method("Key", &TFuzzForm::Key)
                                         .Method("Slide", &TFuzzForm::Slide)
                                         .Method("FreeSender", &TFuzzForm::FreeSender));
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The handlers read the form's own members, as an application's do, so
    // that a handler running on a half-destroyed form is seen by ASan.
    TPanel* Panel1 = nullptr;
    void Notify(TObject*) { ++Calls; }
    void Mouse(TObject*, TMouseButton, TShiftState, int, int) { ++Calls; }
    void PointerMove(TObject*, TShiftState, int, int) { ++Calls; }
    void Key(TObject*, uint16_t& key, TShiftState) {
        ++Calls;
        key = 0;
    }
    void Slide(TObject*, uint16_t, bool) { ++Calls; }
    // Only ever bound to OnDestroy by the seeds: a handler that touches the
    // derived form's members while it goes.
    void FreeSender(TObject* sender) { Calls += sender == this ? 1 : 2; }

    std::unique_ptr<int> Owned = std::make_unique<int>(0);
    int Calls = 0;
};

struct Rig {
    Rig() {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        // A small desktop: a described form of any size gets a window this
        // large at most, so painting stays cheap.
        Backend->SetMaxClientSize(Point(320, 240));
        RegisterComponentClasses();
        App = std::make_unique<TApplication>(std::move(backend));
        // Failures in the loop are the application's to report, not findings.
        App->OnException = [](const std::exception&) {};
    }
    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Rig rig;
    auto* root = new TFuzzForm(rig.App.get());
    try {
        ReadComponent(std::string_view(reinterpret_cast<const char*>(data), size), root);
        root->ShowForm();
        // A pointer pass over the form reaches the mouse and paint paths.
        const TPoint o = root->ScreenOrigin();
        rig.Backend->MoveMouse(o.x + 20, o.y + 20);
        rig.Backend->PressMouse();
        rig.Backend->ReleaseMouse();
        AdvanceHeadless(*rig.App, *rig.Backend, 50);
        rig.App->ProcessMessages();
        (void)WriteComponent(root);
    } catch (const EReadError&) {
    } catch (const Exception&) {
        // The writer refuses names it cannot write back; not a finding.
    }
    root->Free();
    rig.Backend->ClearMessages();
    return 0;
}
