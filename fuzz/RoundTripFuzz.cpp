// What the writer writes, the reader reads: a description that reads is
// shown and written out; that text must read again, and writing the second
// form must give the same text. A failing second read, a difference between
// the two texts, a crash, a leak or a sanitizer report is a finding. The
// screen's resolution is not the 96 pixels per inch most seeds were
// designed at, so the first read scales the form and its values are written
// as scaling left them, at the edges of their ranges too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/components/Components.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

#include "FuzzForm.h"

using namespace panelkit;

namespace {

// Reads, shows and writes one form; the form is freed whatever happens.
std::string ReadShowWrite(FuzzRig& rig, std::string_view text) {
    auto* root = new TFuzzForm(rig.App.get());
    try {
        ReadComponent(text, root);
        root->ShowForm();
        std::string out = WriteComponent(root);
        root->Free();
        rig.Backend->ClearMessages();
        return out;
    } catch (...) {
        root->Free();
        rig.Backend->ClearMessages();
        throw;
    }
}

[[noreturn]] void Finding(const char* what, const std::string& first, const std::string& detail) {
    std::fprintf(stderr, "roundtrip_fuzz: %s\n%s\n--- first written text ---\n%s\n", what, detail.c_str(),
                 first.c_str());
    std::abort();
}

// The first line on which two texts differ, both ways.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0, lineStart = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        if (a[i] == '\n') lineStart = i + 1;
        ++i;
    }
    auto line = [lineStart](const std::string& s) {
        const size_t end = s.find('\n', lineStart);
        return s.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
    };
    return "first write:  " + line(a) + "\nsecond write: " + line(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzRig rig(144);
    std::string first;
    try {
        first = ReadShowWrite(rig, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EReadError&) {
        return 0;  // not a description: nothing to write
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::string second;
    try {
        second = ReadShowWrite(rig, first);
    } catch (const std::exception& e) {
        Finding("the written text does not read back", first, e.what());
    }
    if (first != second) Finding("writing the form read back gives another text", first, FirstDifference(first, second));
    return 0;
}
