// A tool window built in code: edits to type into, an editable list, check
// boxes, radio buttons and Alt+letter mnemonics. "Apply" prints what was
// chosen.
//
//   tool_window                   a real window
//   tool_window --snapshot DIR    headless: start.png, then typed.png
#include <cstdio>

#include "../ExampleMain.h"

using namespace panelkit;

namespace {

// Plain pointers to controls that the form owns. The right-hand radio button has no entry because
// the Apply handler reads an unchecked Left as "right".
struct Fields {
    TEdit* Name = nullptr;
    TEdit* Password = nullptr;
    TComboBox* Kind = nullptr;
    TCheckBox* Bold = nullptr;
    TCheckBox* Wrap = nullptr;
    TRadioButton* Left = nullptr;
};

// Place the control first: the label takes its row from the control's Top, plus 4 pixels to line
// up the text, so an edit at 12 gets its label at 16. The focus control is what the caption's
// Alt+letter leads to.
TLabel* LabelFor(TForm* form, TWinControl* control, const char* caption) {
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(12, control->Top() + 4, 64, 13);
    label->SetCaption(caption);
    label->SetFocusControl(control);
    return label;
}

// The form owns every control made here, while the parent may be a panel inside it; left and top
// count from that parent.
template <class T>
T* Place(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
    auto* c = new T(form);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TForm* Build(TApplication& app, const std::vector<std::string>&) {
    auto* form = new TForm(&app);
    form->SetCaption("Tool window example");
    form->SetClientWidth(328);
    form->SetClientHeight(236);
    // The fields live as long as the form; the handlers below share them.
    auto fields = std::make_shared<Fields>();

    fields->Name = Place<TEdit>(form, form, 80, 12, 236, 21);
    LabelFor(form, fields->Name, "&Name:");
    fields->Password = Place<TEdit>(form, form, 80, 44, 236, 21);
    fields->Password->SetPasswordChar(U'\u25CF');
    LabelFor(form, fields->Password, "&Password:");
    fields->Kind = Place<TComboBox>(form, form, 80, 76, 236, 21);
    fields->Kind->SetStyle(csDropDown);
    for (const char* kind : {"Document", "Drawing", "Spreadsheet", "Presentation"}) fields->Kind->Items()->Add(kind);
    LabelFor(form, fields->Kind, "&Kind:");

    fields->Bold = Place<TCheckBox>(form, form, 80, 110, 110, 17);
    fields->Bold->SetCaption("&Bold");
    fields->Wrap = Place<TCheckBox>(form, form, 80, 132, 110, 17);
    fields->Wrap->SetCaption("&Wrap lines");
    fields->Wrap->SetChecked(true);

    // The borderless panel makes the two radio buttons a group of their own. Their tops, 106 + 4
    // and 106 + 26, match the check boxes at 110 and 132.
    auto* side = Place<TPanel>(form, form, 200, 106, 116, 48);
    side->SetBevelOuter(bvNone);
    fields->Left = Place<TRadioButton>(form, side, 4, 4, 108, 17);
    fields->Left->SetCaption("&Left");
    fields->Left->SetChecked(true);
    Place<TRadioButton>(form, side, 4, 26, 108, 17)->SetCaption("&Right");

    // The right edge, 241 + 75 = 316, meets that of the edits, 80 + 236.
    auto* apply = Place<TButton>(form, form, 241, 200, 75, 25);
    apply->SetCaption("&Apply");
    // Capturing the shared pointer by value keeps the fields alive after Build returns.
    apply->OnClick = [fields](TObject*) {
        std::printf("name=%s kind=%s bold=%d wrap=%d align=%s\n", fields->Name->Text().c_str(),
                    fields->Kind->Text().c_str(), fields->Bold->Checked(), fields->Wrap->Checked(),
                    fields->Left->Checked() ? "left" : "right");
        // Piped output is buffered, so without the flush the line could appear late.
        std::fflush(stdout);
    };
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    return example::Run(argc, argv, Build, [](example::Headless& h) {
        h.Shot("start");
        h.Type("Grüße");
        // Alt+K moves the focus through the label of Kind, so the next text lands there.
        h.Key('K', ssAlt);
        h.Type("Dr");
        h.Key('B', ssAlt);
        h.Shot("typed");
    });
}
