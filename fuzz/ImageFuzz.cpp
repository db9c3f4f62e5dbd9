// Loads arbitrary bytes as a picture file into an image list whose size the
// input chooses, through the same road as a program: a file on disk and
// TImageList::AddFromFile, with its splitting into strips. The first byte
// picks the list's width (1 to 128), the second its height (1 to 128, then
// in steps of 64 up to 8192, to reach the limit on pixels added); the rest
// is the file. A load either adds images of the list's size or raises
// EInvalidGraphic naming the file; anything else is a finding.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/ImageList.h>

using namespace panelkit;

namespace {

// A plain buffer, so that removing the file at exit needs no object that
// may already be destroyed.
char gPath[4096];

const char* FilePath() {
    if (!gPath[0]) {
        const char* tmp = std::getenv("TMPDIR");
        std::snprintf(gPath, sizeof gPath, "%s/panelkit-image-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
        const int fd = ::mkstemp(gPath);
        if (fd < 0) std::abort();
        ::close(fd);
        std::atexit([] { ::unlink(gPath); });
    }
    return gPath;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = 1 + data[0] % 128;
    const int height = data[1] < 128 ? 1 + data[1] : 64 * (data[1] - 127);
    const std::string path = FilePath();
    WriteFile(path, data + 2, size - 2);

    TImageList list(nullptr, width, height);
    try {
        list.AddFromFile(path);
    } catch (const EInvalidGraphic& e) {
        if (e.Message().find(path) == std::string::npos) std::abort();
        if (list.Count() != 0) std::abort();
        return 0;
    }
    if (list.Count() < 1 || static_cast<long long>(list.Count()) * width * height > TImageList::kMaxAddPixels)
        std::abort();
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (int i = 0; i < list.Count(); ++i) {
        const Surface& s = list.ImagePixels(i);
        if (s.Width != width || s.Height != height || s.Pixels.size() != pixels || list.ImageMask(i).size() != pixels)
            std::abort();
    }
    return 0;
}
