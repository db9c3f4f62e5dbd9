#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <panelkit/graphics/Font.h>
#include <panelkit/graphics/internal/FontEngine.h>

namespace panelkit {

// What fontconfig answered for a family and style.
struct RememberedFont {
    std::string File;
    int Index = 0;
    std::string Family;
    bool Embolden = false;
    bool Oblique = false;
    TextRendering Rendering;
};

// fontconfig reads and parses its whole configuration before it answers the
// first question, which is most of a small program's start-up. Its answers
// for the names a program asks for are kept in a small file and believed
// while none of the files and directories they depend on (configuration
// files, font directories, and the places where such files could appear) has
// changed, so a program whose fonts are all remembered never loads fontconfig.
//
// The file sits where anyone who can write the user's cache folder can put
// anything: it is read only when it is a regular file of at most
// kMaxBytes, and believed only when every line is one this version writes and
// every remembered font file is a regular file; otherwise it is ignored and
// written anew. Programs starting together each add their answers to what
// the others wrote (see Save).
class FontMatchCache {
public:
    // An empty path remembers nothing.
    explicit FontMatchCache(std::string path);

    bool Find(const std::string& family, TFontStyles style, RememberedFont& out);

    // Remembers an answer. dependsOn replaces the files and directories all
    // remembered answers are checked against.
    void Store(const std::string& family, TFontStyles style, const RememberedFont& font,
               const std::vector<std::string>& dependsOn);

    // $PANELKIT_FONT_CACHE, else panelkit/font-matches under the user's cache
    // directory; empty (nothing remembered) when PANELKIT_FONT_CACHE is empty
    // or fontconfig is pointed at another configuration through its
    // environment.
    static std::string DefaultPath();

    // A few hundred bytes a family; a file far larger was not written here.
    static constexpr std::uint64_t kMaxBytes = 1 << 20;

    using Stamp = std::vector<std::pair<std::string, int64_t>>;  // path and modification time, -1 when absent
    using Entries = std::map<std::pair<std::string, TFontStyles>, RememberedFont>;

private:
    void Load();
    void Save();

    std::string FPath;
    bool FLoaded = false;
    bool FSaveOff = false;  // another writer held the folder too long: remember only in memory
    Stamp FStamp;
    Entries FEntries;
};

}  // namespace panelkit
