/*
 * Builds icon files in memory, byte by byte, and checks the pixels that come back from the reader.
 * EncodeImage turns a Picture into one image, Icon puts images behind a directory, and Read hands
 * the bytes to ReadIcon, so a test can compare the result with the Picture it began with. The
 * malformed cases alter a few bytes or the length of one good file, at offsets that follow from
 * the encoder's layout. The last two tests load icons by resource name, and MAINICON has to be
 * registered in the test program already.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Icon.h>
#include <panelkit/graphics/Resources.h>

using namespace panelkit;

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as icon files store numbers: 0x1234 becomes 34 12. Bits above the low 16 are
// dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void Set16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

// A picture as the reader should return it: 0xAARRGGBB, alpha 0 for
// transparent pixels (whose colour bits are then 0 too).
struct Picture {
    int W, H;
    std::vector<uint32_t> Px;
};

// Encodes a picture as one icon image of the given depth: info header with
// doubled height, palette, colour rows and mask rows, both bottom-up and
// padded to 4 bytes. With `alphaChannel` a 32-bit image carries the alpha;
// without, its alpha bytes are 0 and the mask says what is transparent.
Bytes EncodeImage(const Picture& p, int bpp, bool alphaChannel = true) {
    std::vector<uint32_t> palette;
    // Finds a colour's palette entry, adding it when it is new. Alpha is left out of the
    // comparison, so T and K share the entry 0x000000 and only the mask tells them apart.
    auto index = [&](uint32_t argb) -> uint32_t {
        const uint32_t rgb = argb & 0xFFFFFF;
        for (size_t i = 0; i < palette.size(); ++i)
            if (palette[i] == rgb) return static_cast<uint32_t>(i);
        palette.push_back(rgb);
        return static_cast<uint32_t>(palette.size() - 1);
    };
    // The palette must be complete at this point: the header states its size and it is written
    // before the rows, whose index calls then only look up.
    if (bpp <= 8)
        for (uint32_t px : p.Px) index(px);
    Bytes b;
    // RefusesMalformedData changes these fields by offset, so their order must stay: width at 4,
    // doubled height at 8, planes at 12, depth at 14, compression at 16, palette size at 32.
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(p.W));
    Put32(b, static_cast<uint32_t>(2 * p.H));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bpp));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, bpp <= 8 ? static_cast<uint32_t>(palette.size()) : 0);
    Put32(b, 0);
    for (uint32_t c : palette) Put32(b, c);
    // Bits are rounded up to whole 32-bit words: 5 pixels at 4 bits are 20 bits, so (20 + 31) / 32
    // = 1 word, 4 bytes; at 24 bits they are 120 bits, so 4 words, 16 bytes.
    const size_t colorStride = ((static_cast<size_t>(p.W) * bpp + 31) / 32) * 4;
    for (int y = p.H - 1; y >= 0; --y) {
        Bytes row(colorStride, 0);
        for (int x = 0; x < p.W; ++x) {
            const uint32_t px = p.Px[static_cast<size_t>(y * p.W + x)];
            // The leftmost pixel takes the highest bits of its byte: at 1 bit x = 0 shifts by 7,
            // at 4 bits an even x goes to the upper half. At 24 and 32 bits the bytes run blue,
            // green, red, then alpha.
            switch (bpp) {
                case 1: row[x / 8] |= static_cast<uint8_t>(index(px) << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>(index(px) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(index(px)); break;
                case 24:
                case 32:
                    for (int k = 0; k < bpp / 8; ++k) row[x * (bpp / 8) + k] = static_cast<uint8_t>(px >> (8 * k));
                    if (bpp == 32 && !alphaChannel) row[x * 4 + 3] = 0;
                    break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    const size_t maskStride = ((static_cast<size_t>(p.W) + 31) / 32) * 4;
    for (int y = p.H - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        // The mask has one bit per pixel at every depth, set only where alpha is 0; a half
        // transparent pixel counts as opaque here.
        for (int x = 0; x < p.W; ++x)
            if ((p.Px[static_cast<size_t>(y * p.W + x)] >> 24) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

struct DirImage {
    int W, H, Bpp;
    Bytes Data;
};

// Puts images into an icon file, each with its directory entry.
Bytes Icon(const std::vector<DirImage>& images) {
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(images.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry: two images give 6 + 32 =
    // 38. The offsets hold only because the data is appended below in the same order.
    size_t offset = 6 + 16 * images.size();
    for (const DirImage& im : images) {
        b.push_back(static_cast<uint8_t>(im.W & 0xFF));
        b.push_back(static_cast<uint8_t>(im.H & 0xFF));
        // The count has one byte: 4 bits give 16, while 8 bits give 256, which is stored as 0.
        b.push_back(im.Bpp <= 8 ? static_cast<uint8_t>((1u << im.Bpp) & 0xFF) : 0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, static_cast<uint32_t>(im.Bpp));
        Put32(b, static_cast<uint32_t>(im.Data.size()));
        Put32(b, static_cast<uint32_t>(offset));
        offset += im.Data.size();
    }
    for (const DirImage& im : images) b.insert(b.end(), im.Data.begin(), im.Data.end());
    return b;
}

Bytes SingleIcon(const Picture& p, int bpp, bool alphaChannel = true) {
    return Icon({{p.W, p.H, bpp, EncodeImage(p, bpp, alphaChannel)}});
}

Surface Read(const Bytes& b) { return ReadIcon(b.data(), b.size()); }

constexpr uint32_t T = 0;  // transparent
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;

// Odd width (so every row is padded), no two rows alike (so a flipped
// image shows), transparent pixels in the corners.
const Picture kColours{5, 3, {T, R, G, B, T,  //
                              W, K, R, R, G,  //
                              B, G, W, K, T}};
const Picture kMono{5, 3, {T, K, W, K, T,  //
                           W, W, K, K, W,  //
                           K, T, W, T, K}};

}  // namespace

TEST(IconTest, ReadsEveryColourDepthWithItsMask) {
    struct Case {
        int Bpp;
        const Picture& In;
    };
    for (const Case& c : {Case{1, kMono}, Case{4, kColours}, Case{8, kColours}, Case{24, kColours},
                          Case{32, kColours}}) {
        SCOPED_TRACE("bpp " + std::to_string(c.Bpp));
        const Surface s = Read(SingleIcon(c.In, c.Bpp));
        ASSERT_EQ(s.Width, c.In.W);
        ASSERT_EQ(s.Height, c.In.H);
        EXPECT_EQ(s.Pixels, c.In.Px);
    }
}

TEST(IconTest, KeepsTheAlphaOfA32BitImage) {
    // A mask cannot express alpha 0x80 or 0x40, and 0x40123456 must come back with its colour
    // unscaled.
    const Picture p{2, 2, {0x80FF0000, 0xFF00FF00, 0x00000000, 0x40123456}};
    const Surface s = Read(SingleIcon(p, 32));
    EXPECT_EQ(s.Pixels, p.Px);
}

TEST(IconTest, A32BitImageWithoutAlphaUsesItsMask) {
    // Taken at their word, alpha bytes of 0 would make the whole picture vanish; the opaque pixels
    // must come back with alpha 0xFF.
    const Surface s = Read(SingleIcon(kColours, 32, /*alphaChannel=*/false));
    EXPECT_EQ(s.Pixels, kColours.Px);
}

TEST(IconTest, TakesTheLargestImageThenTheDeepest) {
    const Picture small{1, 1, {R}};
    const Picture big{3, 2, {G, G, G, B, B, B}};
    const Picture bigDeep{3, 2, {W, W, W, K, K, 0x80808080}};
    // Size is set against depth: 3 x 2 at 4 bits beats 1 x 1 at 32. In the next icon the sizes are
    // equal, so the deeper image wins although it comes second.
    Surface s = Read(Icon({{3, 2, 4, EncodeImage(big, 4)}, {1, 1, 32, EncodeImage(small, 32)}}));
    EXPECT_EQ(s.Pixels, big.Px);
    s = Read(Icon({{3, 2, 4, EncodeImage(big, 4)}, {3, 2, 32, EncodeImage(bigDeep, 32)}}));
    EXPECT_EQ(s.Pixels, bigDeep.Px);
    // A PNG image is passed over for a readable one.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    // The PNG entry claims 32 x 32 at 32 bits, so it would win on size and depth if it were not
    // skipped.
    s = Read(Icon({{32, 32, 32, png}, {1, 1, 4, EncodeImage(small, 4)}}));
    EXPECT_EQ(s.Pixels, small.Px);
}

TEST(IconTest, RefusesMalformedData) {
    // One 5 x 3, 4-bit image: directory 0..5, entry 6..21, image from 22
    // (header 40, palette 7 x 4, colour rows 3 x 4, mask rows 3 x 4).
    const Bytes good = SingleIcon(kColours, 4);
    // Shows that the unaltered file is readable, so a refusal below comes from the change.
    ASSERT_NO_THROW(Read(good));
    constexpr size_t kEntry = 6, kImage = 22;
    const uint32_t imageSize = static_cast<uint32_t>(good.size() - kImage);
    struct Case {
        const char* Name;
        std::function<void(Bytes&)> Break;
    };
    // kEntry + 8 holds the image size and kEntry + 12 its offset. A size of 0xFFFFFFFF added to
    // offset 22 in 32 bits gives 21, which would seem to lie inside the file. Half of a height of
    // 1 rounds down to 0 rows.
    const std::vector<Case> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"truncated directory", [](Bytes& b) { b.resize(4); }},
        {"cursor, not icon", [](Bytes& b) { Set16(b, 2, 2); }},
        {"reserved word set", [](Bytes& b) { Set16(b, 0, 1); }},
        {"no images", [](Bytes& b) { Set16(b, 4, 0); }},
        {"more entries than the file holds", [](Bytes& b) { Set16(b, 4, 100); }},
        {"image offset past the end", [&](Bytes& b) { Set32(b, kEntry + 12, 1u << 30); }},
        {"image size past the end", [&](Bytes& b) { Set32(b, kEntry + 8, imageSize + 1); }},
        {"image size wraps around", [&](Bytes& b) { Set32(b, kEntry + 8, 0xFFFFFFFFu); }},
        {"file cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"image shorter than its header", [&](Bytes& b) { Set32(b, kEntry + 8, 20); }},
        {"header size too small", [&](Bytes& b) { Set32(b, kImage, 12); }},
        {"header size past the image", [&](Bytes& b) { Set32(b, kImage, 4000); }},
        {"zero width", [&](Bytes& b) { Set32(b, kImage + 4, 0); }},
        {"negative width", [&](Bytes& b) { Set32(b, kImage + 4, static_cast<uint32_t>(-5)); }},
        {"negative height", [&](Bytes& b) { Set32(b, kImage + 8, static_cast<uint32_t>(-6)); }},
        {"height of one row: no room for the mask", [&](Bytes& b) { Set32(b, kImage + 8, 1); }},
        {"huge width", [&](Bytes& b) { Set32(b, kImage + 4, 100000); }},
        {"two planes", [&](Bytes& b) { Set16(b, kImage + 12, 2); }},
        {"16 bits per pixel", [&](Bytes& b) { Set16(b, kImage + 14, 16); }},
        {"compressed", [&](Bytes& b) { Set32(b, kImage + 16, 2); }},
        {"palette larger than the depth allows", [&](Bytes& b) { Set32(b, kImage + 32, 17); }},
        {"palette past the image", [&](Bytes& b) { Set32(b, kEntry + 8, 40 + 10); }},
        {"colour rows cut short", [&](Bytes& b) { Set32(b, kEntry + 8, 40 + 28 + 11); }},
        {"mask cut short", [&](Bytes& b) { Set32(b, kEntry + 8, 40 + 28 + 12 + 11); }},
        {"only a PNG image", [&](Bytes& b) {
             const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             std::memcpy(b.data() + kImage, sig, 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes b = good;
        c.Break(b);
        EXPECT_THROW(Read(b), EInvalidGraphic);
    }
    EXPECT_THROW(ReadIcon(nullptr, 0), EInvalidGraphic);
}

TEST(IconTest, LoadsAnIconResourceByName) {
    // Static, so the registered bytes stay valid until the program ends, whether or not the
    // registry copies them.
    static const Bytes data = SingleIcon(kColours, 8);
    RegisterResource("ICONTEST_SAMPLE", data.data(), data.size());
    EXPECT_EQ(LoadIconResource("ICONTEST_SAMPLE").Pixels, kColours.Px);
    EXPECT_THROW(LoadIconResource("ICONTEST_NO_SUCH_ICON"), EResNotFound);
}

TEST(IconTest, TheApplicationIconIsOne32By32ImageOf16Colours) {
    const ResourceData raw = FindResource("MAINICON");
    const Bytes file(raw.Data, raw.Data + raw.Size);
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(file[4] | (file[5] << 8), 1);           // one image
    EXPECT_EQ(file[6], 32);                            // 32 x 32
    EXPECT_EQ(file[7], 32);
    EXPECT_EQ(file[8], 16);                            // 16 colours
    EXPECT_EQ(file[12] | (file[13] << 8), 4);          // 4 bits per pixel

    const Surface s = LoadIconResource("MAINICON");
    ASSERT_EQ(s.Width, 32);
    ASSERT_EQ(s.Height, 32);
    std::set<uint32_t> colours;
    size_t clear = 0;
    // Fully transparent pixels are counted apart, or their value would pass for one more colour.
    for (uint32_t px : s.Pixels) {
        if (px >> 24 == 0)
            ++clear;
        else
            colours.insert(px);
    }
    EXPECT_LE(colours.size(), 16u);
    // A picture with a shape: neither empty nor a full square.
    EXPECT_GT(clear, 0u);
    EXPECT_GT(colours.size(), 1u);
}
