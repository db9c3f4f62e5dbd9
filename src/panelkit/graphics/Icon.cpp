/*
 * Turns the bytes of an .ico file into one Surface. ReadIcon walks the directory, ranks the images
 * by size and depth, and hands the best DIB to DecodeDib, which reads header, palette, colour rows
 * and mask in their stored order. Offsets and sizes that come from the data are checked through
 * Reader before the bytes behind them are used, and a failed check ends in Invalid, which throws.
 * Nothing is kept between calls.
 */
#include <panelkit/graphics/Icon.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Resources.h>

namespace panelkit {

namespace {

// Icons stop at 256 x 256; anything larger is a hostile or broken header.
constexpr int64_t kMaxSide = 256;
constexpr std::size_t kDirSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoSize = 40;

[[noreturn]] void Invalid(const std::string& reason) {
    throw EInvalidGraphic("Icon image is not valid: " + reason);
}

// Little-endian reads; every read is checked against the end of the data.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : FData(data), FSize(size) {}

    // Subtracting from FSize instead of adding offset and count rules out wraparound. With 100
    // bytes, offset 90 and count 20 compare 20 with 10 and fail; offset 100 with count 0 passes.
    bool Has(uint64_t offset, uint64_t count) const { return offset <= FSize && count <= FSize - offset; }
    void Need(uint64_t offset, uint64_t count, const char* what) const {
        if (!Has(offset, count)) Invalid(what);
    }
    // Does no check of its own: the caller must have covered the bytes it will read with Need or
    // Has.
    const unsigned char* At(std::size_t offset) const { return FData + offset; }
    uint8_t U8(std::size_t at) const {
        Need(at, 1, "truncated data");
        return FData[at];
    }
    uint16_t U16(std::size_t at) const {
        Need(at, 2, "truncated data");
        return static_cast<uint16_t>(FData[at] | (FData[at + 1] << 8));
    }
    uint32_t U32(std::size_t at) const {
        Need(at, 4, "truncated data");
        // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more
        // shifted by 24 would not fit an int.
        return static_cast<uint32_t>(FData[at]) | (static_cast<uint32_t>(FData[at + 1]) << 8) |
               (static_cast<uint32_t>(FData[at + 2]) << 16) | (static_cast<uint32_t>(FData[at + 3]) << 24);
    }
    int32_t I32(std::size_t at) const { return static_cast<int32_t>(U32(at)); }

private:
    const unsigned char* FData;
    std::size_t FSize;
};

// Area and Depth come from the directory and only rank the images; DecodeDib takes the real
// dimensions from the image's own header.
struct Entry {
    std::size_t Offset = 0;
    std::size_t Size = 0;
    int64_t Area = 0;
    int Depth = 0;
};

// The entry's range must already be checked against the file. The size test comes first so that
// memcmp stays inside the image.
bool IsPng(const Reader& in, const Entry& e) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return e.Size >= 8 && std::memcmp(in.At(e.Offset), kSignature, 8) == 0;
}

// One DIB image of the icon: header, palette, colour rows and mask rows,
// all bottom-up and padded to four bytes; `data` points at the image.
Surface DecodeDib(const unsigned char* data, const Entry& e) {
    const Reader in(data, e.Size);  // offsets below are relative to the image
    const uint32_t headerSize = in.U32(0);
    // Longer headers are accepted: only the first 40 bytes are interpreted, and the palette or
    // pixels start after headerSize.
    if (headerSize < kInfoSize) Invalid("bad header size");
    in.Need(0, headerSize, "truncated header");
    const int64_t width = in.I32(4);
    const int64_t fullHeight = in.I32(8);
    const uint16_t planes = in.U16(12);
    const uint16_t bpp = in.U16(14);
    const uint32_t compression = in.U32(16);
    const uint32_t colorsUsed = in.U32(32);
    const int64_t height = fullHeight / 2;  // the mask doubles the stored height
    // Tested before anything is sized from these values. A negative stored height halves to zero
    // or less, so top-down images are refused here.
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) Invalid("bad image size");
    if (planes != 1) Invalid("bad plane count");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) Invalid("unsupported colour depth");
    if (compression != 0) Invalid("compressed images are not supported");

    std::size_t at = headerSize;
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        const uint32_t maxColors = 1u << bpp;
        const uint32_t n = colorsUsed == 0 ? maxColors : colorsUsed;
        if (n > maxColors) Invalid("palette too large");
        in.Need(at, uint64_t{n} * 4, "truncated palette");
        // Indices past a short palette read as black.
        palette.assign(maxColors, 0);
        // The fourth byte is dropped; alpha is set when the pixel is written. The table always has
        // maxColors entries, so an index of bpp bits cannot run past it.
        for (uint32_t i = 0; i < n; ++i) palette[i] = in.U32(at + i * 4) & 0x00FFFFFFu;
        at += std::size_t{n} * 4;
    }

    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Rows are rounded up to whole 32-bit units: 17 pixels at 4 bits are 68 bits, (68 + 31) / 32 =
    // 3 units, so 12 bytes. The mask row for the same width takes 4.
    const std::size_t colorStride = ((w * bpp + 31) / 32) * 4;
    const std::size_t maskStride = ((w + 31) / 32) * 4;
    // Covers all colour rows at once, so the pixel loop can read through At without further
    // checks.
    in.Need(at, uint64_t{colorStride} * h, "truncated pixel data");
    const std::size_t maskAt = at + colorStride * h;
    // 32-bit images carry alpha and may leave the mask out.
    const bool hasMask = in.Has(maskAt, uint64_t{maskStride} * h);
    if (!hasMask && bpp != 32) Invalid("truncated mask");

    Surface out;
    out.Resize(static_cast<int>(w), static_cast<int>(h), 0);
    bool anyAlpha = false;
    for (std::size_t row = 0; row < h; ++row) {
        // Stored rows run bottom-up: for a height of 32, output row 0 comes from stored row 31.
        const unsigned char* src = in.At(at + (h - 1 - row) * colorStride);
        uint32_t* dst = out.Row(static_cast<int>(row));
        for (std::size_t x = 0; x < w; ++x) {
            uint32_t rgb = 0;
            switch (bpp) {
                // The leftmost pixel sits in the highest bits: x = 0 shifts by 7 here, and by 4 in
                // the 4-bit case below.
                case 1: rgb = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
                case 4: rgb = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
                case 8: rgb = palette[src[x]]; break;
                case 24: rgb = src[x * 3] | (src[x * 3 + 1] << 8) | (uint32_t{src[x * 3 + 2]} << 16); break;
                case 32: {
                    const unsigned char* p = src + x * 4;
                    rgb = p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
                    if (p[3] != 0) anyAlpha = true;
                    break;
                }
            }
            dst[x] = bpp == 32 ? rgb : (rgb | 0xFF000000u);
        }
    }
    // A 32-bit image whose alpha is all zero predates alpha icons: its mask
    // says what is transparent, as for the palette depths.
    const bool useMask = bpp != 32 || (!anyAlpha && hasMask);
    // With neither alpha nor mask to go by, the image is made opaque; left alone it would be
    // entirely invisible.
    if (bpp == 32 && !anyAlpha && !hasMask)
        for (uint32_t& p : out.Pixels) p |= 0xFF000000u;
    if (useMask) {
        for (std::size_t row = 0; row < h; ++row) {
            const unsigned char* mask = in.At(maskAt + (h - 1 - row) * maskStride);
            uint32_t* dst = out.Row(static_cast<int>(row));
            for (std::size_t x = 0; x < w; ++x) {
                // A set mask bit means transparent and clears the colour too, giving plain 0.
                // Other pixels become opaque, which a 32-bit image with zero alpha needs.
                if ((mask[x / 8] >> (7 - x % 8)) & 1)
                    dst[x] = 0;
                else
                    dst[x] |= 0xFF000000u;
            }
        }
    }
    return out;
}

}  // namespace

Surface ReadIcon(const unsigned char* data, std::size_t size) {
    if (!data) Invalid("no data");
    const Reader in(data, size);
    in.Need(0, kDirSize, "truncated directory");
    if (in.U16(0) != 0 || in.U16(2) != 1) Invalid("not an icon");
    const uint16_t count = in.U16(4);
    if (count == 0) Invalid("no images");
    // The product is taken in 64 bits, and the check covers the whole directory before the loop
    // reads from it.
    in.Need(kDirSize, uint64_t{count} * kEntrySize, "truncated directory");

    Entry best;
    bool found = false;
    bool sawPng = false;
    for (uint16_t i = 0; i < count; ++i) {
        const std::size_t at = kDirSize + std::size_t{i} * kEntrySize;
        Entry e;
        // A stored 0 means 256.
        const int64_t w = in.U8(at) == 0 ? 256 : in.U8(at);
        const int64_t h = in.U8(at + 1) == 0 ? 256 : in.U8(at + 1);
        e.Area = w * h;
        e.Depth = in.U16(at + 6);
        e.Size = in.U32(at + 8);
        e.Offset = in.U32(at + 12);
        // Applies to every entry, not just the chosen one, so a single bad range refuses the whole
        // icon.
        in.Need(e.Offset, e.Size, "image outside the file");
        if (IsPng(in, e)) {
            sawPng = true;
            continue;
        }
        // A 48 x 48 image at 4 bits beats 32 x 32 at 32 bits, 2304 against 1024. On a full tie the
        // earlier entry stays.
        if (!found || e.Area > best.Area || (e.Area == best.Area && e.Depth > best.Depth)) {
            best = e;
            found = true;
        }
    }
    if (!found) Invalid(sawPng ? "PNG images are not supported" : "no images");
    // Passing the image's own start and size keeps DecodeDib from reading into neighbouring
    // images.
    return DecodeDib(data + best.Offset, best);
}

Surface LoadIconResource(const std::string& name) {
    const ResourceData res = FindResource(name);
    return ReadIcon(res.Data, res.Size);
}

}  // namespace panelkit
