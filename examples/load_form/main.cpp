// Builds a form from a stored description given on the command line. The
// program names none of the classes it shows: once the components are
// registered, the reader knows every class of the library.
//
//   load_form FILE.form                   a real window
//   load_form --snapshot DIR FILE.form    headless: form.png
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "../ExampleMain.h"

using namespace panelkit;

namespace {

TForm* Build(TApplication& app, const std::vector<std::string>& args) {
    if (args.size() != 1) throw std::runtime_error("usage: load_form [--snapshot DIR] FILE.form");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + args[0]);
    std::ostringstream text;
    text << in.rdbuf();

    RegisterComponentClasses();
    auto* form = new TForm(&app);
    try {
        // A bad description raises EReadError naming the line.
        ReadComponent(text.str(), form);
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
