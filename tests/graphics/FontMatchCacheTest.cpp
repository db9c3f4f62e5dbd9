#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <string>

#include <panelkit/graphics/internal/FontMatchCache.h>

using namespace panelkit;
namespace fs = std::filesystem;

namespace {

class FontMatchCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("panelkit-fontcache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        fs::create_directories(Dir / "conf.d");
        Write(Dir / "fonts.conf", "<fontconfig/>");
        Answer.File = "/fonts/Sans.ttf";
        Answer.Index = 2;
        Answer.Family = "Some Sans";
        Answer.Embolden = true;
        Answer.Rendering = TextRendering{TextRendering::SubpixelBgr, TextRendering::HintFull};
    }
    void TearDown() override { fs::remove_all(Dir); }

    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    std::string CachePath() const { return (Dir / "cache" / "font-matches").string(); }
    std::vector<std::string> Depends() const {
        return {(Dir / "fonts.conf").string(), (Dir / "conf.d").string(), (Dir / "user.conf").string()};
    }

    // Stores the answer through one cache and asks a fresh one, as the next program would.
    bool StoredThenFound(const std::function<void()>& between) {
        FontMatchCache(CachePath()).Store("Liberation Sans", fsBold, Answer, Depends());
        between();
        RememberedFont got;
        if (!FontMatchCache(CachePath()).Find("Liberation Sans", fsBold, got)) return false;
        EXPECT_EQ(got.File, Answer.File);
        EXPECT_EQ(got.Index, Answer.Index);
        EXPECT_EQ(got.Family, Answer.Family);
        EXPECT_EQ(got.Embolden, Answer.Embolden);
        EXPECT_EQ(got.Oblique, Answer.Oblique);
        EXPECT_EQ(got.Rendering, Answer.Rendering);
        return true;
    }

    fs::path Dir;
    RememberedFont Answer;
};

}  // namespace

TEST_F(FontMatchCacheTest, AnswersAreBelievedUntilWhatTheyDependOnChanges) {
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Change;
        bool StillFound;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, true},
        {"a configuration file edited",
         [](const fs::path& d) {
             fs::last_write_time(d / "fonts.conf", fs::last_write_time(d / "fonts.conf") + std::chrono::seconds(5));
         },
         false},
        {"a file added to a configuration directory", [](const fs::path& d) { Write(d / "conf.d" / "99.conf", "x"); },
         false},
        {"a user configuration that was not there", [](const fs::path& d) { Write(d / "user.conf", "x"); }, false},
        {"a configuration file removed", [](const fs::path& d) { fs::remove(d / "fonts.conf"); }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(StoredThenFound([&] { c.Change(Dir); }), c.StillFound) << c.What;
    }
}

TEST_F(FontMatchCacheTest, KeysAreFamilyAndStyleAndBadFilesAreIgnored) {
    FontMatchCache cache(CachePath());
    cache.Store("Liberation Sans", fsBold, Answer, Depends());
    RememberedFont got;
    EXPECT_TRUE(FontMatchCache(CachePath()).Find("Liberation Sans", fsBold, got));
    EXPECT_FALSE(FontMatchCache(CachePath()).Find("Liberation Sans", 0, got));
    EXPECT_FALSE(FontMatchCache(CachePath()).Find("Liberation Serif", fsBold, got));
    // A second answer under the same configuration keeps the first.
    cache.Store("Liberation Serif", 0, Answer, Depends());
    EXPECT_TRUE(FontMatchCache(CachePath()).Find("Liberation Sans", fsBold, got));
    EXPECT_TRUE(FontMatchCache(CachePath()).Find("Liberation Serif", 0, got));
    // Damaged or foreign files are not believed.
    for (const char* text : {"", "something else\n", "panelkit font matches 1\nM\t1\n",
                             "panelkit font matches 1\nM\t1\tLiberation Sans\t/f\t0\tF\t0\t0\t9\t0\n"}) {
        Write(CachePath(), text);
        EXPECT_FALSE(FontMatchCache(CachePath()).Find("Liberation Sans", fsBold, got)) << text;
    }
    // No path, nothing remembered.
    FontMatchCache none("");
    none.Store("Liberation Sans", fsBold, Answer, Depends());
    EXPECT_FALSE(none.Find("Liberation Sans", fsBold, got));
}
