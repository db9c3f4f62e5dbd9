#pragma once
#include <string>
#include <string_view>
#include <vector>
#include <panelkit/core/Export.h>

namespace panelkit {

class TComponent;

/// Objects and property blocks nest at most this deep in a description.
constexpr int kMaxDescriptionDepth = 64;

/// Reads a stored form description (docs/form-format.md) into `root`, an
/// existing instance of the description's root class: the root's properties,
/// then each nested component, created with the root as owner. Bad input
/// raises EReadError naming the line. The whole description is checked
/// before anything is changed, so a rejected description leaves the root as
/// it was; should a property writer itself fail while the components are
/// built, the components created so far are destroyed and the root is left
/// part-way (the caller should discard it).
PANELKIT_API void ReadComponent(std::string_view text, TComponent* root);

/// What a description may reach beyond its own text.
struct PANELKIT_API TReaderOptions {
    /// The folder that file names in the description (an image list's
    /// FileName) are relative to. A name may lead only to a file inside it:
    /// an absolute name, or one that leaves the folder (through "..", or a
    /// symbolic link that points out), is refused naming the line. Empty:
    /// the description may name no file.
    std::string BaseFolder;
    /// Further folders whose files the description may name, by an absolute
    /// name or by a relative one that leads there; the program's choice.
    std::vector<std::string> AllowedFolders;
};

/// ReadComponent, with file names resolved as the options say.
PANELKIT_API void ReadComponent(std::string_view text, TComponent* root, const TReaderOptions& options);

/// The largest description file ReadComponentFile reads.
constexpr unsigned long long kMaxDescriptionFileBytes = 256ULL * 1024 * 1024;
/// Reads the description file at `path` (a regular file of at most
/// kMaxDescriptionFileBytes); file names in it are relative to its folder,
/// which replaces options.BaseFolder. A file that cannot be read raises
/// EReadError naming it.
PANELKIT_API void ReadComponentFile(const std::string& path, TComponent* root, TReaderOptions options = {});

/// The same from an embedded resource (such as "TFORM1").
PANELKIT_API void ReadComponentRes(const std::string& resourceName, TComponent* root);

/// The class a description's root object is of, as the reader parses it, so
/// that a program can create the right root before reading. Bad syntax
/// raises EReadError naming the line; the class need not be registered.
PANELKIT_API std::string ReadRootClass(std::string_view text);

}  // namespace panelkit
