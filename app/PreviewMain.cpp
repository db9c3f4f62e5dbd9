// panel_preview FILE.form: the description in a real window, read again
// whenever the file is saved. A description that does not read leaves the
// last good form on screen with the reader's error along its bottom.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Preview.h"
#include "Unit1.h"
#include <panelkit/backend/SdlWindow.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

const char kUsage[] =
    "usage: panel_preview [--dpi N] [--dark] FILE.form\n"
    "\n"
    "Shows the form description FILE.form in a window and reads it again\n"
    "whenever the file is saved. A description with an error leaves the last\n"
    "good form on screen and shows the error, with its line, along the bottom.\n"
    "The window follows the desktop's scale and colour scheme unless told:\n"
    "\n"
    "  --dpi N    show the form at N dots per inch (24 to 960)\n"
    "  --dark     use the dark colour scheme\n"
    "  --help     show this help and exit\n";

[[noreturn]] void UsageError(const std::string& what) {
    std::fprintf(stderr, "panel_preview: %s\n%s", what.c_str(), kUsage);
    std::exit(2);
}

// Watches the file's folder rather than the file: editors that save by
// writing a new file and renaming it over the old one replace the file the
// watch was on. The loop sleeps on the watch's descriptor with the display's.
class TFileWatch : public IWaitSource {
public:
    explicit TFileWatch(const std::string& path) {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        FName = slash == std::string::npos ? path : path.substr(slash + 1);
        FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FFd < 0 || inotify_add_watch(FFd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
            throw Exception("cannot watch " + folder + ": " + std::strerror(errno));
    }
    ~TFileWatch() {
        if (FFd >= 0) close(FFd);
    }
    TFileWatch(const TFileWatch&) = delete;
    TFileWatch& operator=(const TFileWatch&) = delete;

    // Whether the file was saved since last asked.
    bool TakeChange() {
        const bool changed = FChanged;
        FChanged = false;
        return changed;
    }

    int PrepareWait(pollfd* fds, int capacity, int& timeoutMs) override {
        (void)timeoutMs;
        if (capacity < 1) return 0;
        fds[0] = pollfd{FFd, POLLIN, 0};
        return 1;
    }
    bool FinishWait(pollfd* fds, int count) override {
        if (count < 1 || !(fds[0].revents & POLLIN)) return false;
        // The form is rebuilt from the loop, never from inside the wait.
        alignas(inotify_event) char buf[4096];
        bool mine = false;
        for (;;) {
            const ssize_t n = read(FFd, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
                if (ev->len && FName == ev->name) mine = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
        FChanged |= mine;
        return mine;
    }

private:
    int FFd = -1;
    std::string FName;
    bool FChanged = false;
};

void Report(const TPreview& preview) {
    if (preview.Error().empty()) std::printf("shown\n");
    else std::printf("error: %s\n", preview.Error().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--dark") {
            setenv("PANELKIT_COLOR_SCHEME", "dark", 1);
        } else if (a == "--dpi") {
            if (i + 1 >= argc) UsageError("--dpi needs a value");
            const std::string v = argv[++i];
            char* end = nullptr;
            errno = 0;
            const long dpi = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || errno || dpi < 24 || dpi > 960)
                UsageError("--dpi takes a whole number from 24 to 960, not '" + v + "'");
            // The backend takes the desktop's scale from here first.
            setenv("PANELKIT_SCALE", std::to_string(static_cast<double>(dpi) / 96.0).c_str(), 1);
        } else if (a.size() > 1 && a[0] == '-') {
            UsageError("unknown option '" + std::string(a) + "'");
        } else if (!file) {
            file = std::string(a);
        } else {
            UsageError("unexpected argument '" + std::string(a) + "'");
        }
    }
    if (!file) UsageError("no description file given");

    std::unique_ptr<IBackend> backend;
    try {
        backend = CreateSdlBackend();
    } catch (const ENoDisplay& e) {
        std::fprintf(stderr, "%s\npanel_preview needs a graphical display; panel_snapshot --form renders a "
                             "description headless.\n", e.what());
        return 1;
    }
    TApplication app(std::move(backend));
    app.Initialize();
    RegisterDemoClasses();
    try {
        TFileWatch watch(*file);
        TPreview preview(app);
        preview.ShowFile(*file);
        Report(preview);
        app.Backend().SetWaitSource(&watch);
        // The application's loop, but ours: the forms come and go as the
        // file changes, and the program ends when the one shown is closed.
        while (!app.Terminated() && preview.Form() && preview.Form()->Visible()) {
            app.ProcessMessages();
            if (watch.TakeChange()) {
                preview.ShowFile(*file);
                Report(preview);
                continue;
            }
            int64_t timeout = -1;
            if (auto due = app.NextTimerDue()) {
                const uint64_t now = app.Backend().NowMs();
                timeout = *due > now ? static_cast<int64_t>(*due - now) : 0;
            }
            BackendEvent ev;
            if (app.Backend().WaitEvent(ev, timeout)) app.HandleEvent(ev);
        }
        app.Backend().SetWaitSource(nullptr);
    } catch (const std::exception& e) {
        app.Backend().SetWaitSource(nullptr);
        std::fprintf(stderr, "panel_preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
