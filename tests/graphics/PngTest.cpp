/*
 * Tests WritePng and ReadPng by writing surfaces and reading them back, and by provoking failures
 * on either side. The first fixture works on a single file and checks that an error message names
 * it and gives a reason. The second gives each test a directory of its own and looks at what a
 * write leaves there: a link at the target's path is replaced and not followed, and neither
 * success nor failure leaves extra files.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Png.h>

using namespace panelkit;

namespace {

class PngTest : public ::testing::Test {
protected:
    // A test that never created the file is fine too: the result of the removal is ignored.
    void TearDown() override { std::remove(Path.c_str()); }

    static Surface Gradient(uint32_t alpha) {
        Surface s;
        // At 7 x 5 the channels reach at most 6 * 30 = 180, 4 * 50 = 200 and 6 * 4 = 24, so none
        // spills into its neighbour. Their different slopes expose swapped channels or axes.
        s.Resize(7, 5);
        for (int y = 0; y < s.Height; ++y)
            for (int x = 0; x < s.Width; ++x)
                s.Row(y)[x] = (alpha << 24) | (static_cast<uint32_t>(x * 30) << 16) |
                              (static_cast<uint32_t>(y * 50) << 8) | static_cast<uint32_t>(x * y);
        return s;
    }

    // Expects an Exception whose message names the file and says `reason`.
    template <class F>
    void ExpectFailure(F f, const std::string& path, const std::string& verb) {
        try {
            f();
            FAIL() << "no error";
        } catch (const Exception& e) {
            const std::string m = e.Message();
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with the prefix.
            EXPECT_EQ(m.rfind("Cannot " + verb + " PNG file \"" + path + "\": ", 0), 0u) << m;
            // A message longer than the prefix has some text after the colon, whatever its
            // wording.
            EXPECT_GT(m.size(), ("Cannot " + verb + " PNG file \"" + path + "\": ").size()) << "no reason: " << m;
        }
    }

    std::string Path = ::testing::TempDir() + "png_test_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
};

TEST_F(PngTest, OpaqueRoundTrip) {
    const Surface s = Gradient(0xFF);
    WritePng(s, Path);
    const Surface back = ReadPng(Path);
    EXPECT_EQ(back.Width, s.Width);
    EXPECT_EQ(back.Height, s.Height);
    EXPECT_EQ(back.Pixels, s.Pixels);
}

TEST_F(PngTest, AlphaSurvivesTheRoundTrip) {
    Surface s = Gradient(0xFF);
    s.Row(0)[0] = 0x00000000u;
    // Red at about half opacity must come back as FF and not scaled down by its alpha. The
    // comparison is exact.
    s.Row(2)[3] = 0x80FF0000u;
    WritePng(s, Path);
    EXPECT_EQ(ReadPng(Path).Pixels, s.Pixels);
}

TEST_F(PngTest, UnwritablePathNamesTheFile) {
    const std::string bad = "/nonexistent-directory/out.png";
    ExpectFailure([&] { WritePng(Gradient(0xFF), bad); }, bad, "write");
}

TEST_F(PngTest, EmptySurfaceIsRefused) {
    // A default-constructed Surface has no pixels. The refusal must name the path like other write
    // errors do.
    ExpectFailure([&] { WritePng(Surface{}, Path); }, Path, "write");
}

TEST_F(PngTest, MissingFileNamesIt) {
    ExpectFailure([&] { ReadPng(Path); }, Path, "read");
}

TEST_F(PngTest, NotAPngFileIsRefused) {
    std::ofstream(Path, std::ios::binary) << "BM this is not a PNG at all";
    ExpectFailure([&] { ReadPng(Path); }, Path, "read");
}

TEST_F(PngTest, TruncatedFileIsRefused) {
    WritePng(Gradient(0xFF), Path);
    std::string bytes;
    {
        // The inner block closes the reader before the same file is truncated and written again.
        std::ifstream in(Path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Makes sure the subtraction below cannot wrap round and that more than 30 bytes remain.
    ASSERT_GT(bytes.size(), 60u);
    // Cuts off the 12-byte IEND chunk that closes a PNG and the 18 bytes before it, while the
    // signature at the front stays intact.
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 30);
    ExpectFailure([&] { ReadPng(Path); }, Path, "read");
}

}  // namespace

namespace {

// A fresh directory for one test, removed with everything in it.
class PngWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "png_write_XXXXXX";
        // mkdtemp replaces the six X's in place, so it needs a writable buffer. Afterwards tmpl
        // holds the name of the new directory.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        Dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path Dir;
};

TEST_F(PngWriteTest, APlantedLinkIsReplacedAndItsTargetLeftAlone) {
    const std::filesystem::path victim = Dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    const std::filesystem::path out = Dir / "out.png";
    std::filesystem::create_symlink(victim, out);

    Surface s;
    s.Resize(3, 2, 0xFF102030u);
    WritePng(s, out.string());

    // The name must now belong to a real file. Had the link been followed, the picture would have
    // overwritten the text file.
    EXPECT_FALSE(std::filesystem::is_symlink(out));
    EXPECT_EQ(ReadPng(out.string()).Pixels, s.Pixels);
    std::ifstream in(victim);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
    // Exactly these two names: a temporary file left over from the write would show up here.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"out.png", "victim.txt"}));
}

TEST_F(PngWriteTest, AFailedWriteLeavesNoFileBehind) {
    // The target's name is taken by a directory: the rename fails.
    std::filesystem::create_directory(Dir / "out.png");
    Surface s;
    s.Resize(3, 2, 0xFF102030u);
    EXPECT_THROW(WritePng(s, (Dir / "out.png").string()), Exception);
    // The directory that blocked the name is the only entry, so the partly finished output was
    // cleaned up.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"out.png"}));
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "out.png"));
}

}  // namespace
