// Files a user or attacker can put where the library reads at start-up or on
// a program's behalf: each case ends with the sound result or an error
// naming the file, within bounded memory.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/graphics/Png.h>
#include <panelkit/graphics/internal/FontEngine.h>
#include <panelkit/graphics/internal/FontMatchCache.h>

using namespace panelkit;
namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// `ulimit -v 1500000`, in KiB.
constexpr rlim_t kAddressSpaceLimit = rlim_t{1500000} * 1024;

fs::path ScratchDir(const char* what) {
    const fs::path d = fs::path(::testing::TempDir()) / ("panelkit-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

Surface Filled(int w, int h) {
    Surface s;
    s.Resize(w, h, 0xFF336699u);
    return s;
}

// Loads the file into a list of the size given; true when that gives the
// images expected (0: an error naming the file).
bool Loads(const std::string& path, int listW, int listH, int images) {
    TImageList list(nullptr, listW, listH);
    try {
        list.AddFromFile(path);
    } catch (const EInvalidGraphic& e) {
        return images == 0 && e.Message().find(path) != std::string::npos;
    }
    return list.Count() == images;
}

struct Case {
    const char* What;
    std::function<void(const std::string& path)> Make;
    std::function<bool(const std::string& path)> Ends;
};

// Each case runs in a child under the address-space limit (not under
// AddressSanitizer, whose shadow memory alone is larger); a case that blocks
// keeps the child from exiting, and one that allocates without bound fails
// its allocation there.
TEST(HostileFiles, EachEndsWithinTheAddressSpaceLimit) {
    const fs::path dir = ScratchDir("hostile-files");
    const std::vector<Case> cases = {
        {"a one-row PNG 16384 pixels wide split into 1 x 16384 images",
         [](const std::string& p) { WritePng(Filled(16384, 1), p); },
         [](const std::string& p) { return Loads(p, 1, 16384, 0); }},
        {"a picture named by a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         [](const std::string& p) { return Loads(p, 16, 16, 0); }},
        {"a picture linked to an endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         [](const std::string& p) { return Loads(p, 16, 16, 0); }},
        {"a picture past the file size limit",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "BM";
             fs::resize_file(p, std::uintmax_t{1} << 32);
         },
         [](const std::string& p) { return Loads(p, 16, 16, 0); }},
        {"a large sound strip", [](const std::string& p) { WritePng(Filled(4096, 1024), p); },
         [](const std::string& p) { return Loads(p, 64, 1024, 64); }},
        {"a font cache linked to an endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         [](const std::string& p) {
             RememberedFont f;
             return !FontMatchCache(p).Find("Liberation Sans", 0, f);
         }},
        {"a font cache that is a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         [](const std::string& p) {
             RememberedFont f;
             return !FontMatchCache(p).Find("Liberation Sans", 0, f);
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string path = (dir / ("case" + std::to_string(i))).string();
        cases[i].Make(path);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!kAddressSanitizer) {
                const rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
            }
            bool ended = false;
            try {
                ended = cases[i].Ends(path);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(ended ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << cases[i].What << ": killed by signal " << WTERMSIG(status);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0)
                << cases[i].What << (WEXITSTATUS(status) == 2 ? ": threw something else" : ": wrong result");
        }
    }
    fs::remove_all(dir);
}

// The first scalable font file installed, to remember under a name of our own.
std::string SomeFontFile() {
    std::error_code ec;
    for (fs::recursive_directory_iterator it("/usr/share/fonts", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".ttf") return it->path().string();
    return "";
}

// Remembers two names for the font file, one through a copy that is then
// swapped for a FIFO, and exits 0 when the swapped one was not opened.
[[noreturn]] void ResolveAcrossASwap(const std::string& font) {
    const fs::path dir = ScratchDir("font-fifo");
    const std::string cache = (dir / "font-matches").string(), stamp = (dir / "stamp").string(),
                      swapped = (dir / "swapped.ttf").string();
    std::ofstream(stamp) << "x";
    fs::copy_file(font, swapped);
    struct stat st {};
    ::stat(stamp.c_str(), &st);
    const long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    std::ofstream(cache) << "panelkit font matches 1\nS\t" << ns << '\t' << stamp << "\nM\t0\tPk Kept\t" << font
                         << "\t0\tPk Kept\t0\t0\t1\t1\nM\t0\tPk Swapped\t" << swapped
                         << "\t0\tPk Swapped\t0\t0\t1\t1\n";
    ::setenv("PANELKIT_FONT_CACHE", cache.c_str(), 1);
    // Reads the cache, which then names two regular files, and opens the first.
    const bool kept = ResolveFontFace("Pk Kept", -12, 0, 96).Describe().find(font) != std::string::npos;
    fs::remove(swapped);
    ::mkfifo(swapped.c_str(), 0600);
    const bool avoided = ResolveFontFace("Pk Swapped", -12, 0, 96).Describe().find(swapped) == std::string::npos;
    fs::remove_all(dir);
    std::exit(kept && avoided ? 0 : 1);
}

// A remembered font file that became a FIFO after the cache was read must
// not be handed to FreeType, which would wait on it for ever: the face comes
// from fontconfig instead. In a fresh process, as the engine and its cache
// are the process's own.
TEST(HostileFiles, ARememberedFontFileThatBecameAFifoIsNotOpened) {
    const std::string font = SomeFontFile();
    if (font.empty()) GTEST_SKIP() << "no .ttf under /usr/share/fonts";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ResolveAcrossASwap(font), ::testing::ExitedWithCode(0), "");
}

}  // namespace
