// Builds a form from a stored description given on the command line. The
// program names none of the classes it shows: once the components are
// registered, the reader knows every class of the library.
//
//   load_form FILE.form                   a real window
//   load_form --snapshot DIR FILE.form    headless: form.png
#include <stdexcept>

#include "../ExampleMain.h"

using namespace panelkit;

namespace {

TForm* Build(TApplication& app, const std::vector<std::string>& args) {
    if (args.size() != 1) throw std::runtime_error("usage: load_form [--snapshot DIR] FILE.form");

    RegisterComponentClasses();
    auto* form = new TForm(&app);
    try {
        // A bad description raises EReadError naming the line. File names
        // in it (an image list's FileName) are relative to its folder.
        ReadComponentFile(args[0], form);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    return example::Run(argc, argv, Build, [](example::Headless& h) { h.Shot("form"); });
}
