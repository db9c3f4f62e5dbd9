// Renders the demo form headless through a scripted sequence and writes each
// frame as a PNG: a way to see the application without a display, and the
// source of the README's pictures.
//
//   panel_snapshot [output-directory]     (default: snapshots)
#include <cstdio>
#include <filesystem>
#include <string>

#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>

using namespace panelkit;

namespace {

class Script {
public:
    Script(HeadlessBackend& backend, TApplication& app, std::filesystem::path dir)
        : B(backend), App(app), Dir(std::move(dir)) {}

    // Client point of the form to screen.
    void Move(int x, int y) {
        const TPoint o = Form1->ScreenOrigin();
        B.MoveMouse(o.x + x, o.y + y);
        App.ProcessMessages();
    }
    void Press() {
        B.PressMouse();
        App.ProcessMessages();
    }
    void Release() {
        B.ReleaseMouse();
        App.ProcessMessages();
    }
    void Click(int x, int y) {
        Move(x, y);
        Press();
        Release();
    }
    void Advance(int ms) { B.Advance(App, static_cast<uint64_t>(ms)); }
    void Shot(const std::string& name) {
        App.ProcessMessages();
        const auto* w = B.FindWindow(Form1->Window());
        const std::filesystem::path file = Dir / (name + ".png");
        WritePng(w->Pixels, file.string());
        std::printf("%s\n", file.string().c_str());
    }
    // Centre of a control in form client coordinates.
    TPoint Centre(TControl* c) {
        const TPoint o = c->WindowOrigin();
        return Point(o.x + c->Width() / 2, o.y + c->Height() / 2);
    }

private:
    HeadlessBackend& B;
    TApplication& App;
    std::filesystem::path Dir;
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "snapshots";
    try {
        std::filesystem::create_directories(dir);
        auto backend = std::make_unique<HeadlessBackend>();
        HeadlessBackend& b = *backend;
        TApplication app(std::move(backend));
        app.Initialize();
        app.CreateForm(Form1);
        Form1->ShowForm();
        app.ProcessMessages();
        Script s(b, app, dir);
        TToolPanel* tp = Form1->ToolPanel1;

        s.Shot("01-start");
        s.Move(tp->Left() + 40, tp->Top() + 10);
        s.Shot("02-hover-caption");
        s.Press();
        s.Shot("03-pressed-caption");
        s.Release();  // the click starts a roll-up; roll it back down first
        s.Advance(200);
        tp->Expand();
        s.Advance(200);
        s.Move(5, 200);

        const TPoint hide = s.Centre(Form1->Button2);
        s.Click(hide.x, hide.y);
        for (int frame = 1; tp->SlideTimer()->Enabled(); ++frame) {
            s.Advance(5);
            char name[32];
            std::snprintf(name, sizeof name, "04-hide-frame-%02d", frame);
            s.Shot(name);
        }
        s.Shot("05-collapsed");
        const TPoint show = s.Centre(Form1->Button1);
        s.Click(show.x, show.y);
        s.Advance(200);
        s.Shot("06-shown");

        const char* names[] = {"none", "top", "bottom", "left", "right",
                               "top-left", "top-right", "bottom-left", "bottom-right"};
        for (int side = 1; side <= 8; ++side) {
            tp->SetSlideTo(static_cast<TSides>(side));
            Form1->SyncControls();
            tp->Collapse();
            s.Advance(40);  // part-way, so the direction shows
            s.Shot(std::string("07-slide-") + names[side]);
            tp->Expand();
            s.Advance(200);
        }
        tp->SetSlideTo(sTop);
        Form1->SyncControls();
        tp->CaptionButton()->SetEnabled(false);
        s.Shot("08-caption-disabled");
        tp->CaptionButton()->SetEnabled(true);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "panel_snapshot: %s\n", e.what());
        return 1;
    }
}
