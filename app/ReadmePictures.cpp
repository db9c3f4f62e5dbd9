// Renders the demo form headless as a desktop would show it at 192 pixels
// per inch and in the dark colour scheme, for the README.
//
//   panel_readme_pictures [output-directory]     (default: docs/images)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

void Render(int dpi, TColorScheme scheme, const std::filesystem::path& file) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& b = *backend;
    b.SetDpi(dpi);
    b.SetColorScheme(scheme);
    TApplication app(std::move(backend));
    app.CreateForm(Form1);
    Form1->ShowForm();
    // The hover look of the caption bar, as a user pointing at it sees it.
    const TPoint o = Form1->ScreenOrigin();
    TToolPanel* tp = Form1->ToolPanel1;
    b.MoveMouse(o.x + tp->Left() + tp->Width() / 2, o.y + tp->Top() + 5);
    app.ProcessMessages();
    WritePng(b.FindWindow(Form1->Window())->Pixels, file.string());
    std::printf("%s\n", file.string().c_str());
    Form1 = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "docs/images";
    try {
        std::filesystem::create_directories(dir);
        Render(192, TColorScheme::Light, dir / "demo-192dpi.png");
        Render(96, TColorScheme::Dark, dir / "demo-dark.png");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "panel_readme_pictures: %s\n", e.what());
        return 1;
    }
}
