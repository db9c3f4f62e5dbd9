#pragma once
// The root the description fuzz targets read into: a form with a published
// handler of every event shape, so that every class and event of the library
// is reachable from a description. It also publishes the handler names of
// the demo's form (app/Unit1.form), so that the shipped description seeds a
// target with only its class name changed.
#include <cstdint>
#include <exception>
#include <memory>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/components/Registration.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/core/Published.h>
#include <panelkit/runtime/Application.h>

class TFuzzForm : public panelkit::TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TFuzzForm"; }
    static const panelkit::TClassInfo& StaticClassInfo() {
        using panelkit::TPublished;
        static const panelkit::TClassInfo info(TPublished<TFuzzForm>("TFuzzForm", &TForm::StaticClassInfo())
                                                   .Field("Panel1", &TFuzzForm::Panel1)
                                                   .Method("Notify", &TFuzzForm::Notify)
                                                   .Method("Mouse", &TFuzzForm::Mouse)
                                                   .Method("PointerMove", &TFuzzForm::PointerMove)
                                                   .Method("Key", &TFuzzForm::Key)
                                                   .Method("Slide", &TFuzzForm::Slide)
                                                   .Method("FreeSender", &TFuzzForm::FreeSender)
                                                   .Method("FormDestroy", &TFuzzForm::Notify)
                                                   .Method("FormShow", &TFuzzForm::Notify)
                                                   .Method("Button1Click", &TFuzzForm::Notify)
                                                   .Method("Button2Click", &TFuzzForm::Notify)
                                                   .Method("cbSTChange", &TFuzzForm::Notify)
                                                   .Method("cbChange", &TFuzzForm::Notify));
        return info;
    }
    const panelkit::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The handlers read the form's own members, as an application's do, so
    // that a handler running on a half-destroyed form is seen by ASan.
    panelkit::TPanel* Panel1 = nullptr;
    void Notify(panelkit::TObject*) { ++Calls; }
    void Mouse(panelkit::TObject*, panelkit::TMouseButton, panelkit::TShiftState, int, int) { ++Calls; }
    void PointerMove(panelkit::TObject*, panelkit::TShiftState, int, int) { ++Calls; }
    void Key(panelkit::TObject*, uint16_t& key, panelkit::TShiftState) {
        ++Calls;
        key = 0;
    }
    void Slide(panelkit::TObject*, uint16_t, bool) { ++Calls; }
    // Only ever bound to OnDestroy by the seeds: a handler that touches the
    // derived form's members while it goes.
    void FreeSender(panelkit::TObject* sender) { Calls += sender == this ? 1 : 2; }

    std::unique_ptr<int> Owned = std::make_unique<int>(0);
    int Calls = 0;
};

// The application the description targets read forms into, on a headless
// backend with every class registered. screenDpi, when given, is the
// screen's resolution, so that forms designed at another one are scaled.
struct FuzzRig {
    explicit FuzzRig(int screenDpi = 0) {
        auto backend = std::make_unique<panelkit::HeadlessBackend>();
        Backend = backend.get();
        // A small desktop: a described form of any size gets a window this
        // large at most, so creating and painting it stays cheap.
        Backend->SetMaxClientSize(panelkit::Point(320, 240));
        if (screenDpi > 0) Backend->SetDpi(screenDpi);
        panelkit::RegisterComponentClasses();
        App = std::make_unique<panelkit::TApplication>(std::move(backend));
        // Failures in the loop are the application's to report, not findings.
        App->OnException = [](const std::exception&) {};
    }
    panelkit::HeadlessBackend* Backend = nullptr;
    std::unique_ptr<panelkit::TApplication> App;
};
