/*
 * Checks that bitmaps are decoded correctly from memory and from built-in resources, that
 * malformed data is refused, and that a canvas stays in step with its bitmap. Dib writes image
 * bytes from a function of x and y, Load hands them to the bitmap, and ExpectPicture compares the
 * result with a second function of the same coordinates. The malformed cases each damage one valid
 * image and expect an exact message and an unchanged size. The closing tests resize, draw and
 * reload to see that the canvas covers the current pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/Resources.h>

using namespace panelkit;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first and drops everything above 16 bits. The buffer must already reach past
// the second byte.
void Put16(Bytes& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
// Low byte first, so 0x11223344 is stored as 44 33 22 11. Negative numbers arrive already cast to
// their two's complement form.
void Put32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// Writes a DIB from a picture given top row first, so that the reader's row
// order, bit packing and padding are checked against an independent writer.
struct Dib {
    // At 5 pixels wide, rows need padding at depths of 1, 4, 8 and 24 bits, so a reader that
    // ignores it goes wrong from the second row.
    int Width = 5;
    int Height = 3;
    int Bpp = 8;
    bool TopDown = false;
    // 12 selects the old core layout and 40 the usual one; from 52 on, the colour masks lie inside
    // the header itself.
    uint32_t HeaderSize = 40;
    uint32_t Compression = 0;
    // Zero declares the full palette for the depth. Build does not compare this with Palette, so
    // the two must be set to agree.
    uint32_t ClrUsed = 0;
    std::vector<TColor> Palette;         // for indexed depths
    std::vector<uint32_t> Masks;         // BI_BITFIELDS: red, green, blue
    // Must be set before Build, which calls it for each pixel. Row 0 is the top of the picture
    // whichever way the rows are stored.
    std::function<uint32_t(int, int)> Value;  // index or raw pixel value at (x, y)

    // Lays out the header, then masks if they follow it, then the palette, then the padded rows.
    Bytes Build() const {
        // The core layout has 16-bit sizes, no compression or colour count fields, and palette
        // entries of three bytes instead of four.
        const bool core = HeaderSize == 12;
        Bytes b(HeaderSize, 0);
        Put32(b, 0, HeaderSize);
        if (core) {
            Put16(b, 4, static_cast<uint32_t>(Width));
            Put16(b, 6, static_cast<uint32_t>(Height));
            Put16(b, 8, 1);
            Put16(b, 10, static_cast<uint32_t>(Bpp));
        } else {
            Put32(b, 4, static_cast<uint32_t>(Width));
            // A negative height marks rows stored from the top down.
            Put32(b, 8, static_cast<uint32_t>(TopDown ? -Height : Height));
            Put16(b, 12, 1);
            Put16(b, 14, static_cast<uint32_t>(Bpp));
            Put32(b, 16, Compression);
            Put32(b, 32, ClrUsed);
            // The larger headers have room for the masks at offsets 40, 44 and 48. Three are read
            // here, so a list that is not empty needs at least three.
            if (!Masks.empty() && HeaderSize >= 52)
                for (std::size_t i = 0; i < 3; ++i) Put32(b, 40 + 4 * i, Masks[i]);
        }
        // The 40-byte header has no room for masks, so they follow it and push the palette and
        // pixels back.
        if (!Masks.empty() && HeaderSize == 40)
            for (uint32_t m : Masks) {
                b.resize(b.size() + 4);
                Put32(b, b.size() - 4, m);
            }
        for (TColor c : Palette) {
            // A TColor keeps red in its lowest byte, while the file wants blue first: RGB(255,
            // 132, 0) is 0x0084FF and is written as 00 84 FF.
            const auto v = static_cast<uint32_t>(c);
            b.push_back(static_cast<unsigned char>(v >> 16));  // blue
            b.push_back(static_cast<unsigned char>(v >> 8));   // green
            b.push_back(static_cast<unsigned char>(v));        // red
            if (!core) b.push_back(0);
        }
        // Rounds the row up to whole 32-bit units. Five pixels of 24 bits are 120 bits; 151 / 32
        // is 4, so the row takes 16 bytes, one of them padding.
        const std::size_t stride = (static_cast<std::size_t>(Width) * static_cast<std::size_t>(Bpp) + 31) / 32 * 4;
        for (int i = 0; i < Height; ++i) {
            // Turns the stored row number into a picture row. With three rows stored from the
            // bottom up, the first one written is y = 2.
            const int y = TopDown ? i : Height - 1 - i;
            Bytes row(stride, 0);
            for (int x = 0; x < Width; ++x) {
                const uint32_t v = Value(x, y);
                const auto ux = static_cast<std::size_t>(x);
                switch (Bpp) {
                    // The leftmost pixel goes into the highest bit. Values are ORed into a zeroed
                    // row, so each must be 0 or 1.
                    case 1: row[ux / 8] |= static_cast<unsigned char>(v << (7 - ux % 8)); break;
                    // Even columns take the high half of the byte, odd ones the low half.
                    case 4: row[ux / 2] |= static_cast<unsigned char>(ux % 2 ? v : v << 4); break;
                    case 8: row[ux] = static_cast<unsigned char>(v); break;
                    default:
                        // Low byte first, which puts blue first for 24 and 32 bits. At 24 bits the
                        // top byte of the value is not written at all.
                        for (std::size_t k = 0; k < static_cast<std::size_t>(Bpp / 8); ++k)
                            row[ux * static_cast<std::size_t>(Bpp / 8) + k] = static_cast<unsigned char>(v >> (8 * k));
                }
            }
            b.insert(b.end(), row.begin(), row.end());
        }
        return b;
    }
};

// The casts wrap at 256. Because 13 is odd, green is different for each k from 0 to 255, so no two
// entries of a full palette are alike and a wrong index shows as a wrong colour.
TColor PaletteColor(int k) {
    return RGB(static_cast<uint8_t>(3 + 40 * k), static_cast<uint8_t>(250 - 13 * k), static_cast<uint8_t>(7 * k));
}

// An asymmetric pattern, so that flipped rows, mirrored columns or swapped
// nibbles show.
int Pattern(int x, int y, int modulo) { return (x * 7 + y * 3 + x * y) % modulo; }

std::vector<TColor> Colors(int n) {
    std::vector<TColor> p;
    for (int k = 0; k < n; ++k) p.push_back(PaletteColor(k));
    return p;
}

// A 24-bit pixel value (blue low) for an RGB TColor.
uint32_t Raw24(TColor c) {
    // Swaps red and blue and leaves green: RGB(3, 250, 0) is 0x00FA03 as a TColor and becomes
    // 0x03FA00.
    const auto v = static_cast<uint32_t>(c);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

void Load(TBitmap& bmp, const Bytes& b) { bmp.LoadFromMemory(b.data(), b.size()); }

// A wrong size ends the helper before the pixels are read, but only the helper: the calling test
// goes on.
void ExpectPicture(TBitmap& bmp, int w, int h, const std::function<TColor(int, int)>& expected) {
    ASSERT_EQ(bmp.Width(), w);
    ASSERT_EQ(bmp.Height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(bmp.Canvas()->Pixels(x, y), expected(x, y)) << "at " << x << "," << y;
            // The canvas reports colour alone, so opacity is read from the pixel buffer, which
            // keeps alpha in its top byte.
            EXPECT_EQ(bmp.Pixels().At(x, y) >> 24, 0xFFu) << "alpha at " << x << "," << y;
        }
}

struct DepthCase {
    int Bpp;
    bool TopDown;
};

class BitmapDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BitmapDepthTest, DecodesEveryPixel) {
    const auto [bpp, topDown] = GetParam();
    Dib d;
    d.Bpp = bpp;
    d.TopDown = topDown;
    std::function<TColor(int, int)> expected;
    if (bpp <= 8) {
        // Gives 2, 16 or 256 colours. ClrUsed stays 0, so the palette has to be written in full.
        const int n = 1 << bpp;
        d.Palette = Colors(n);
        d.Value = [n](int x, int y) { return static_cast<uint32_t>(Pattern(x, y, n)); };
        expected = [n](int x, int y) { return PaletteColor(Pattern(x, y, n)); };
    } else {
        // The fourth byte of a 32-bit pixel is unused and must not leak in.
        d.Value = [](int x, int y) { return Raw24(PaletteColor(Pattern(x, y, 6))) | 0x5A000000u; };
        expected = [](int x, int y) { return PaletteColor(Pattern(x, y, 6)); };
    }
    TBitmap bmp;
    Load(bmp, d.Build());
    ExpectPicture(bmp, d.Width, d.Height, expected);
}

INSTANTIATE_TEST_SUITE_P(Depths, BitmapDepthTest,
                         ::testing::Values(DepthCase{1, false}, DepthCase{1, true}, DepthCase{4, false},
                                           DepthCase{4, true}, DepthCase{8, false}, DepthCase{8, true},
                                           DepthCase{24, false}, DepthCase{24, true}, DepthCase{32, false},
                                           DepthCase{32, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.Bpp) + (info.param.TopDown ? "TopDown" : "BottomUp");
                         });

TEST(BitmapTest, PaletteShorterThanTheBitCountAllows) {
    Dib d;
    d.Bpp = 8;
    // The pixels now begin 12 bytes after the header; a reader that assumed 256 entries would look
    // for them far too late.
    d.ClrUsed = 3;
    d.Palette = Colors(3);
    d.Value = [](int x, int y) { return static_cast<uint32_t>(Pattern(x, y, 3)); };
    TBitmap bmp;
    Load(bmp, d.Build());
    ExpectPicture(bmp, d.Width, d.Height, [](int x, int y) { return PaletteColor(Pattern(x, y, 3)); });
}

TEST(BitmapTest, CoreHeaderWithThreeBytePalette) {
    Dib d;
    // Sixteen entries of three bytes put 48 bytes between header and pixels, where four-byte
    // entries would take 64.
    d.HeaderSize = 12;
    d.Bpp = 4;
    d.Palette = Colors(16);
    d.Value = [](int x, int y) { return static_cast<uint32_t>(Pattern(x, y, 16)); };
    TBitmap bmp;
    Load(bmp, d.Build());
    ExpectPicture(bmp, d.Width, d.Height, [](int x, int y) { return PaletteColor(Pattern(x, y, 16)); });
}

struct MaskCase {
    const char* Name;
    uint32_t HeaderSize;
    int Bpp;
    uint32_t Compression;
    // Empty leaves the reader to use the default channel layout for the depth.
    std::vector<uint32_t> Masks;
    uint32_t Raw;      // one pixel value
    TColor Expected;   // what it decodes to
};

class BitmapMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(BitmapMaskTest, DecodesChannels) {
    const MaskCase& c = GetParam();
    Dib d;
    d.HeaderSize = c.HeaderSize;
    d.Bpp = c.Bpp;
    d.Compression = c.Compression;
    d.Masks = c.Masks;
    d.Width = 3;
    d.Height = 2;
    // One marked pixel, away from the corner and surrounded by zeros, shows both its value and its
    // place. The zeros have to come out black.
    d.Value = [&c](int x, int y) { return x == 1 && y == 0 ? c.Raw : 0u; };
    TBitmap bmp;
    Load(bmp, d.Build());
    ExpectPicture(bmp, 3, 2, [&c](int x, int y) { return x == 1 && y == 0 ? c.Expected : clBlack; });
}

// Narrow channels are stretched to the full range: 16 out of 31 becomes 132 (16 * 255 / 31 is
// 131.6), and 63 out of 63 becomes 255. The two 32-bit rows expect the same colour from opposite
// byte orders, so ignoring the masks in the header would swap red and blue.
INSTANTIATE_TEST_SUITE_P(
    Masks, BitmapMaskTest,
    ::testing::Values(
        // 16 bits without masks are 5-5-5; full channels are 255.
        MaskCase{"Rgb555", 40, 16, 0, {}, (31u << 10) | (16u << 5) | 0u, RGB(255, 132, 0)},
        MaskCase{"Bitfields565", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, (0u << 11) | (63u << 5) | 31u,
                 RGB(0, 255, 255)},
        MaskCase{"Bitfields32InV5Header", 124, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00332211u,
                 RGB(0x11, 0x22, 0x33)},
        MaskCase{"Rgb32InV4Header", 108, 32, 0, {}, 0x00112233u, RGB(0x11, 0x22, 0x33)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BitmapTest, FileHeaderAndPixelOffsetAreHonoured) {
    Dib d;
    d.Bpp = 24;
    d.Value = [](int x, int y) { return Raw24(PaletteColor(Pattern(x, y, 6))); };
    const Bytes dib = d.Build();
    // Two bytes of slack between the header and the pixels, as some writers leave.
    Bytes file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(14 + dib.size() + 2));
    // The offset counts from the start of the file: 14 + 40 + 2 = 56.
    Put32(file, 10, 14 + 40 + 2);
    // At 24 bits there is no palette, so everything after the first 40 bytes is pixel data and the
    // slack fits between the two.
    file.insert(file.end(), dib.begin(), dib.begin() + 40);
    file.push_back(0xEE);
    file.push_back(0xEE);
    file.insert(file.end(), dib.begin() + 40, dib.end());
    TBitmap bmp;
    Load(bmp, file);
    ExpectPicture(bmp, d.Width, d.Height, [](int x, int y) { return PaletteColor(Pattern(x, y, 6)); });
}

// Malformed data: each case mutates a valid 8-bit, 5 x 3 DIB.
struct BadCase {
    const char* Name;
    // Edits the valid bytes in place, and may also shorten or replace them.
    std::function<void(Bytes&)> Break;
    // The part of the message that follows the common prefix.
    const char* Reason;
};

// The full palette and three rows of 8 bytes come to 1088 bytes in all.
Bytes Valid8() {
    Dib d;
    d.Palette = Colors(256);
    d.Value = [](int x, int y) { return static_cast<uint32_t>(Pattern(x, y, 256)); };
    return d.Build();
}

// Where the pixels of that image begin, counted from its own header; a file header in front adds
// 14.
constexpr std::size_t kPixels8 = 40 + 256 * 4;

// Puts a file header in front that carries the signature and the pixel offset; the remaining
// fields stay zero. offBits counts from the start of the file.
Bytes AsFile(const Bytes& dib, uint32_t offBits) {
    // Sized once and copied into: GCC 12 at -O3 misreads an insert at the
    // end of the 14-byte header as a write out of bounds.
    Bytes f(14 + dib.size(), 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 10, offBits);
    std::copy(dib.begin(), dib.end(), f.begin() + 14);
    return f;
}

class BitmapMalformedTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BitmapMalformedTest, RaisesInvalidGraphic) {
    const BadCase& c = GetParam();
    Bytes b = Valid8();
    c.Break(b);
    TBitmap bmp;
    // A known size to begin with, so that a load which fails halfway would show.
    bmp.SetSize(2, 2);
    try {
        // An empty vector may or may not return null from data(), so null is passed explicitly.
        bmp.LoadFromMemory(b.empty() ? nullptr : b.data(), b.size());
        FAIL() << "no error for " << c.Name;
    } catch (const EInvalidGraphic& e) {
        // Comparing the whole message proves that the intended check refused the data and not some
        // other one.
        EXPECT_EQ(e.Message(), std::string("Bitmap image is not valid: ") + c.Reason);
    }
    // A failed load leaves the bitmap as it was.
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Height(), 2);
}

// Each entry breaks one rule. PixelsCut drops a single byte, which is only padding of the last
// stored row, so padding counts as required data. The most negative height has no positive
// counterpart in 32 bits and has to be caught before it is negated. 16384 by 16384 is refused for
// its product, over 268 million pixels. The last entry moves the pixel start one byte on, leaving
// 23 of the 24 bytes needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapMalformedTest,
    ::testing::Values(
        BadCase{"Empty", [](Bytes& b) { b.clear(); }, "header is truncated"},
        BadCase{"HeaderCut", [](Bytes& b) { b.resize(30); }, "header is truncated"},
        BadCase{"HeaderSizeUnknown", [](Bytes& b) { Put32(b, 0, 64); }, "header size is not supported"},
        BadCase{"PaletteCut", [](Bytes& b) { b.resize(40 + 100); }, "palette is truncated"},
        BadCase{"PixelsCut", [](Bytes& b) { b.pop_back(); }, "pixel data is truncated"},
        BadCase{"NoPixels", [](Bytes& b) { b.resize(kPixels8); }, "pixel data is truncated"},
        BadCase{"ZeroWidth", [](Bytes& b) { Put32(b, 4, 0); }, "width or height is not positive"},
        BadCase{"NegativeWidth", [](Bytes& b) { Put32(b, 4, static_cast<uint32_t>(-5)); },
                "width or height is not positive"},
        BadCase{"ZeroHeight", [](Bytes& b) { Put32(b, 8, 0); }, "width or height is not positive"},
        BadCase{"MostNegativeHeight", [](Bytes& b) { Put32(b, 8, 0x80000000u); }, "image is too large"},
        BadCase{"HugeWidth", [](Bytes& b) { Put32(b, 4, 0x7FFFFFFFu); }, "image is too large"},
        BadCase{"TooManyPixels", [](Bytes& b) { Put32(b, 4, 16384); Put32(b, 8, 16384); }, "image is too large"},
        BadCase{"TwoPlanes", [](Bytes& b) { Put16(b, 12, 2); }, "plane count is not 1"},
        BadCase{"TwoBitsPerPixel", [](Bytes& b) { Put16(b, 14, 2); }, "bit count is not supported"},
        BadCase{"ZeroBitsPerPixel", [](Bytes& b) { Put16(b, 14, 0); }, "bit count is not supported"},
        BadCase{"Rle8", [](Bytes& b) { Put32(b, 16, 1); }, "compression is not supported"},
        BadCase{"Jpeg", [](Bytes& b) { Put32(b, 16, 4); }, "compression is not supported"},
        BadCase{"MasksOn8Bits", [](Bytes& b) { Put32(b, 16, 3); }, "colour masks need 16 or 32 bits per pixel"},
        BadCase{"MaskWithHoles",
                [](Bytes& b) {
                    // Masks are read right behind the 40-byte header, where this image has its
                    // palette, so overwriting the first entry sets the red mask. 0x00FF00FF has
                    // two separate runs of bits and is no single channel.
                    Put16(b, 14, 32);
                    Put32(b, 16, 3);
                    Put32(b, 40, 0x00FF00FFu);
                },
                "colour masks are not valid"},
        BadCase{"PaletteTooLarge", [](Bytes& b) { Put32(b, 32, 257); }, "palette is larger than the bit count allows"},
        BadCase{"HugeOptionalPalette",
                [](Bytes& b) {
                    // A palette is optional at 24 bits, yet a declared one must still be present.
                    // This count at four bytes each exceeds what 32 bits can hold, so the length
                    // check must not wrap.
                    Put16(b, 14, 24);
                    Put32(b, 32, 0xFFFFFFFFu);
                },
                "palette is truncated"},
        BadCase{"IndexBeyondPalette",
                [](Bytes& b) {
                    // Two colours declared; the first pixel uses index 200.
                    Put32(b, 32, 2);
                    // Two entries take 8 bytes, so the pixels now start at 48, inside the old
                    // palette. The first byte there is the left end of the bottom row.
                    b[40 + 8] = 200;
                },
                "palette index is out of range"},
        BadCase{"FileHeaderCut", [](Bytes& b) { b = Bytes{'B', 'M', 0, 0, 0}; }, "file header is truncated"},
        BadCase{"PixelOffsetPastEnd", [](Bytes& b) { b = AsFile(b, 0x7FFFFFFFu); }, "pixel data offset is out of range"},
        BadCase{"PixelOffsetInsideHeader", [](Bytes& b) { b = AsFile(b, 20); }, "pixel data offset is out of range"},
        BadCase{"PixelOffsetLeavesTooLittle", [](Bytes& b) { b = AsFile(b, static_cast<uint32_t>(14 + kPixels8 + 1)); },
                "pixel data is truncated"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BitmapTest, MissingResourceNamesIt) {
    TBitmap bmp;
    try {
        bmp.LoadFromResourceName(HInstance, "NO_SUCH_GLYPH");
        FAIL() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NO_SUCH_GLYPH not found");
    }
}

// The built-in arrow glyphs: black columns per picture row (top row 0),
// rows not listed are all silver.
using GlyphRows = std::vector<std::pair<int, std::vector<int>>>;
// Rows 2 to 5 repeat as rows 6 to 9. The shape is centred on column 6 of 14, so a mirrored picture
// would centre on column 7 and be noticed.
const GlyphRows kUpBlack = {{2, {6}},          {3, {5, 6, 7}},    {4, {4, 5, 7, 8}}, {5, {3, 4, 8, 9}},
                            {6, {6}},          {7, {5, 6, 7}},    {8, {4, 5, 7, 8}}, {9, {3, 4, 8, 9}}};
const GlyphRows kDownBlack = {{3, {3, 4, 8, 9}}, {4, {4, 5, 7, 8}}, {5, {5, 6, 7}}, {6, {6}},
                              {7, {3, 4, 8, 9}}, {8, {4, 5, 7, 8}}, {9, {5, 6, 7}}, {10, {6}}};

class BuiltInGlyphTest : public ::testing::TestWithParam<std::pair<const char*, const GlyphRows*>> {};

TEST_P(BuiltInGlyphTest, HasExactlyTheTablesBlackPixels) {
    const auto [name, rows] = GetParam();
    EXPECT_EQ(FindResource(name).Size, 216u);
    // Each pixel not in this set must be silver, so a stray black pixel fails just as a missing
    // one does.
    std::set<std::pair<int, int>> black;
    for (const auto& [y, cols] : *rows)
        for (int x : cols) black.insert({x, y});
    TBitmap bmp;
    bmp.LoadFromResourceName(HInstance, name);
    ExpectPicture(bmp, 14, 14, [&black](int x, int y) { return black.count({x, y}) ? clBlack : clSilver; });
}

INSTANTIATE_TEST_SUITE_P(Glyphs, BuiltInGlyphTest,
                         ::testing::Values(std::make_pair("UP", &kUpBlack), std::make_pair("DOWN", &kDownBlack)),
                         [](const auto& info) { return std::string(info.param.first); });

TEST(BitmapTest, CanvasCoversTheWholeBitmapAndFollowsSetSize) {
    TBitmap bmp;
    bmp.SetSize(4, 3);
    // The same pointer is used through both resizes below, so SetSize must keep this canvas object
    // and point it at the new pixels.
    TCanvas* c = bmp.Canvas();
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 4, 3));
    c->Brush()->SetColor(clRed);
    c->FillRect(Rect(-10, -10, 100, 100));  // clipped to the bitmap
    EXPECT_EQ(c->Pixels(0, 0), clRed);
    EXPECT_EQ(c->Pixels(3, 2), clRed);
    // Column 4 is the first one outside a bitmap of width 4, and reading there gives clNone
    // instead of an error.
    EXPECT_EQ(c->Pixels(4, 2), clNone);

    bmp.SetSize(6, 5);
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 6, 5));
    EXPECT_EQ(c->Pixels(3, 2), clRed);    // the old picture is kept
    EXPECT_EQ(c->Pixels(5, 4), clWhite);  // new pixels are white
    // Drawing through the canvas has to land in the bitmap's own buffer, which stores colours in a
    // different layout from TColor; ColorToPixel converts.
    c->SetPixels(5, 4, clLime);
    EXPECT_EQ(bmp.Pixels().At(5, 4), ColorToPixel(clLime));

    // Shrinking keeps the top left part of the picture.
    bmp.SetSize(2, 2);
    EXPECT_EQ(c->ClipRect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(c->Pixels(1, 1), clRed);
}

TEST(BitmapTest, SetSizeRefusesAbsurdSizes) {
    TBitmap bmp;
    EXPECT_THROW(bmp.SetSize(TBitmap::kMaxSide + 1, 1), EInvalidGraphic);
    // Here each side is at the limit and not over it, so the refusal comes from the area.
    EXPECT_THROW(bmp.SetSize(TBitmap::kMaxSide, TBitmap::kMaxSide), EInvalidGraphic);
    // A negative side counts as zero rather than as an error, and the other side is kept.
    bmp.SetSize(-3, 5);
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), 5);
}

TEST(BitmapTest, LoadReplacesPictureAndReattachesCanvas) {
    TBitmap bmp;
    bmp.SetSize(1, 1);
    bmp.LoadFromResourceName(HInstance, "UP");
    EXPECT_EQ(bmp.Canvas()->ClipRect(), Rect(0, 0, 14, 14));
    // This corner lies far outside the former 1 by 1 picture, so silver here means that the canvas
    // reads the newly loaded pixels.
    EXPECT_EQ(bmp.Canvas()->Pixels(13, 13), clSilver);
}

}  // namespace
