#include <panelkit/graphics/internal/FontMatchCache.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace panelkit {

namespace {

constexpr const char* kHeader = "panelkit font matches 1";

int64_t ModifiedNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

bool Plain(const std::string& s) { return s.find_first_of("\t\n\r") == std::string::npos; }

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
    char* end = nullptr;
    v = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0;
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
    std::ifstream in(FPath);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return;
    std::vector<std::pair<std::string, int64_t>> stamp;
    std::map<std::pair<std::string, TFontStyles>, RememberedFont> entries;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = SplitTabs(line);
        int64_t a = 0, b = 0, c = 0, d = 0, e = 0, g = 0;
        if (f.size() == 3 && f[0] == "S" && ToInt(f[1], a)) {
            // Anything changed since the answers were written: believe none of them.
            if (ModifiedNs(f[2]) != a) return;
            stamp.emplace_back(f[2], a);
        } else if (f.size() == 10 && f[0] == "M" && ToInt(f[1], a) && ToInt(f[4], b) && ToInt(f[6], c) &&
                   ToInt(f[7], d) && ToInt(f[8], e) && ToInt(f[9], g) && a >= 0 && a < 256 && e >= 0 && e <= 3 &&
                   g >= 0 && g <= 3) {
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
            return;  // not a file this version wrote
        }
    }
    if (stamp.empty()) return;
    FStamp = std::move(stamp);
    FEntries = std::move(entries);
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
    if (FPath.empty() || dependsOn.empty() || !Plain(family) || !Plain(font.File) || !Plain(font.Family)) return;
    std::vector<std::pair<std::string, int64_t>> stamp;
    for (const std::string& p : dependsOn)
        if (Plain(p)) stamp.emplace_back(p, ModifiedNs(p));
    // Answers given under another configuration go.
    if (stamp != FStamp) FEntries.clear();
    FStamp = std::move(stamp);
    FEntries[{family, style}] = font;
    Save();
}

void FontMatchCache::Save() const {
    const size_t slash = FPath.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Creates the missing directories one level at a time.
        for (size_t at = FPath.find('/', 1); at != std::string::npos && at <= slash; at = FPath.find('/', at + 1))
            ::mkdir(FPath.substr(0, at).c_str(), 0700);
    }
    std::ostringstream out;
    out << kHeader << '\n';
    for (const auto& [path, ns] : FStamp) out << "S\t" << ns << '\t' << path << '\n';
    for (const auto& [key, f] : FEntries)
        out << "M\t" << int{key.second} << '\t' << key.first << '\t' << f.File << '\t' << f.Index << '\t' << f.Family
            << '\t' << int{f.Embolden} << '\t' << int{f.Oblique} << '\t' << int{f.Rendering.Pixels} << '\t'
            << int{f.Rendering.Hint} << '\n';
    // Written aside and renamed, so that a program starting meanwhile reads
    // the old file or the new one, never half of one.
    const std::string temp = FPath + "." + std::to_string(::getpid());
    {
        std::ofstream file(temp, std::ios::trunc);
        if (!file) return;
        file << out.str();
        if (!file.flush()) {
            std::remove(temp.c_str());
            return;
        }
    }
    if (std::rename(temp.c_str(), FPath.c_str()) != 0) std::remove(temp.c_str());
}

}  // namespace panelkit
