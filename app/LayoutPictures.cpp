// Renders the pictures of docs/layout.md headless: forms whose panels are
// placed by Align and by Anchors, each before and after the user makes the
// window larger.
//
//   panel_layout_pictures [output-directory]     (default: docs/images)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

struct TPanelSpec {
    const char* Caption;
    TColor Color;
    TRect Bounds;  // Left, Top, Right, Bottom in the client area
    TAlign Align;
    TAnchors Anchors;
};

constexpr TColor kBlue = 0x00FFE6C8, kOrange = 0x0080C8FF, kGreen = 0x00B4F0B4, kPink = 0x00D2B4FF,
                 kYellow = 0x00A0F0F0;

// The client size before and after the resize.
constexpr int kW0 = 320, kH0 = 200, kW1 = 440, kH1 = 280;

void Render(const char* caption, const TPanelSpec* specs, int count, const std::filesystem::path& dir,
            const std::string& name) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& b = *backend;
    TApplication app(std::move(backend));
    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetCaption(caption);
    form->SetClientWidth(kW0);
    form->SetClientHeight(kH0);
    for (int i = 0; i < count; ++i) {
        const TPanelSpec& s = specs[i];
        auto* p = new TPanel(form);
        p->SetParent(form);
        p->SetBounds(s.Bounds.Left, s.Bounds.Top, s.Bounds.Right - s.Bounds.Left, s.Bounds.Bottom - s.Bounds.Top);
        p->SetCaption(s.Caption);
        p->SetColor(s.Color);
        p->SetAnchors(s.Anchors);
        p->SetAlign(s.Align);
    }
    form->ShowForm();
    app.ProcessMessages();
    const auto before = dir / (name + "-before.png");
    WritePng(b.FindWindow(form->Window())->Pixels, before.string());
    std::printf("%s\n", before.string().c_str());

    // As a user dragging the window's corner does it.
    b.UserResize(form->Window(), kW1, kH1);
    app.ProcessMessages();
    const auto after = dir / (name + "-after.png");
    WritePng(b.FindWindow(form->Window())->Pixels, after.string());
    std::printf("%s\n", after.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "docs/images";
    const TAnchors kTopLeft = akLeft | akTop;
    // Aligned panels take their places in creation order: each one takes a
    // side of what the earlier ones left, and alClient the rest.
    const TPanelSpec aligned[] = {
        {"alTop", kBlue, {0, 0, 0, 36}, alTop, kTopLeft},
        {"alBottom", kOrange, {0, 0, 0, 30}, alBottom, kTopLeft},
        {"alLeft", kGreen, {0, 0, 70, 0}, alLeft, kTopLeft},
        {"alRight", kPink, {0, 0, 70, 0}, alRight, kTopLeft},
        {"alClient", kYellow, {0, 0, 0, 0}, alClient, kTopLeft},
    };
    // Anchored panels keep their distance to the sides they are anchored to.
    const TPanelSpec anchored[] = {
        {"Left, Top", kBlue, {10, 10, 110, 50}, alNone, kTopLeft},
        {"Right, Top", kOrange, {210, 10, 310, 50}, alNone, akRight | akTop},
        {"Left, Top, Right", kGreen, {10, 60, 310, 100}, alNone, akLeft | akTop | akRight},
        {"all four", kYellow, {10, 110, 200, 190}, alNone, akLeft | akTop | akRight | akBottom},
        {"Right, Bottom", kPink, {210, 150, 310, 190}, alNone, akRight | akBottom},
    };
    try {
        std::filesystem::create_directories(dir);
        Render("Align", aligned, 5, dir, "layout-align");
        Render("Anchors", anchored, 5, dir, "layout-anchors");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "panel_layout_pictures: %s\n", e.what());
        return 1;
    }
}
