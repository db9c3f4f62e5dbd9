// A program of its own, so that what is registered when main starts is
// seen as it is: the platform's classes answer at once, the components only
// once the program has registered them, and until then the reader's error
// says how to make a class known.
#include <cstdio>
#include <string>

#include <panelkit/components/Registration.h>
#include <panelkit/controls/Form.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/Reader.h>

using namespace panelkit;

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

std::string ReadError(const char* text) {
    TForm form(nullptr);
    try {
        ReadComponent(text, &form);
    } catch (const EReadError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

int main() {
    const char* kDescription = "object F : TForm {\n  object P : TSPanel {\n  }\n}\n";
    Expect(FindClass("TPanel") != nullptr, "the platform's classes are known from the start");
    Expect(FindClass("TSPanel") == nullptr, "a component was registered before main");
    const std::string error = ReadError(kDescription);
    Expect(error.find("line 2: unknown class 'TSPanel'") != std::string::npos, "the error names the line and class");
    Expect(error.find("RegisterComponentClasses()") != std::string::npos, "the error names the registration call");
    Expect(error.find("has not run") != std::string::npos, "the error names the likely cause");

    RegisterComponentClasses();
    RegisterComponentClasses();
    for (const char* name : {"TSPanel", "TImages", "TImButton", "TToolPanel"})
        Expect(FindClass(name) != nullptr, name);
    Expect(ReadError(kDescription).empty(), "the description reads once the components are registered");
    std::printf("%s\n", failures ? "registration probe failed" : "registration probe passed");
    return failures ? 1 : 0;
}
