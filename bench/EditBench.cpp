// Editing costs of a single-line edit.
//  - Repainting a focused edit whose mixed-script text is partly selected,
//    with its layout kept from the last change (counter "allocs": none
//    expected on a warm repaint).
//  - Typing one character at the end of a line of 200 characters: the text
//    is shaped again once per change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocCounter.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Form.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

struct EditRig {
    explicit EditRig(const std::string& text) {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        Form = new TForm(App.get());
        Form->SetBounds(0, 0, 400, 100);
        Edit = new TEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 300, 21);
        Edit->SetText(text);
        Form->ShowForm();
        Edit->SetFocus();
        App->ProcessMessages();
    }
    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
};

void BM_EditWarmRepaint(benchmark::State& state) {
    EditRig rig("Price \xD7\x9E\xD7\x97\xD7\x99\xD7\xA8 42 \xD0\xB4\xD0\xB0 caf\xC3\xA9");
    rig.Edit->SetSelStart(3);
    rig.Edit->SetSelLength(9);
    rig.Edit->Repaint();
    int64_t n = 0;
    const uint64_t before = gAllocations.load();
    for (auto _ : state) {
        rig.Edit->Repaint();
        ++n;
    }
    if (n > 0) state.counters["allocs"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(n);
}
BENCHMARK(BM_EditWarmRepaint)->Unit(benchmark::kMicrosecond);

void BM_EditTypeAtTheEnd(benchmark::State& state) {
    EditRig rig(std::string(200, 'a'));
    rig.Edit->SetSelStart(200);
    for (auto _ : state) {
        rig.Edit->Perform(WM_CHAR, 'b', 0);
        rig.Edit->Perform(WM_KEYDOWN, VK_BACK, 0);
        rig.Edit->Repaint();
    }
}
BENCHMARK(BM_EditTypeAtTheEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
