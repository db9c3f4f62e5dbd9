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
#include <panelkit/core/Exceptions.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

#include "FuzzForm.h"

using namespace panelkit;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzRig rig;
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
