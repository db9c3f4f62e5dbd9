/*
 * Opens a path once, checks the opened descriptor with fstat, and keeps it only if it is a regular
 * file within the size limit. Failures are recorded as text in FRefusal instead of thrown, so a
 * caller tests Ok() before using the descriptor. ReadAll then reads from that same descriptor and
 * enforces the limit again on the bytes that really arrive.
 */
#include <panelkit/graphics/internal/RegularFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace panelkit {

RegularFile::RegularFile(const std::string& path, std::uint64_t maxBytes) : FMax(maxBytes) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        FRefusal = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        FRefusal = std::string("cannot open the file (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        FRefusal = "is not a regular file";
    } else if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        FRefusal = "the file is too large (" + std::to_string(st.st_size) + " bytes; at most " +
                   std::to_string(maxBytes) + ")";
    } else {
        // The only place that sets FFd, so Ok() means every check above passed; the early return
        // skips the close that the refused cases fall through to.
        FFd = fd;
        FSize = static_cast<std::uint64_t>(st.st_size);
        return;
    }
    ::close(fd);
}

RegularFile::~RegularFile() {
    if (FFd >= 0) ::close(FFd);
}

int RegularFile::Release() {
    const int fd = FFd;
    // With -1 stored, the destructor leaves the descriptor alone and a later ReadAll returns
    // false.
    FFd = -1;
    return fd;
}

bool RegularFile::ReadAll(std::vector<unsigned char>& out) {
    out.clear();
    if (FFd < 0) return false;
    // The size is only a hint (a file may grow, or report 0 as /proc's do),
    // so reading goes on to the end or one byte past the limit.
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(FSize, FMax) + 1));
    std::size_t have = 0;
    for (;;) {
        // The spare byte tells a full file from an oversized one: a 10-byte file gets an 11-byte
        // buffer, reads 10, then 0, and never grows.
        if (have == out.size()) {
            if (have > FMax) {
                out.clear();
                FRefusal = "the file is too large (more than " + std::to_string(FMax) + " bytes)";
                return false;
            }
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(FMax + 1, uint64_t{have} * 2 + 4096)));
        }
        const ssize_t n = ::read(FFd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();
            FRefusal = std::string("cannot read the file (") + std::strerror(errno) + ")";
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    return true;
}

}  // namespace panelkit
