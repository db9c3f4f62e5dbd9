/*
 * Tests RegularFile, which opens a path under a size limit and reads it whole or refuses it with a
 * reason. The constructor makes the first decision, seen through Ok and Refusal, and ReadAll makes
 * a second one, because the file may change in between. Each test works in a directory made for
 * it, with a limit of 16 bytes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <panelkit/graphics/internal/RegularFile.h>

using namespace panelkit;
namespace fs = std::filesystem;

namespace {

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. The removal that
        // follows clears what an earlier run with the same id may have left.
        Dir = fs::path(::testing::TempDir()) / ("panelkit-regular-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    fs::path Dir;
};

struct Refused {
    const char* What;
    std::function<void(const fs::path&)> Make;
    const char* Reason;
};

// Each one would block a plain open or read, or read without end.
TEST_F(RegularFileTest, RefusesWhatIsNotASmallRegularFileThroughTheOpenedDescriptor) {
    const Refused cases[] = {
        {"missing", [](const fs::path&) {}, "cannot open"},
        {"a FIFO with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
        {"one byte over the limit", [](const fs::path& p) { std::ofstream(p) << std::string(17, 'x'); },
         "too large"},
    };
    for (const Refused& c : cases) {
        const fs::path p = Dir / "f";
        // The cases share one name, so the previous object has to go first: creating a FIFO, link
        // or directory fails if the name is taken.
        fs::remove_all(p);
        c.Make(p);
        RegularFile f(p.string(), 16);
        EXPECT_FALSE(f.Ok()) << c.What;
        EXPECT_NE(f.Refusal().find(c.Reason), std::string::npos) << c.What << ": " << f.Refusal();
        // Starts with one byte in it, so the check below proves that a refused read empties the
        // vector and does not merely leave it alone.
        std::vector<unsigned char> bytes{1};
        EXPECT_FALSE(f.ReadAll(bytes)) << c.What;
        EXPECT_TRUE(bytes.empty()) << c.What;
    }
}

TEST_F(RegularFileTest, ReadsAFileUpToTheLimitWhole) {
    // An empty file is a success with no bytes, and 16 bytes show that the limit itself is still
    // allowed.
    for (const std::string& text : {std::string(), std::string("ab"), std::string(16, 'z')}) {
        const fs::path p = Dir / "f";
        std::ofstream(p, std::ios::trunc) << text;
        RegularFile f(p.string(), 16);
        ASSERT_TRUE(f.Ok()) << f.Refusal();
        EXPECT_EQ(f.Size(), text.size());
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(f.ReadAll(bytes)) << f.Refusal();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    }
}

// The size seen at the open is no promise: a file that grows past the limit
// while it is read is refused, not read to its end.
TEST_F(RegularFileTest, AFileThatGrowsPastTheLimitAfterTheOpenIsRefused) {
    const fs::path p = Dir / "f";
    std::ofstream(p) << "0123456789";
    RegularFile f(p.string(), 16);
    ASSERT_TRUE(f.Ok());
    // Appending lengthens the same file that f already has open, from 10 to 110 bytes, so only the
    // read can notice that the limit is passed.
    std::ofstream(p, std::ios::app) << std::string(100, 'x');
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(f.ReadAll(bytes));
    EXPECT_NE(f.Refusal().find("too large"), std::string::npos) << f.Refusal();
    // The bytes read before the limit was reached must not be handed out as if they were the file.
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
