// A tool panel with two image buttons, built in code. Click the caption bar
// to roll the panel up to it and down again.
//
//   toolpanel                   a real window
//   toolpanel --snapshot DIR    headless: start.png, then collapsed.png
//
// X11's and SDL's headers come first on purpose: the library's headers are
// written to live beside them.
#include <X11/Xlib.h>
#include <SDL.h>

#include "../ExampleMain.h"

using namespace panelkit;

namespace {

// A 16 x 16 glyph: a filled square of `colour` on a transparent background.
TImageList* Glyph(TComponent* owner, TColor colour) {
    auto* list = new TImageList(owner, 16, 16);
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(Rect(0, 0, 16, 16));
    bmp.Canvas()->Brush()->SetColor(colour);
    bmp.Canvas()->FillRect(Rect(3, 3, 13, 13));
    list->AddMasked(&bmp, clFuchsia);
    return list;
}

TForm* Build(TApplication& app, const std::vector<std::string>&) {
    auto* form = new TForm(&app);
    form->SetCaption("Tool panel example");
    form->SetClientWidth(320);
    form->SetClientHeight(220);
    form->SetColor(clWhite);

    auto* tools = new TToolPanel(form);
    tools->SetParent(form);
    tools->SetBounds(10, 10, 180, 160);
    tools->SetCaption("Tools");
    tools->SetColor(RGB(200, 230, 255));
    tools->SetCapHeight(20);

    const char* captions[] = {"Open", "Save"};
    const TColor colours[] = {clRed, clBlue};
    for (int i = 0; i < 2; ++i) {
        auto* b = new TImButton(form);
        b->SetParent(tools);
        b->SetBounds(10, 30 + i * 40, 100, 32);
        b->SetImages(Glyph(form, colours[i]));
        b->SetCaption(captions[i]);
        b->SetLayout(blGlyphLeft);
        b->OnClick = [caption = std::string(captions[i])](TObject*) { std::printf("%s\n", caption.c_str()); };
    }
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    return example::Run(argc, argv, Build, [](example::Headless& h) {
        h.Shot("start");
        h.Click(60, 20);  // the caption bar
        h.Advance(500);
        h.Shot("collapsed");
    });
}
