// The scale benchmark's four steps once each, for instruction counts that do
// not depend on the machine's load:
//   valgrind --tool=callgrind --collect-atstart=no build/bench/bench/scale_count 100000
// Each step is collected on its own and dumped under its name ("read",
// "write", "paint", "destroy"); callgrind_annotate on each dump gives its
// instructions, which divided by N give the cost per button. Outside
// valgrind the client requests do nothing and the program only runs the
// steps.
#include <cstdio>
#include <cstdlib>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define STEP_BEGIN() CALLGRIND_START_INSTRUMENTATION
#define STEP_END(name) \
    do {                                   \
        CALLGRIND_STOP_INSTRUMENTATION;    \
        CALLGRIND_DUMP_STATS_AT(name);     \
    } while (0)
#else
#define STEP_BEGIN() ((void)0)
#define STEP_END(name) ((void)(name))
#endif

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/controls/Button.h>
#include <panelkit/controls/Form.h>
#include <panelkit/runtime/Application.h>
#include <panelkit/streaming/Reader.h>
#include <panelkit/streaming/Writer.h>

#include "../ScaleForm.h"

using namespace panelkit;
using namespace scaleform;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (n <= 0 || n > kMaxButtons) {
        std::fprintf(stderr, "usage: scale_count N (1..%d)\n", kMaxButtons);
        return 2;
    }
    const std::string& text = Description(n);
    auto backend = std::make_unique<HeadlessBackend>();
    backend->SetMaxClientSize(Point(kColumns * kCellWidth, kMaxButtons / kColumns * kCellHeight));
    TApplication app(std::move(backend));
    auto* form = new TForm(&app);

    STEP_BEGIN();
    ReadComponent(text, form);
    STEP_END("read");

    STEP_BEGIN();
    const std::string written = WriteComponent(form);
    STEP_END("write");

    STEP_BEGIN();
    form->ShowForm();
    app.ProcessMessages();
    STEP_END("paint");

    STEP_BEGIN();
    form->Free();
    STEP_END("destroy");

    std::printf("%d buttons, %zu bytes read, %zu written\n", n, text.size(), written.size());
    return 0;
}
