/*
 * Writes small picture files, valid and broken, and checks what TImageList::AddFromFile makes of
 * them: the index it returns, the images, their opaque masks, or the text of the EInvalidGraphic
 * it raises. Surfaces are built in memory, turned into a file by WritePng or BmpFile, and loaded
 * back from the path the base fixture holds. The parameterised fixtures derive from that fixture
 * and add one table of cases each. Where the list's size matters to a case, the test builds its
 * own list and leaves the fixture's 2 x 2 list unused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/ImageList.h>
#include <panelkit/graphics/internal/ImageFile.h>
#include <panelkit/graphics/Png.h>

using namespace panelkit;

namespace {

// Pixels are 32-bit with alpha in the top byte, then red, green and blue. BmpFile depends on this
// order when it takes a pixel apart byte by byte.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kMagenta = 0xFFFF00FFu;

// Two 2 x 2 images side by side: the left one red with a transparent (PNG)
// or magenta (key colour) top-right pixel, the right one blue.
Surface Strip(uint32_t hole) {
    Surface s;
    s.Resize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) s.Row(y)[x] = x < 2 ? kRed : kBlue;
    // Column 1 of row 0 is entry 1 of the left image's row-by-row mask, so a transparent hole
    // reads {1, 0, 1, 1}.
    s.Row(0)[1] = hole;
    return s;
}

// A 24-bit bottom-up .bmp file of the surface.
std::vector<unsigned char> BmpFile(const Surface& s) {
    // Each .bmp row is padded to a multiple of four bytes. Four pixels take 12 bytes and need no
    // padding: (12 + 3) & ~3 = 12. Five take 15 and grow to 16.
    const int stride = (s.Width * 3 + 3) & ~3;
    const uint32_t pixels = static_cast<uint32_t>(stride * s.Height);
    // 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill also
    // supplies the fields not set below, among them compression (0 means none), and the row
    // padding.
    std::vector<unsigned char> b(54 + pixels, 0);
    // Stores a value lowest byte first, as the format demands whatever the host's byte order: 54
    // becomes 0x36, 0, 0, 0.
    auto put32 = [&b](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    // Where the pixel data starts, counted from the start of the file. The next value is the size
    // of the info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(s.Width));
    // A positive height marks the rows as stored bottom-up, which the loop below has to match.
    put32(22, static_cast<uint32_t>(s.Height));
    // One colour plane and 24 bits per pixel. Both fields are 16 bits wide, and their high bytes
    // stay zero from the fill.
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x) {
            // The file's first row is the picture's last: with a height of 2, y = 0 reads row 1
            // and y = 1 reads row 0.
            const uint32_t p = s.Row(s.Height - 1 - y)[x];
            unsigned char* d = &b[54 + static_cast<std::size_t>(y * stride + x * 3)];
            // Blue, green, red is the order in the file. The alpha byte is dropped, so a .bmp can
            // get transparency only from a mask colour.
            d[0] = static_cast<unsigned char>(p);
            d[1] = static_cast<unsigned char>(p >> 8);
            d[2] = static_cast<unsigned char>(p >> 16);
        }
    return b;
}

class ImageListFileTest : public ::testing::Test {
protected:
    // Copes with whatever a test left at the path: nothing, a file, a FIFO or a directory. A
    // symbolic link is removed itself, not what it points to.
    void TearDown() override { std::filesystem::remove_all(Path); }
    void WriteBytes(const std::vector<unsigned char>& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before the list opens it.
        std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    // Opaque flags of image i, row by row.
    std::vector<uint8_t> Mask(int i) const { return List.ImageMask(i); }

    static std::string TempPath() {
        // Parameterised tests' names hold a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A '/' left in the name would be read as a directory separator, and nothing here creates
        // that directory.
        for (char& c : name)
            if (c == '/') c = '_';
        return ::testing::TempDir() + "imagelist_" + name;
    }
    // Set while the fixture is constructed, when the running test is already known, so each test
    // and each parameter gets a path of its own.
    std::string Path = TempPath();
    TImageList List{nullptr, 2, 2};
};

TEST_F(ImageListFileTest, PngAlphaMakesPixelsTransparent) {
    // The hole is magenta with alpha 0. No mask colour is passed to the load, so the alpha has to
    // be what clears entry 1 of the mask.
    WritePng(Strip(0x00FF00FFu), Path);
    EXPECT_EQ(List.AddFromFile(Path), 0);
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(Mask(0), (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(Mask(1), (std::vector<uint8_t>{1, 1, 1, 1}));
    EXPECT_EQ(List.ImagePixels(0).At(0, 0), kRed);
    EXPECT_EQ(List.ImagePixels(1).At(1, 1), kBlue);
}

// One load of the strip with a magenta hole, as PNG or as BMP, with the mask colour given to
// AddFromFile. With clNone the hole stays opaque, since its alpha is 0xFF.
struct KeyCase {
    const char* Name;
    bool Png;
    TColor Mask;
    std::vector<uint8_t> Expected;  // image 0's opaque flags
};

class ImageListKeyTest : public ImageListFileTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ImageListKeyTest, MaskColourMakesItsPixelsTransparent) {
    const KeyCase& c = GetParam();
    const Surface s = Strip(kMagenta);
    if (c.Png)
        WritePng(s, Path);
    else
        WriteBytes(BmpFile(s));
    ASSERT_EQ(List.AddFromFile(Path, c.Mask), 0);
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(Mask(0), c.Expected);
    // The bottom-left pixel keeps its red even in the case where red is the mask colour: masking
    // changes the opaque flag, not the stored pixel.
    EXPECT_EQ(List.ImagePixels(0).At(0, 1), kRed);
}

// With clDefault the key is taken from the bottom-left pixel. The left image is red, magenta over
// red, red, so the three red entries become 0 and the magenta one stays 1.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageListKeyTest,
    ::testing::Values(KeyCase{"PngKeyed", true, RGB(255, 0, 255), {1, 0, 1, 1}},
                      KeyCase{"PngUnkeyed", true, clNone, {1, 1, 1, 1}},
                      KeyCase{"BmpKeyed", false, RGB(255, 0, 255), {1, 0, 1, 1}},
                      KeyCase{"BmpUnkeyed", false, clNone, {1, 1, 1, 1}},
                      // The bottom-left pixel is red: the red pixels go.
                      KeyCase{"BmpBottomLeft", false, clDefault, {0, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadFile {
    const char* Name;
    std::vector<unsigned char> Bytes;  // empty: no file at all
    const char* Reason;
};

class ImageListBadFileTest : public ImageListFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ImageListBadFileTest, RaisesInvalidGraphicNamingTheFile) {
    const BadFile& c = GetParam();
    if (!c.Bytes.empty()) WriteBytes(c.Bytes);
    try {
        List.AddFromFile(Path);
        // Reached only if the load returns normally. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        const std::string m = e.Message();
        EXPECT_NE(m.find(Path), std::string::npos) << m;
        EXPECT_NE(m.find(c.Reason), std::string::npos) << m;
    }
    // A load that fails must not leave images behind in the list.
    EXPECT_EQ(List.Count(), 0);
}

std::vector<unsigned char> TruncatedBmp() {
    std::vector<unsigned char> b = BmpFile(Strip(kRed));
    // The whole file has 54 + 2 * 12 = 78 bytes. Cutting it at 40 ends it inside the info header,
    // before the pixel data.
    b.resize(40);
    return b;
}

// The truncated PNG has its full eight-byte signature and two bytes more, so it is recognisable as
// a PNG and the message must speak of one.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageListBadFileTest,
    ::testing::Values(BadFile{"Missing", {}, "cannot open"},
                      BadFile{"NeitherPngNorBmp", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG or BMP file"},
                      BadFile{"TruncatedPng", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "PNG"},
                      BadFile{"TruncatedBmp", TruncatedBmp(), "truncated"},
                      // Shorter than a file header: truncated, not too large.
                      BadFile{"BmpSignatureOnly", {'B', 'M'}, "truncated"},
                      BadFile{"BmpOfFiveBytes", {'B', 'M', 0x10, 0, 0}, "truncated"},
                      BadFile{"BmpOfSevenBytes", {'B', 'M', 0x10, 0, 0, 0, 0}, "truncated"}),
    [](const auto& info) { return std::string(info.param.Name); });

Surface Filled(int w, int h, uint32_t argb) {
    Surface s;
    s.Resize(w, h, argb);
    return s;
}

// A file that a user or attacker can put where a picture is expected, and
// the list it is loaded into.
struct HostileFile {
    const char* Name;
    // Creates the object at the path. It is a function and not a block of bytes because a FIFO, a
    // link or a directory has no contents to write.
    std::function<void(const std::string& path)> Make;
    int ListWidth, ListHeight;
    std::vector<std::string> Reasons;  // each in the message, beside the path
};

class ImageListHostileFileTest : public ImageListFileTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(ImageListHostileFileTest, EndsPromptlyWithAnErrorNamingTheFile) {
    const HostileFile& c = GetParam();
    c.Make(Path);
    TImageList list(nullptr, c.ListWidth, c.ListHeight);
    try {
        // A load that waited for a FIFO's writer or read the device to its end would never return,
        // so getting past this call is part of the check.
        list.AddFromFile(Path);
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        const std::string m = e.Message();
        EXPECT_NE(m.find(Path), std::string::npos) << m;
        for (const std::string& r : c.Reasons) EXPECT_NE(m.find(r), std::string::npos) << m;
    }
    EXPECT_EQ(list.Count(), 0);
}

// A width of 40 leaves 8 columns over after two 16-pixel images, and 5 leaves 1 after two of 2. In
// the last case 4096 images of 4 x 4097 come to 67,125,248 pixels, 16,384 more than the accepted
// case "AtThePixelLimit" further down.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageListHostileFileTest,
    ::testing::Values(
        // A plain open of a FIFO waits for a writer for ever.
        HostileFile{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, 16, 16,
                    {"not a regular file"}},
        HostileFile{"LinkToEndlessDevice", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
                    16, 16, {"not a regular file"}},
        HostileFile{"Directory", [](const std::string& p) { std::filesystem::create_directory(p); }, 16, 16,
                    {"not a regular file"}},
        // Sparse: past the limit without taking the disk.
        HostileFile{"LargerThanAnyPicture",
                    [](const std::string& p) {
                        // The file starts like a .bmp, so its size and not its signature has to be
                        // the reason for the refusal.
                        std::ofstream(p, std::ios::binary) << "BM";
                        std::filesystem::resize_file(p, kMaxImageFileBytes + 1);
                    },
                    16, 16, {"too large"}},
        // A strip that is not a whole number of images wide loses its rest.
        HostileFile{"PngStripWithAPartialImage", [](const std::string& p) { WritePng(Filled(40, 16, kRed), p); }, 16,
                    16, {"40 x 16", "16-pixel"}},
        HostileFile{"BmpStripWithAPartialImage",
                    [](const std::string& p) {
                        const std::vector<unsigned char> b = BmpFile(Filled(5, 2, kBlue));
                        std::ofstream(p, std::ios::binary)
                            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
                    },
                    2, 2, {"5 x 2", "2-pixel"}},
        // A few dozen bytes of PNG, one row 16384 wide, split into images
        // 16384 tall: each image takes the list's height, not the file's.
        HostileFile{"ThinPngIntoTallImages", [](const std::string& p) { WritePng(Filled(16384, 1, kRed), p); }, 1,
                    16384, {"16384 images of 1 x 16384"}},
        HostileFile{"OneRowOverThePixelLimit", [](const std::string& p) { WritePng(Filled(16384, 1, kRed), p); }, 4,
                    4097, {"4096 images of 4 x 4097"}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct SoundSplit {
    const char* Name;
    int PictureWidth, PictureHeight;
    int ListWidth, ListHeight;
    int Images;
};

class ImageListSoundSplitTest : public ImageListFileTest, public ::testing::WithParamInterface<SoundSplit> {};

// The rules leave pictures made for the list as they were: a whole number
// of images wide, or one image narrower than the list's.
TEST_P(ImageListSoundSplitTest, GivesOneImagePerStrip) {
    const SoundSplit& c = GetParam();
    Surface s = Filled(c.PictureWidth, c.PictureHeight, kRed);
    // Marks the picture's last column in blue, so that the test can tell where it ends up after
    // the split.
    for (int y = 0; y < c.PictureHeight; ++y) s.Row(y)[c.PictureWidth - 1] = kBlue;
    WritePng(s, Path);
    TImageList list(nullptr, c.ListWidth, c.ListHeight);
    EXPECT_EQ(list.AddFromFile(Path), 0);
    ASSERT_EQ(list.Count(), c.Images);
    const int last = c.Images - 1;
    // Column of the blue mark inside the last image. For "FourStrips" it is 63 - 3 * 16 = 15, for
    // "Narrower" 9 - 0 = 9.
    const int lastX = c.PictureWidth - 1 - last * c.ListWidth;
    EXPECT_EQ(list.ImagePixels(last).At(lastX, 0), kBlue);
    EXPECT_EQ(list.ImageMask(last)[static_cast<size_t>(lastX)], 1);
    // True only for "Narrower", where column 10 of the 16 lies beyond the picture and must be
    // transparent padding.
    if (lastX + 1 < c.ListWidth) {
        EXPECT_EQ(list.ImageMask(last)[static_cast<size_t>(lastX + 1)], 0);
    }
}

// A picture 16384 wide gives 16384 / 16 = 1024 images, or 4096 when they are 4 wide. The limit
// case holds 4096 * 4 * 4096 = 67,108,864 pixels and must still load.
INSTANTIATE_TEST_SUITE_P(Files, ImageListSoundSplitTest,
                         ::testing::Values(SoundSplit{"Narrower", 10, 16, 16, 16, 1},
                                           SoundSplit{"Exact", 16, 16, 16, 16, 1},
                                           SoundSplit{"FourStrips", 64, 16, 16, 16, 4},
                                           SoundSplit{"ThinStripIntoShortImages", 16384, 1, 16, 1, 1024},
                                           // At the pixel limit exactly.
                                           SoundSplit{"AtThePixelLimit", 16384, 1, 4, 4096, 4096}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
