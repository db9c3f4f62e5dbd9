#pragma once
// What the examples share: the same program runs in a real window, or with
// `--snapshot DIR` headless, where a short script drives it and each step's
// picture is written to DIR as a PNG (the examples' tests check those).
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <panelkit/PanelKit.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/backend/SdlWindow.h>

namespace example {

using namespace panelkit;

// Headless driving: the pointer in client coordinates of the form, the
// virtual clock, pictures.
class Headless {
public:
    Headless(HeadlessBackend& backend, TApplication& app, TForm* form, std::string dir)
        : B(backend), App(app), Form(form), Dir(std::move(dir)) {}
    void Click(int x, int y) {
        const TPoint o = Form->ScreenOrigin();
        B.MoveMouse(o.x + x, o.y + y);
        App.ProcessMessages();
        B.PressMouse();
        App.ProcessMessages();
        B.ReleaseMouse();
        App.ProcessMessages();
    }
    // Typed as the keyboard would: keys, then the text they make.
    void Type(const std::string& text) {
        B.TypeText(text);
        App.ProcessMessages();
    }
    void Key(uint16_t key, TShiftState shift = 0) {
        B.PressKey(key, shift);
        App.ProcessMessages();
    }
    void Advance(int ms) { AdvanceHeadless(App, B, static_cast<uint64_t>(ms)); }
    void Shot(const std::string& name) {
        App.ProcessMessages();
        const std::string path = Dir + "/" + name + ".png";
        WritePng(B.FindWindow(Form->Window())->Pixels, path);
        std::printf("%s\n", path.c_str());
    }

private:
    HeadlessBackend& B;
    TApplication& App;
    TForm* Form;
    std::string Dir;
};

// Builds the form (owned by the application) from the program's other
// arguments.
using BuildForm = std::function<TForm*(TApplication& app, const std::vector<std::string>& args)>;
using Script = std::function<void(Headless& h)>;

inline int Run(int argc, char** argv, const BuildForm& build, const Script& script) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string snapshotDir;
    if (args.size() >= 2 && args[0] == "--snapshot") {
        snapshotDir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    try {
        if (!snapshotDir.empty()) {
            auto backend = std::make_unique<HeadlessBackend>();
            HeadlessBackend& b = *backend;
            TApplication app(std::move(backend));
            app.Initialize();
            TForm* form = build(app, args);
            form->ShowForm();
            app.ProcessMessages();
            Headless h(b, app, form, snapshotDir);
            script(h);
            return 0;
        }
        TApplication app(CreateSdlBackend());
        app.Initialize();
        build(app, args)->ShowForm();
        app.Run();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "example", e.what());
        return 1;
    }
}

}  // namespace example
