// Renders the demo form headless as a desktop would show it at 192 pixels
// per inch and in the dark colour scheme, a form of wrapped text in several
// scripts, and the same controls left to right and right to left, for the
// README.
//
//   panel_readme_pictures [output-directory]     (default: docs/images)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/CheckBox.h>
#include <panelkit/controls/ComboBox.h>
#include <panelkit/controls/Edit.h>
#include <panelkit/controls/Label.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

// The shown form's pixels, once the loop has painted them, to file.
void Write(TApplication& app, HeadlessBackend& b, TForm* form, const std::filesystem::path& file) {
    app.ProcessMessages();
    WritePng(b.FindWindow(form->Window())->Pixels, file.string());
    std::printf("%s\n", file.string().c_str());
}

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
    Write(app, b, Form1, file);
    Form1 = nullptr;
}

// Word-wrapped labels: a Hebrew paragraph with a Latin phrase, which keeps
// its direction and its right side on every line; Thai, which breaks
// between words; Korean and emoji sequences; and the end ellipsis.
void RenderText(const std::filesystem::path& file) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& b = *backend;
    TApplication app(std::move(backend));
    auto* form = new TForm(&app);
    form->SetCaption("Text");
    form->SetClientWidth(280);
    form->SetClientHeight(250);
    struct Text {
        const char* Caption;
        int Top;
        bool Wrap;
    };
    const Text texts[] = {
        {"\u05D4\u05D2\u05E8\u05E1\u05D4 \u05D4\u05D7\u05D3\u05E9\u05D4: Panel Kit 2.0 "
         "\u05EA\u05D5\u05DE\u05DB\u05EA \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA \u05D5\u05D1\u05E2\u05E8\u05D1\u05D9\u05EA.",
         8, true},
        {"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E02\u0E35\u0E22\u0E19\u0E15\u0E34\u0E14\u0E01\u0E31\u0E19"
         "\u0E42\u0E14\u0E22\u0E44\u0E21\u0E48\u0E40\u0E27\u0E49\u0E19\u0E27\u0E23\u0E23\u0E04\u0E23\u0E30\u0E2B\u0E27\u0E48"
         "\u0E32\u0E07\u0E04\u0E33 \u0E1A\u0E23\u0E23\u0E17\u0E31\u0E14\u0E08\u0E36\u0E07\u0E15\u0E31\u0E14\u0E17\u0E35\u0E48"
         "\u0E04\u0E33",
         72, true},
        {"\uD55C\uAD6D\uC5B4 \uBB38\uC7A5 \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 "
         "\U0001F44D\U0001F3FD \U0001F1E9\U0001F1EA \U0001F1EF\U0001F1F5",
         140, true},
        {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 176, true},
        {"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0928\u092E\u0938\u094D\u0924\u0947 "
         "\u0926\u0941\u0928\u093F\u092F\u093E \u0928\u092E\u0938\u094D\u0924\u0947",
         220, false},
    };
    for (const Text& t : texts) {
        auto* l = new TLabel(form);
        l->SetParent(form);
        l->Font()->SetHeight(-15);
        // Wrapped labels keep their width and grow down; the last one is cut.
        l->SetWordWrap(t.Wrap);
        l->SetAutoSize(t.Wrap);
        l->SetBounds(10, t.Top, 260, 20);
        if (!t.Wrap) l->SetEllipsisPosition(epEndEllipsis);
        l->SetCaption(t.Caption);
    }
    form->ShowForm();
    Write(app, b, form, file);
}

// The same controls twice, left to right and right to left side by side:
// the right-hand panel's BiDiMode mirrors everything in it.
void RenderMirrored(const std::filesystem::path& file) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& b = *backend;
    TApplication app(std::move(backend));
    auto* form = new TForm(&app);
    form->SetCaption("Right to left");
    form->SetClientWidth(540);
    form->SetClientHeight(236);
    for (int side = 0; side < 2; ++side) {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(6 + side * 267, 6, 261, 224);
        panel->SetBevelOuter(bvLowered);
        panel->SetBiDiMode(side == 0 ? bdLeftToRight : bdRightToLeft);
        auto* note = new TLabel(form);
        note->SetParent(panel);
        note->SetWordWrap(true);
        note->SetAutoSize(true);
        note->SetBounds(10, 8, 241, 20);
        // Hebrew that starts with a Latin name: the paragraph reads the
        // panel's way on every wrapped line.
        note->SetCaption("Panel Kit 2 \u05DE\u05E6\u05D9\u05D2 \u05D8\u05E4\u05E1\u05D9\u05DD "
                         "\u05DE\u05D9\u05DE\u05D9\u05DF \u05DC\u05E9\u05DE\u05D0\u05DC "
                         "\u05D5\u05D8\u05E7\u05E1\u05D8 \u05E9\u05E0\u05E9\u05D1\u05E8 "
                         "\u05DC\u05E9\u05D5\u05E8\u05D5\u05EA.");
        auto* thai = new TLabel(form);
        thai->SetParent(panel);
        thai->SetWordWrap(true);
        thai->SetAutoSize(true);
        thai->SetBounds(10, 62, 241, 20);
        thai->SetCaption("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E40\u0E02\u0E35\u0E22\u0E19"
                         "\u0E15\u0E34\u0E14\u0E01\u0E31\u0E19 \U0001F44D\U0001F3FD \U0001F468\u200D"
                         "\U0001F469\u200D\U0001F467");
        auto* edit = new TEdit(form);
        edit->SetParent(panel);
        edit->SetBounds(10, 100, 241, 21);
        edit->SetText("\u05E9\u05DC\u05D5\u05DD 123");
        auto* combo = new TComboBox(form);
        combo->SetParent(panel);
        combo->SetStyle(csDropDownList);
        combo->SetBounds(10, 130, 241, 21);
        combo->Items()->Add("\u05E2\u05D1\u05E8\u05D9\u05EA");
        combo->Items()->Add("English");
        combo->SetItemIndex(0);
        auto* check = new TCheckBox(form);
        check->SetParent(panel);
        check->SetBounds(10, 162, 241, 17);
        check->SetCaption("&\u05E9\u05DE\u05D9\u05E8\u05D4 \u05D0\u05D5\u05D8\u05D5\u05DE\u05D8\u05D9\u05EA");
        check->SetChecked(true);
        auto* ok = new TButton(form);
        ok->SetParent(panel);
        ok->SetBounds(176, 188, 75, 25);
        ok->SetAnchors(akRight | akBottom);
        ok->SetCaption("&\u05D0\u05D9\u05E9\u05D5\u05E8");
    }
    form->ShowForm();
    form->SetActiveControl(nullptr);
    Write(app, b, form, file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "docs/images";
    try {
        std::filesystem::create_directories(dir);
        Render(192, TColorScheme::Light, dir / "demo-192dpi.png");
        Render(96, TColorScheme::Dark, dir / "demo-dark.png");
        RenderText(dir / "text-scripts.png");
        RenderMirrored(dir / "right-to-left.png");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "panel_readme_pictures: %s\n", e.what());
        return 1;
    }
}
