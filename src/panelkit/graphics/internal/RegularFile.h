#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace panelkit {

// A file the library reads at start-up or on a program's behalf: the font
// match cache, font files, pictures. Whoever can write the path (a user's
// cache folder, a picture a program is handed) could put a FIFO, a device or
// a huge file there; a FIFO blocks a plain open for ever and a device reads
// without end. So the file is opened without blocking and judged through the
// descriptor it opened, never by a check of the path before the open.
class RegularFile {
public:
    // Opens path for reading; Ok() is false, with a reason in Refusal(), when
    // it cannot be opened, is not a regular file or holds more than maxBytes.
    RegularFile(const std::string& path, std::uint64_t maxBytes);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool Ok() const { return FFd >= 0; }
    int Fd() const { return FFd; }
    std::uint64_t Size() const { return FSize; }
    // Why the file was refused, to follow "<path>: ".
    const std::string& Refusal() const { return FRefusal; }

    // Reads the whole file. False, with the reason in Refusal(), when reading
    // fails or the file has grown past the limit since it was opened.
    bool ReadAll(std::vector<unsigned char>& out);

    // Hands the descriptor over to the caller, who closes it.
    int Release();

private:
    int FFd = -1;
    std::uint64_t FSize = 0;
    std::uint64_t FMax = 0;
    std::string FRefusal;
};

}  // namespace panelkit
