#include <panelkit/graphics/Png.h>

#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/internal/ImageFile.h>
#include <panelkit/graphics/internal/RegularFile.h>

namespace panelkit {

namespace {

[[noreturn]] void Fail(const char* verb, const std::string& path, const std::string& reason) {
    throw Exception(std::string("Cannot ") + verb + " PNG file \"" + path + "\": " + reason);
}

// The simplified API keeps all of libpng's state in the png_image, so a
// single png_image_free on every path is enough to leave nothing behind.
struct ImageGuard {
    png_image Image;
    ImageGuard() {
        std::memset(&Image, 0, sizeof Image);
        Image.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&Image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
};

}  // namespace

void WritePng(const Surface& surface, const std::string& path) {
    if (surface.Width <= 0 || surface.Height <= 0) Fail("write", path, "the image is empty");
    bool opaque = true;
    for (uint32_t p : surface.Pixels) opaque = opaque && (p >> 24) == 0xFFu;

    const int channels = opaque ? 3 : 4;
    std::vector<png_byte> rows(static_cast<std::size_t>(surface.Width) * static_cast<std::size_t>(surface.Height) *
                               static_cast<std::size_t>(channels));
    png_byte* out = rows.data();
    for (uint32_t p : surface.Pixels) {
        *out++ = static_cast<png_byte>(p >> 16);
        *out++ = static_cast<png_byte>(p >> 8);
        *out++ = static_cast<png_byte>(p);
        if (!opaque) *out++ = static_cast<png_byte>(p >> 24);
    }

    ImageGuard g;
    g.Image.width = static_cast<png_uint_32>(surface.Width);
    g.Image.height = static_cast<png_uint_32>(surface.Height);
    g.Image.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;

    // A new file beside the target, renamed over it once complete: a reader
    // never sees half a picture, and a link planted at the target's name is
    // replaced, never followed.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) Fail("write", path, std::strerror(errno));
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int err = errno;
        close(fd);
        unlink(temp.c_str());
        Fail("write", path, std::strerror(err));
    }
    const bool written = png_image_write_to_stdio(&g.Image, file, 0, rows.data(), 0, nullptr) != 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        unlink(temp.c_str());
        Fail("write", path, written ? std::string("cannot finish the file") : std::string(g.Image.message));
    }
    // mkstemp made the file private; a picture is as readable as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temp.c_str(), 0666 & ~mask);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        Fail("write", path, std::strerror(err));
    }
}

Surface DecodePng(const unsigned char* data, std::size_t size, const std::string& name) {
    ImageGuard g;
    if (!png_image_begin_read_from_memory(&g.Image, data, size)) Fail("read", name, g.Image.message);
    const long long w = g.Image.width, h = g.Image.height;
    if (w > TBitmap::kMaxSide || h > TBitmap::kMaxSide || w * h > TBitmap::kMaxPixels)
        Fail("read", name, "the image is too large");

    // BGRA in memory is 0xAARRGGBB in a little-endian uint32_t.
    g.Image.format = PNG_FORMAT_BGRA;
    Surface s;
    s.Resize(static_cast<int>(w), static_cast<int>(h));
    static_assert(std::endian::native == std::endian::little, "surface pixels are read as BGRA bytes");
    if (!png_image_finish_read(&g.Image, nullptr, s.Pixels.data(), 0, nullptr)) Fail("read", name, g.Image.message);
    return s;
}

Surface ReadPng(const std::string& path) {
    // libpng's own file reader would block on a FIFO and read a device
    // without end.
    std::vector<unsigned char> data;
    {
        RegularFile file(path, kMaxImageFileBytes);
        if (!file.Ok() || !file.ReadAll(data)) Fail("read", path, file.Refusal());
    }
    return DecodePng(data.data(), data.size(), path);
}

}  // namespace panelkit
