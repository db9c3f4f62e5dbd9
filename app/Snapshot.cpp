// Renders forms headless to PNG files: the demo form through a scripted
// sequence (a way to see the application without a display, and the source
// of the README's pictures), or any stored description a user gives it, so
// that programs can keep pictures of their own forms in their tests.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/runtime/HeadlessLoop.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/runtime/Timer.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/Reader.h>

using namespace panelkit;

namespace {

// Parse settles the command line first; main then either passes a stored description to RenderForm
// or drives Form1 through Script and ends with LanguagesShot. Each of the two paths hands a
// HeadlessBackend to its TApplication and keeps a plain reference to it for input and pixels.
// Script works on the global Form1, so that form must be created and shown before its first step.
// Mouse input is followed by a run of the message loop, because a picture is simply the window's
// pixels as they stand. Failures travel as exceptions to main, which turns them into exit status
// 1.
class Script {
public:
    Script(HeadlessBackend& backend, TApplication& app, std::filesystem::path dir)
        : B(backend), App(app), Dir(std::move(dir)) {}

    // Client point of the form to screen.
    void Move(int x, int y) {
        // The mouse takes screen coordinates, so the form's origin is read afresh for each move:
        // with the origin at (40, 60), client point (5, 200) becomes (45, 260).
        const TPoint o = Form1->ScreenOrigin();
        B.MoveMouse(o.x + x, o.y + y);
        App.ProcessMessages();
    }
    // Separate from Release so that a picture can be taken while the button is held, as the third
    // one is.
    void Press() {
        B.PressMouse();
        App.ProcessMessages();
    }
    void Release() {
        B.ReleaseMouse();
        App.ProcessMessages();
    }
    void Click(int x, int y) {
        // The move has to come first: PressMouse takes no position and acts where the pointer
        // already is.
        Move(x, y);
        Press();
        Release();
    }
    // The time must not be negative, since the cast to an unsigned type would turn -1 into an
    // enormous wait.
    void Advance(int ms) { AdvanceHeadless(App, B, static_cast<uint64_t>(ms)); }
    void Shot(const std::string& name) {
        // Direct calls such as SetEnabled do not run the loop themselves, so pending work is
        // handled here before the pixels are taken.
        App.ProcessMessages();
        const auto* w = B.FindWindow(Form1->Window());
        const std::filesystem::path file = Dir / (name + ".png");
        WritePng(w->Pixels, file.string());
        std::printf("%s\n", file.string().c_str());
    }
    // Centre of a control in form client coordinates.
    TPoint Centre(TControl* c) {
        // Halves round down: a 75 by 25 control at (10, 20) gives (47, 32), which can go straight
        // to Click.
        const TPoint o = c->WindowOrigin();
        return Point(o.x + c->Width() / 2, o.y + c->Height() / 2);
    }

private:
    // Borrowed, like the application below; both must outlive the script, as they do in main by
    // being declared before it.
    HeadlessBackend& B;
    TApplication& App;
    std::filesystem::path Dir;
};

constexpr const char kUsage[] =
    "usage: panel_snapshot [--dpi N] [OUTPUT-DIRECTORY]\n"
    "       panel_snapshot --form FILE.form --out PICTURE.png [--dpi N]\n"
    "       panel_snapshot --help | --version\n";

constexpr const char kHelp[] =
    "Renders forms headless to PNG files.\n"
    "\n"
    "Without --form, runs the demo form through a scripted sequence (start, hover,\n"
    "press, every frame of a roll-up, each slide direction, a disabled caption bar)\n"
    "and writes one picture per step into OUTPUT-DIRECTORY (default: snapshots).\n"
    "\n"
    "  --form FILE   render the stored form description FILE (its root must be a\n"
    "                form class: TForm, or TForm1 for a copy of the demo's own)\n"
    "                as shown\n"
    "  --out FILE    the PNG file to write for --form\n"
    "  --dpi N       the desktop's resolution, 24 to 960 (default 96); forms\n"
    "                scale to it, and their chrome grows from 145 dpi on\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a form cannot be read or a picture cannot\n"
    "be written, 2 for a wrong command line.\n";

// After Parse, Form and Out are either both set or both empty, Dir is set only without Form, and
// Dpi lies within 24 to 960.
struct Options {
    std::optional<std::string> Form, Out, Dir;
    int Dpi = 96;
};

[[noreturn]] void UsageError(const std::string& what) {
    std::fprintf(stderr, "panel_snapshot: %s\n%s", what.c_str(), kUsage);
    // Exiting does not unwind the stack, which is fine here because Parse runs before any backend
    // or form exists.
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Advances the loop's own index, so the value is not parsed again as an argument. Whatever
        // follows is taken as it is: "--out --dpi" names a file "--dpi".
        auto value = [&](std::string_view name) -> std::string {
            if (i + 1 >= argc) UsageError(std::string(name) + " needs a value");
            return argv[++i];
        };
        if (!optionsEnd && a == "--help") {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (!optionsEnd && a == "--version") {
            std::printf("panel_snapshot %s\n", PANELKIT_SNAPSHOT_VERSION);
            std::exit(0);
        } else if (!optionsEnd && a == "--form") {
            o.Form = value(a);
        } else if (!optionsEnd && a == "--out") {
            o.Out = value(a);
        } else if (!optionsEnd && a == "--dpi") {
            const std::string v = value(a);
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it, so an earlier error would
            // otherwise reject a good number.
            errno = 0;
            const long dpi = std::strtol(v.c_str(), &end, 10);
            // The end pointer catches trailing text, as in "96x". An empty value needs its own
            // test, because there the end pointer already rests on the terminator.
            if (v.empty() || *end || errno || dpi < 24 || dpi > 960)
                UsageError("--dpi takes a whole number from 24 to 960, not '" + v + "'");
            o.Dpi = static_cast<int>(dpi);
        } else if (!optionsEnd && a == "--") {
            // From here on a leading dash is part of a name: "-- -pics" writes into the directory
            // "-pics".
            optionsEnd = true;
        } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here; the size test lets it pass as a directory name.
            UsageError("unknown option '" + std::string(a) + "'");
        } else if (!o.Dir) {
            o.Dir = std::string(a);
        } else {
            UsageError("unexpected argument '" + std::string(a) + "'");
        }
    }
    // Checked only after the loop, so that the options may come in any order.
    if (o.Form && !o.Out) UsageError("--form needs --out");
    if (o.Out && !o.Form) UsageError("--out needs --form");
    if (o.Form && o.Dir) UsageError("unexpected argument '" + *o.Dir + "' with --form");
    return o;
}

int RenderForm(const Options& o) {
    // Binary mode hands the reader the file's bytes unchanged.
    std::ifstream in(*o.Form, std::ios::binary);
    if (!in) throw Exception("cannot open " + *o.Form + ": " + std::strerror(errno));
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();

    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& b = *backend;
    // Set while the backend is still the only object, so the form is created at this resolution.
    b.SetDpi(o.Dpi);
    TApplication app(std::move(backend));
    app.Initialize();
    RegisterDemoClasses();

    // The reader names the root's class, and the form is made of that class
    // and read from the file. The demo's form reads its own description when
    // created, so it is given the file's instead.
    TForm* form = nullptr;
    try {
        const std::string cls = ReadRootClass(text);
        if (SameText(cls, TForm1::StaticClassName())) {
            form = new TForm1(&app, text);
        } else {
            const TRegisteredClass* reg = FindClass(cls);
            if (!reg) throw EReadError("the root's class '" + cls + "' is not registered");
            TComponent* root = reg->Create(&app);
            form = dynamic_cast<TForm*>(root);
            if (!form) {
                // The failed cast left form null, so the handler below cannot free this component;
                // it has to be freed here.
                delete root;
                throw EReadError("the description's root is a " + cls + ", not a form");
            }
            // Components present before anything was read come from the class's own constructor,
            // and reading would add a second set to them.
            if (form->ComponentCount() != 0)
                throw EReadError(cls + " builds itself from a description of its own, so this one cannot be read "
                                 "into it");
            // File names in the description are relative to its folder.
            TReaderOptions options;
            const size_t slash = o.Form->rfind('/');
            // The slash is kept: "forms/a.form" gives "forms/", and a bare "a.form" gives ".".
            options.BaseFolder = slash == std::string::npos ? std::string(".") : o.Form->substr(0, slash + 1);
            ReadComponent(text, form, options);
        }
    } catch (const EReadError& e) {
        // Still null when the error came before a form was made, or from TForm1's constructor, and
        // deleting null does nothing.
        delete form;
        throw Exception(*o.Form + ": " + e.what());
    }
    form->ShowForm();
    app.ProcessMessages();
    const auto* w = b.FindWindow(form->Window());
    if (!w) throw Exception(*o.Form + ": the form has no window to render");
    WritePng(w->Pixels, *o.Out);
    std::printf("%s\n", o.Out->c_str());
    return 0;
}

// Text in several scripts on a small form of its own: a caption mixing
// Latin, arrows, CJK and a symbol, Arabic and Hebrew captions, and a combo
// box open on a CJK item.
void LanguagesShot(TApplication& app, HeadlessBackend& b, const std::filesystem::path& dir) {
    auto* form = new TForm(&app);
    form->SetCaption("Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713");
    form->SetBounds(40, 40, 300, 250);
    const auto panel = [&](int top, const char* caption) {
        auto* p = new TPanel(form);
        p->SetParent(form);
        p->SetBounds(8, top, 276, 26);
        p->SetCaption(caption);
        return p;
    };
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(8, 8, 276, 16);
    label->SetCaption("Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713");
    panel(30, "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");
    panel(60, "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD (Hebrew)");
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(8, 94, 276, 21);
    for (const char* item : {"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
                             "\u4E2D\u6587\uFF08\u7B80\u4F53\uFF09", "English"})
        combo->Items()->Add(item);
    combo->SetItemIndex(0);
    form->ShowForm();
    // The picture is the form's own surface: the list opens inside it.
    b.SetSupportsPopups(false);
    // Opened only after the form is shown and popups are off, so that the list is drawn into the
    // surface saved below.
    combo->SetDroppedDown(true);
    app.ProcessMessages();
    const std::filesystem::path file = dir / "09-languages.png";
    WritePng(b.FindWindow(form->Window())->Pixels, file.string());
    std::printf("%s\n", file.string().c_str());
    // Closed while popups are still off, the same state it was opened in, before the backend's
    // setting is restored.
    combo->SetDroppedDown(false);
    b.SetSupportsPopups(true);
    // The application outlives this function, so the form is freed here instead of staying until
    // the program ends.
    delete form;
    app.ProcessMessages();
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    try {
        // RenderForm makes its own backend and application, so it is called before the demo's are
        // created.
        if (o.Form) return RenderForm(o);
        const std::filesystem::path dir = o.Dir.value_or("snapshots");
        std::filesystem::create_directories(dir);
        auto backend = std::make_unique<HeadlessBackend>();
        HeadlessBackend& b = *backend;
        b.SetDpi(o.Dpi);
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
        // Gives the panel time to open again before the position of Button2 is read.
        s.Advance(200);
        s.Move(5, 200);

        const TPoint hide = s.Centre(Form1->Button2);
        s.Click(hide.x, hide.y);
        // The slide's own timer ends the loop, so the number of pictures follows the length of the
        // slide.
        for (int frame = 1; tp->SlideTimer()->Enabled(); ++frame) {
            s.Advance(5);
            char name[32];
            // Two digits keep the files in order by name, with frame 2 as "02" ahead of frame 10.
            std::snprintf(name, sizeof name, "04-hide-frame-%02d", frame);
            s.Shot(name);
        }
        s.Shot("05-collapsed");
        // Read only after the slide has ended, so that it is the button's place in the collapsed
        // layout.
        const TPoint show = s.Centre(Form1->Button1);
        s.Click(show.x, show.y);
        s.Advance(200);
        s.Shot("06-shown");

        // Indexed by the same number that is cast to TSides, so the order here must match that
        // type's values. Side 1 gives "07-slide-top"; entry 0 only fills its place.
        const char* names[] = {"none", "top", "bottom", "left", "right",
                               "top-left", "top-right", "bottom-left", "bottom-right"};
        for (int side = 1; side <= 8; ++side) {
            tp->SetSlideTo(static_cast<TSides>(side));
            Form1->SyncControls();
            tp->Collapse();
            s.Advance(40);  // part-way, so the direction shows
            s.Shot(std::string("07-slide-") + names[side]);
            tp->Expand();
            // Lets the panel open again, so that the next direction does not start part-way.
            s.Advance(200);
        }
        // The loop leaves the last direction, number 8, in place; this replaces it before the
        // remaining pictures.
        tp->SetSlideTo(sTop);
        Form1->SyncControls();
        tp->CaptionButton()->SetEnabled(false);
        s.Shot("08-caption-disabled");
        tp->CaptionButton()->SetEnabled(true);
        LanguagesShot(app, b, dir);
        return 0;
    } catch (const std::exception& e) {
        // The stack is already unwound here, so the application and its backend are gone and only
        // the message remains to be printed.
        std::fprintf(stderr, "panel_snapshot: %s\n", e.what());
        return 1;
    }
}
