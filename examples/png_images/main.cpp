// Fills image lists from PNG files (their own transparency) and shows each
// in an image button.
//
//   png_images A.png [B.png ...]                   a real window
//   png_images --snapshot DIR A.png [B.png ...]    headless: images.png
#include <stdexcept>

#include "../ExampleMain.h"

using namespace panelkit;

namespace {

TForm* Build(TApplication& app, const std::vector<std::string>& files) {
    if (files.empty()) throw std::runtime_error("usage: png_images [--snapshot DIR] FILE.png ...");
    auto* form = new TForm(&app);
    form->SetCaption("Images from PNG files");
    form->SetClientWidth(80 * static_cast<int>(files.size()) + 20);
    form->SetClientHeight(100);
    form->SetColor(clWhite);

    for (std::size_t i = 0; i < files.size(); ++i) {
        // 32 x 32 images; a wider file gives one image per 32-pixel strip.
        auto* list = new TImageList(form, 32, 32);
        list->AddFromFile(files[i]);  // EInvalidGraphic names a bad file
        auto* b = new TImButton(form);
        b->SetParent(form);
        b->SetBounds(10 + 80 * static_cast<int>(i), 10, 72, 72);
        b->SetImages(list);
        b->SetLayout(blGlyphTop);
        b->SetCaption("Image " + std::to_string(i + 1));
    }
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    return example::Run(argc, argv, Build, [](example::Headless& h) { h.Shot("images"); });
}
