#include "Preview.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Unit1.h"
#include <panelkit/core/Exceptions.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/Reader.h>

using namespace panelkit;

TPreview::~TPreview() { delete FForm; }

TForm* TPreview::Build(std::string_view text, const std::string& folder) {
    // The form is made of the class the description names. The demo's form
    // reads its own description when created, so it is given this one.
    const std::string cls = ReadRootClass(text);
    if (SameText(cls, TForm1::StaticClassName())) return new TForm1(&FApp, text);
    const TRegisteredClass* reg = FindClass(cls);
    if (!reg) throw EReadError("line 1: the root's class '" + cls + "' is not registered");
    TComponent* root = reg->Create(&FApp);
    auto* form = dynamic_cast<TForm*>(root);
    if (!form) {
        delete root;
        throw EReadError("line 1: the description's root is a " + cls + ", not a form");
    }
    try {
        if (form->ComponentCount() != 0)
            throw EReadError("line 1: " + cls + " builds itself from a description of its own");
        TReaderOptions options;
        options.BaseFolder = folder;
        ReadComponent(text, form, options);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

void TPreview::Replace(TForm* form, bool errorOnly) {
    // The new form takes the old one's place, so that the window stays put
    // while the description is edited.
    if (FForm) {
        form->SetLeft(FForm->Left());
        form->SetTop(FForm->Top());
    }
    form->ShowForm();
    TForm* old = FForm;
    FForm = form;
    FStrip = nullptr;
    FErrorOnly = errorOnly;
    delete old;
}

void TPreview::ShowError(const std::string& error) {
    FError = error;
    FErrorLine = 0;
    if (const size_t at = error.find("line "); at != std::string::npos)
        FErrorLine = std::atoi(error.c_str() + at + 5);
    if (!FForm) {
        auto* form = new TForm(&FApp);
        form->SetCaption("panel_preview");
        form->SetClientWidth(480);
        form->SetClientHeight(120);
        Replace(form, true);
    }
    if (!FStrip) {
        FStrip = new TPanel(FForm);
        // Sized before it is aligned, so that it sits on the bottom edge:
        // two lines of the form's own text high, at whatever scale it shows.
        FStrip->SetHeight(2 * std::abs(FForm->Font()->Height()) + 6);
        FStrip->SetParent(FForm);
        FStrip->SetAlign(alBottom);
        FStrip->SetBevelOuter(bvNone);
        FStrip->SetAlignment(taLeftJustify);
        FStrip->SetParentColor(false);
        FStrip->SetColor(kStripColor);
        FStrip->SetParentFont(false);
        FStrip->Font()->SetColor(kStripTextColor);
    }
    FStrip->SetCaption("  " + error);
}

bool TPreview::Show(std::string_view text, const std::string& folder) {
    TForm* form = nullptr;
    try {
        form = Build(text, folder);
    } catch (const EReadError& e) {
        ShowError(e.what());
        return false;
    }
    FError.clear();
    FErrorLine = 0;
    Replace(form, false);
    return true;
}

bool TPreview::ShowFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ShowError("cannot open " + path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const size_t slash = path.rfind('/');
    return Show(text.str(), slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1));
}
