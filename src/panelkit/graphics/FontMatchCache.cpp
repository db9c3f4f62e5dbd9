#include <panelkit/graphics/internal/FontMatchCache.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>

#include <panelkit/graphics/internal/RegularFile.h>

namespace panelkit {

namespace {

constexpr const char* kHeader = "panelkit font matches 1";

// How long a writer waits for another one that holds the folder. Saving is
// only an optimisation, so a lock held for longer (a hung or hostile
// process) costs one wait, after which this process stops saving.
constexpr long kLockWaitMs = 2000;

int64_t ModifiedNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

bool Plain(const std::string& s) { return s.find_first_of("\t\n\r") == std::string::npos; }

// fontconfig names files by absolute paths; a relative one was not written here.
bool FontPath(const std::string& s) { return !s.empty() && s[0] == '/' && Plain(s); }

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

bool ToInt(const std::string& s, int64_t& v) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0 && errno == 0;
}

// The file's answers, when every line is one this version writes.
bool Parse(const std::string& text, FontMatchCache::Stamp& stamp, FontMatchCache::Entries& entries) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = SplitTabs(line);
        int64_t a = 0, b = 0, c = 0, d = 0, e = 0, g = 0;
        if (f.size() == 3 && f[0] == "S" && ToInt(f[1], a)) {
            stamp.emplace_back(f[2], a);
        } else if (f.size() == 10 && f[0] == "M" && ToInt(f[1], a) && ToInt(f[4], b) && ToInt(f[6], c) &&
                   ToInt(f[7], d) && ToInt(f[8], e) && ToInt(f[9], g) && a >= 0 && a < 256 && b >= 0 &&
                   b <= INT32_MAX && e >= 0 && e <= 3 && g >= 0 && g <= 3 && FontPath(f[3])) {
            RememberedFont r;
            r.File = f[3];
            r.Index = static_cast<int>(b);
            r.Family = f[5];
            r.Embolden = c != 0;
            r.Oblique = d != 0;
            r.Rendering.Pixels = static_cast<TextRendering::Mode>(e);
            r.Rendering.Hint = static_cast<TextRendering::Hinting>(g);
            entries[{f[2], static_cast<TFontStyles>(a)}] = std::move(r);
        } else {
            return false;
        }
    }
    return !stamp.empty();
}

// Reads the file and keeps its answers only when it passes every check:
// a regular file within the size limit, in this version's form, written
// under the configuration that is there now, naming only regular font files.
bool ReadTrusted(const std::string& path, FontMatchCache::Stamp& stamp, FontMatchCache::Entries& entries) {
    RegularFile file(path, FontMatchCache::kMaxBytes);
    std::vector<unsigned char> bytes;
    if (!file.Ok() || !file.ReadAll(bytes)) return false;
    FontMatchCache::Stamp s;
    FontMatchCache::Entries e;
    if (!Parse(std::string(bytes.begin(), bytes.end()), s, e)) return false;
    // Anything changed since the answers were written: believe none of them.
    for (const auto& [p, ns] : s)
        if (ModifiedNs(p) != ns) return false;
    // A font file that became a FIFO or a device would block or never end
    // when opened; the face is opened with its own check too, but an answer
    // naming one says the file is not what this library wrote.
    std::set<std::string> checked;
    for (const auto& [key, font] : e) {
        if (!checked.insert(font.File).second) continue;
        struct stat st {};
        if (::stat(font.File.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    }
    stamp = std::move(s);
    entries = std::move(e);
    return true;
}

// Waits a bounded time for the exclusive lock on the folder's descriptor.
// False when another writer kept it; true also where the file system has no
// locks, since the merge before the rename then still keeps most answers.
bool LockFolder(int fd) {
    timespec start {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    long pauseMs = 1;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long waitedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waitedMs >= kLockWaitMs) return false;
        const timespec pause {0, pauseMs * 1000000};
        ::nanosleep(&pause, nullptr);
        pauseMs = std::min(pauseMs * 2, 50L);
    }
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FontMatchCache::FontMatchCache(std::string path) : FPath(std::move(path)) {}

std::string FontMatchCache::DefaultPath() {
    if (const char* p = std::getenv("PANELKIT_FONT_CACHE")) return p;
    for (const char* v : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        if (std::getenv(v)) return "";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/panelkit/font-matches";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/panelkit/font-matches";
    return "";
}

void FontMatchCache::Load() {
    if (FLoaded) return;
    FLoaded = true;
    if (FPath.empty()) return;
    // A file that fails a check leaves nothing remembered, so the first
    // answer stored writes it anew.
    ReadTrusted(FPath, FStamp, FEntries);
}

bool FontMatchCache::Find(const std::string& family, TFontStyles style, RememberedFont& out) {
    Load();
    const auto it = FEntries.find({family, style});
    if (it == FEntries.end()) return false;
    out = it->second;
    return true;
}

void FontMatchCache::Store(const std::string& family, TFontStyles style, const RememberedFont& font,
                           const std::vector<std::string>& dependsOn) {
    Load();
    if (FPath.empty() || dependsOn.empty() || !Plain(family) || !FontPath(font.File) || !Plain(font.Family)) return;
    Stamp stamp;
    for (const std::string& p : dependsOn)
        if (Plain(p)) stamp.emplace_back(p, ModifiedNs(p));
    // Answers given under another configuration go.
    if (stamp != FStamp) FEntries.clear();
    FStamp = std::move(stamp);
    FEntries[{family, style}] = font;
    Save();
}

void FontMatchCache::Save() {
    if (FSaveOff) return;
    const size_t slash = FPath.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Creates the missing directories one level at a time.
        for (size_t at = FPath.find('/', 1); at != std::string::npos && at <= slash; at = FPath.find('/', at + 1))
            ::mkdir(FPath.substr(0, at).c_str(), 0700);
    }
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : FPath.substr(0, slash);

    // Programs starting together each remember other families: holding the
    // folder while they read, merge and rename, none replaces the file
    // between another's read and rename.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folderFd < 0) return;
    if (!LockFolder(folderFd)) {
        FSaveOff = true;
        ::close(folderFd);
        return;
    }

    // What the others wrote under the same configuration joins ours; ours
    // wins where both answered.
    Stamp diskStamp;
    Entries disk;
    if (ReadTrusted(FPath, diskStamp, disk) && diskStamp == FStamp) FEntries.merge(disk);

    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [path, ns] : FStamp) out << "S\t" << ns << '\t' << path << '\n';
    for (const auto& [key, f] : FEntries)
        out << "M\t" << int{key.second} << '\t' << key.first << '\t' << f.File << '\t' << f.Index << '\t' << f.Family
            << '\t' << int{f.Embolden} << '\t' << int{f.Oblique} << '\t' << int{f.Rendering.Pixels} << '\t'
            << int{f.Rendering.Hint} << '\n';

    // Written to a new file of its own beside the target and renamed, so
    // that a program starting meanwhile reads the old file or the new one,
    // never half of one, and a link planted at a guessable name is never
    // followed.
    std::string temp = FPath + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) {
        const bool written = WriteAll(fd, out.str());
        if (::close(fd) == 0 && written && std::rename(temp.c_str(), FPath.c_str()) == 0) temp.clear();
        if (!temp.empty()) ::unlink(temp.c_str());
    }
    ::flock(folderFd, LOCK_UN);
    ::close(folderFd);
}

}  // namespace panelkit
