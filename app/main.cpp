/*
 * Opens the demo form in an SDL window with its icon and runs the application's loop, or reports
 * on stderr and returns 1 when there is no display.
 */
#include <cstdio>

#include "Unit1.h"
#include <panelkit/backend/SdlWindow.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Icon.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

int main() {
    std::unique_ptr<IBackend> backend;
    try {
        backend = CreateSdlBackend();
    } catch (const ENoDisplay& e) {
        std::fprintf(stderr,
                     "%s\nThe demo needs a graphical display. Without one, the snapshot tool "
                     "(panel_snapshot) renders the same form to PNG files.\n",
                     e.what());
        return 1;
    }
    TApplication app(std::move(backend));
    Application->Initialize();
    try {
        Application->CreateForm(Form1);
        if (Form1->Window() == kNoWindow) Form1->HandleNeeded();
        Application->Backend().SetWindowIcon(Form1->Window(), LoadIconResource("MAINICON"));
    } catch (const std::exception& e) {
        Application->HandleException(e);
        // Without a form there is nothing to run; if only the icon failed, the form exists and the
        // demo carries on.
        if (!Form1) return 1;
    }
    Application->Run();
    return 0;
}
