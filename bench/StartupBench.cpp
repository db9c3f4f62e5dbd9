// Start-up of the real demo to its first presented frame, side by side with
// a bare SDL2 program (bench/bare/BareSdlWindow.c) that opens a window of the
// same size on the same plain framebuffer surface and presents one frame.
// Both report the frame down the pipe named by PANEL_FIRST_FRAME_FD; the time
// runs from just before the spawn to that byte. Peak resident memory is the
// child's ru_maxrss. The two programs take turns so that a busy moment of the
// machine hits both alike; the figures are medians.
// Targets: demo time within 1.3x of the bare program's, peak resident memory
// within 6 MiB of it. Needs a display (tools/run-bench.sh provides Xvfb).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 15;
constexpr int kChildFd = 100;  // where the child finds the pipe

struct StartUp {
    double Ms = 0;       // spawn to first frame
    double PeakMiB = 0;  // peak resident set
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Spawns exe, waits for its first frame, closes it, and reaps it. Empty on
// any failure, with the reason in `error`.
std::optional<StartUp> Measure(const char* exe, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);  // the copy loses O_CLOEXEC
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("PANEL_FIRST_FRAME_FD=", 0) != 0) envStore.emplace_back(*e);
    envStore.push_back("PANEL_FIRST_FRAME_FD=" + std::to_string(kChildFd));
    std::vector<char*> env;
    for (auto& s : envStore) env.push_back(s.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe), nullptr};

    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error = std::string("cannot start ") + exe;
        return std::nullopt;
    }
    pollfd p{fds[0], POLLIN, 0};
    char byte = 0;
    const bool framed = poll(&p, 1, 10000) == 1 && read(fds[0], &byte, 1) == 1;
    const auto t1 = Clock::now();
    close(fds[0]);
    // SIGTERM would race with SDL's wait for events; the figures are taken.
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!framed) {
        error = std::string(exe) + " showed no frame within 10 s";
        return std::nullopt;
    }
    return StartUp{std::chrono::duration<double, std::milli>(t1 - t0).count(),
                   static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display (tools/run-bench.sh starts Xvfb when there is none)");
        return;
    }
    for (auto _ : state) {
        std::vector<double> demoMs, bareMs, demoMiB, bareMiB;
        std::string error;
        // One unmeasured start of each warms the file cache.
        Measure(PANEL_DEMO_EXE, error);
        Measure(BARE_SDL_EXE, error);
        for (int i = 0; i < kRounds && error.empty(); ++i) {
            const auto demo = Measure(PANEL_DEMO_EXE, error);
            const auto bare = Measure(BARE_SDL_EXE, error);
            if (!demo || !bare) break;
            demoMs.push_back(demo->Ms);
            bareMs.push_back(bare->Ms);
            demoMiB.push_back(demo->PeakMiB);
            bareMiB.push_back(bare->PeakMiB);
        }
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double d = Median(demoMs), b = Median(bareMs);
        const double dm = Median(demoMiB), bm = Median(bareMiB);
        state.SetIterationTime(d / 1000.0);
        state.counters["demo_ms"] = d;
        state.counters["bare_ms"] = b;
        state.counters["x_bare"] = d / b;
        state.counters["demo_MiB"] = dm;
        state.counters["bare_MiB"] = bm;
        state.counters["extra_MiB"] = dm - bm;
        std::printf("first frame, median of %d starts: demo %.1f ms, bare SDL2 %.1f ms, ratio %.2f (target < 1.3)\n"
                    "peak resident: demo %.1f MiB, bare SDL2 %.1f MiB, difference %.1f MiB (target < 6)\n",
                    kRounds, d, b, d / b, dm, bm, dm - bm);
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
