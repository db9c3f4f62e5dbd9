/*
 * Decodes DIB and .bmp bytes into a 32-bit surface, and resizes that surface. LoadFromMemory finds
 * where the info header starts, ReadHeader checks it and fills an Info, and Decode expands the
 * stored rows into a new Surface by that Info. The new surface replaces the old one only once
 * decoding has finished, so an exception on the way leaves the earlier picture in place. Single
 * reads are unchecked, so each stage calls Need for a whole range first. After a replacement
 * Reattach must run, since the canvas clip is taken from the surface size.
 */
#include <panelkit/graphics/Bitmap.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

#include <panelkit/core/Exceptions.h>

namespace panelkit {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// Limits that keep a hostile header from asking for absurd allocations.
constexpr int64_t kMaxSide = TBitmap::kMaxSide;
constexpr int64_t kMaxPixels = TBitmap::kMaxPixels;

[[noreturn]] void Invalid(const char* reason) {
    throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + reason);
}

// Little-endian reads from a buffer whose length has been checked by the
// caller through Need().
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : FData(data), FSize(size) {}

    std::size_t Size() const { return FSize; }
    void Need(uint64_t offset, uint64_t count, const char* what) const {
        // Written without offset + count, which could wrap. With FSize 100, offset 60 and count
        // 50, 50 > 40 is rejected; the first test keeps the subtraction from going below zero.
        if (offset > FSize || count > FSize - offset) Invalid(what);
    }
    uint8_t U8(std::size_t at) const { return FData[at]; }
    uint16_t U16(std::size_t at) const {
        return static_cast<uint16_t>(FData[at] | (FData[at + 1] << 8));
    }
    uint32_t U32(std::size_t at) const {
        // Widened before the shift so that a top byte of 0x80 or more never lands in the sign bit
        // of an int.
        return static_cast<uint32_t>(FData[at]) | (static_cast<uint32_t>(FData[at + 1]) << 8) |
               (static_cast<uint32_t>(FData[at + 2]) << 16) | (static_cast<uint32_t>(FData[at + 3]) << 24);
    }
    int32_t I32(std::size_t at) const { return static_cast<int32_t>(U32(at)); }
    const unsigned char* At(std::size_t at) const { return FData + at; }

private:
    const unsigned char* FData;
    std::size_t FSize;
};

// One channel of a BI_BITFIELDS mask, widened or narrowed to 8 bits.
struct Channel {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;

    static Channel From(uint32_t mask) {
        Channel c;
        c.Mask = mask;
        // countr_zero(0) is 32, and a shift by 32 would be undefined. Bits stays 0, which Extract
        // answers with 0.
        if (mask == 0) return c;
        c.Shift = std::countr_zero(mask);
        // Unbroken ones plus one share no bit with themselves: 0x03E0 gives shift 5 and m = 0x1F,
        // and 0x1F & 0x20 is 0. A holed 101 & 110 leaves 100 and is refused.
        const uint32_t m = mask >> c.Shift;
        // A mask with holes in it has no sensible meaning.
        if ((m & (m + 1)) != 0) Invalid("colour masks are not valid");
        c.Bits = std::popcount(m);
        return c;
    }
    uint32_t Extract(uint32_t v) const {
        if (Bits == 0) return 0;
        const uint32_t x = (v & Mask) >> Shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (Bits >= 8) return x >> (Bits - 8);
        // Scale so that a full narrow channel maps to 255.
        const uint32_t max = (1u << Bits) - 1;
        // Adding max / 2 rounds to nearest. For 5 bits, 16 gives (4080 + 15) / 31 = 132 and 31
        // gives 255.
        return (x * 255u + max / 2) / max;
    }
};

struct Info {
    int64_t Width = 0;
    int64_t Height = 0;  // always positive here
    bool TopDown = false;
    int Bpp = 0;
    uint32_t Compression = BI_RGB;
    uint64_t PaletteCount = 0;
    int PaletteEntrySize = 4;
    std::size_t PaletteOffset = 0;
    std::size_t HeaderEnd = 0;  // first byte after header, masks and palette
    Channel R, G, B;
};

Info ReadHeader(const Reader& in, std::size_t start) {
    Info info;
    // The size field must be readable before it can say how much more to check.
    in.Need(start, 4, "header is truncated");
    const uint32_t headerSize = in.U32(start);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        Invalid("header size is not supported");
    in.Need(start, headerSize, "header is truncated");

    int planes;
    // The 12-byte header has unsigned 16-bit sides, 3-byte palette entries and no compression
    // field, so Compression keeps BI_RGB and the rows are bottom-up.
    if (core) {
        info.Width = in.U16(start + 4);
        info.Height = in.U16(start + 6);
        planes = in.U16(start + 8);
        info.Bpp = in.U16(start + 10);
        info.PaletteEntrySize = 3;
    } else {
        info.Width = in.I32(start + 4);
        // Held in 64 bits so that negating the lowest 32-bit value cannot overflow; the side limit
        // below then rejects it.
        const int64_t h = in.I32(start + 8);
        info.TopDown = h < 0;
        info.Height = h < 0 ? -h : h;
        planes = in.U16(start + 12);
        info.Bpp = in.U16(start + 14);
        info.Compression = in.U32(start + 16);
    }
    if (planes != 1) Invalid("plane count is not 1");
    if (info.Width <= 0 || info.Height <= 0) Invalid("width or height is not positive");
    // Both limits matter: 16384 x 4096 is exactly kMaxPixels and passes, while 16384 x 16384 has
    // legal sides but too many pixels.
    if (info.Width > kMaxSide || info.Height > kMaxSide || info.Width * info.Height > kMaxPixels)
        Invalid("image is too large");

    switch (info.Bpp) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: Invalid("bit count is not supported");
    }
    if (info.Compression == BI_BITFIELDS) {
        if (info.Bpp != 16 && info.Bpp != 32) Invalid("colour masks need 16 or 32 bits per pixel");
    } else if (info.Compression != BI_RGB) {
        Invalid("compression is not supported");
    }

    std::size_t pos = start + headerSize;
    if (info.Compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header and lie inside the larger ones.
        std::size_t maskAt = start + 40;
        // Only here do the masks lie past the header, so the palette moves on by 12 bytes. For the
        // larger headers the check on headerSize has already covered them.
        if (headerSize == 40) {
            in.Need(pos, 12, "colour masks are truncated");
            pos += 12;
        }
        info.R = Channel::From(in.U32(maskAt));
        info.G = Channel::From(in.U32(maskAt + 4));
        info.B = Channel::From(in.U32(maskAt + 8));
    } else if (info.Bpp == 16) {
        // Without masks, 16-bit pixels hold five bits per channel, and the top bit is ignored.
        info.R = Channel::From(0x7C00);
        info.G = Channel::From(0x03E0);
        info.B = Channel::From(0x001F);
    } else if (info.Bpp >= 24) {
        info.R = Channel::From(0xFF0000);
        info.G = Channel::From(0x00FF00);
        info.B = Channel::From(0x0000FF);
    }

    const uint64_t clrUsed = core ? 0 : in.U32(start + 32);
    if (info.Bpp <= 8) {
        const uint64_t full = uint64_t{1} << info.Bpp;
        if (clrUsed > full) Invalid("palette is larger than the bit count allows");
        // A count of zero stands for a full table, for example 16 entries at 4 bits per pixel.
        info.PaletteCount = clrUsed == 0 ? full : clrUsed;
    } else {
        // Deeper bitmaps may carry an optional palette that nothing uses.
        info.PaletteCount = clrUsed;
    }
    // A 32-bit count times at most 4 fits easily in 64 bits, so the check below sees the true
    // length.
    const uint64_t paletteBytes = info.PaletteCount * static_cast<uint64_t>(info.PaletteEntrySize);
    in.Need(pos, paletteBytes, "palette is truncated");
    info.PaletteOffset = pos;
    info.HeaderEnd = pos + static_cast<std::size_t>(paletteBytes);
    return info;
}

Surface Decode(const Reader& in, const Info& info, std::size_t pixelOffset) {
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, 32 bytes.
    const uint64_t stride = ((static_cast<uint64_t>(info.Width) * static_cast<uint64_t>(info.Bpp) + 31) / 32) * 4;
    const uint64_t total = stride * static_cast<uint64_t>(info.Height);
    // This one check covers every row, because the pixel loop reads through raw pointers.
    in.Need(pixelOffset, total, "pixel data is truncated");

    const bool indexed = info.Bpp <= 8;
    uint32_t palette[256] = {};
    if (indexed) {
        for (uint64_t i = 0; i < info.PaletteCount; ++i) {
            const std::size_t at = info.PaletteOffset + static_cast<std::size_t>(i) * static_cast<std::size_t>(info.PaletteEntrySize);
            // Entries are stored blue, green, red. ReadHeader caps the count at 256 for these
            // depths, so the array cannot overrun.
            palette[i] = 0xFF000000u | (uint32_t{in.U8(at + 2)} << 16) | (uint32_t{in.U8(at + 1)} << 8) | in.U8(at);
        }
    }

    Surface s;
    const int w = static_cast<int>(info.Width), h = static_cast<int>(info.Height);
    s.Resize(w, h);
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = in.At(pixelOffset + static_cast<std::size_t>(stride) * static_cast<std::size_t>(row));
        // Unless TopDown is set, the first stored row is the bottom of the picture.
        uint32_t* dst = s.Row(info.TopDown ? row : h - 1 - row);
        for (int x = 0; x < w; ++x) {
            if (indexed) {
                unsigned index;
                switch (info.Bpp) {
                    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted
                    // right by 5.
                    case 1: index = (src[x >> 3] >> (7 - (x & 7))) & 1u; break;
                    case 4: index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu; break;
                    default: index = src[x]; break;
                }
                // The table may be shorter than the bit depth allows, so the stored index still
                // needs a check.
                if (index >= info.PaletteCount) Invalid("palette index is out of range");
                dst[x] = palette[index];
                continue;
            }
            uint32_t v;
            switch (info.Bpp) {
                case 16: v = static_cast<uint32_t>(src[2 * x] | (src[2 * x + 1] << 8)); break;
                case 24: v = uint32_t{src[3 * x]} | (uint32_t{src[3 * x + 1]} << 8) | (uint32_t{src[3 * x + 2]} << 16); break;
                default:
                    v = uint32_t{src[4 * x]} | (uint32_t{src[4 * x + 1]} << 8) | (uint32_t{src[4 * x + 2]} << 16) |
                        (uint32_t{src[4 * x + 3]} << 24);
                    break;
            }
            // Alpha is forced to opaque; a fourth byte in the source does not reach the result
            // unless a mask selects it.
            dst[x] = 0xFF000000u | (info.R.Extract(v) << 16) | (info.G.Extract(v) << 8) | info.B.Extract(v);
        }
    }
    return s;
}

}  // namespace

// Gives the canvas its target from the start, so Canvas() can be used before anything is loaded.
TBitmap::TBitmap() { Reattach(); }

void TBitmap::SetSize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels)
        throw EInvalidGraphic("Bitmap size is too large");
    if (w == FSurface.Width && h == FSurface.Height) return;
    // Keep what was drawn where the old and new areas overlap.
    Surface next;
    next.Resize(w, h, 0xFFFFFFFFu);
    // Going from 100 x 50 to 80 x 60 copies 80 x 50 pixels and leaves ten white rows at the
    // bottom.
    const int cw = std::min(w, FSurface.Width), ch = std::min(h, FSurface.Height);
    for (int y = 0; y < ch; ++y) std::copy_n(FSurface.Row(y), cw, next.Row(y));
    FSurface = std::move(next);
    Reattach();
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
    (void)instance;  // one module: every resource is our own
    const ResourceData res = FindResource(name);
    LoadFromMemory(res.Data, res.Size);
}

void TBitmap::LoadFromMemory(const unsigned char* data, std::size_t size) {
    // Null data counts as empty, so the first Need in ReadHeader throws instead of the pointer
    // being read.
    if (!data) size = 0;
    const Reader in(data, size);
    std::size_t start = 0;
    uint64_t pixelOffset = 0;
    const bool file = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (file) {
        in.Need(0, 14, "file header is truncated");
        start = 14;
        pixelOffset = in.U32(10);
    }
    const Info info = ReadHeader(in, start);
    // A bare DIB, or a file whose offset field is zero, has its pixels right after the palette.
    // Any other offset must not point back into the header.
    if (!file || pixelOffset == 0) pixelOffset = info.HeaderEnd;
    else if (pixelOffset < info.HeaderEnd || pixelOffset > size) Invalid("pixel data offset is out of range");

    Surface decoded = Decode(in, info, static_cast<std::size_t>(pixelOffset));
    FSurface = std::move(decoded);
    Reattach();
}

// The canvas stores the clip, not the live size, so a stale one would outlast a resize and could
// reach past a smaller surface.
void TBitmap::Reattach() { FCanvas.Attach(&FSurface, Point(0, 0), Rect(0, 0, FSurface.Width, FSurface.Height)); }

}  // namespace panelkit
