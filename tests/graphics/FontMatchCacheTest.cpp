/*
 * Stores font answers in a cache file under a scratch directory and reads them back through
 * separate cache objects, so that a hit has to come from the file. The fixture lays out a small
 * configuration tree and one sample answer; the tests then alter the tree, the font file or the
 * cache file between store and find, and expect the same answer or none. The last test stores from
 * forked processes at once. CachePath() and Depends() build on Dir, so SetUp has to run before
 * them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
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
        // Test name and process id keep tests running side by side out of each other's directory;
        // remove_all then clears what an earlier SetUp in the same test left.
        Dir = fs::temp_directory_path() /
              ("panelkit-fontcache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(Dir);
        // Creates Dir along the way, which Write needs. The cache directory is not made here, so a
        // store has to create it.
        fs::create_directories(Dir / "conf.d");
        Write(Dir / "fonts.conf", "<fontconfig/>");
        // Only answers naming regular font files are believed.
        Write(Dir / "Sans.ttf", "font");
        Answer.File = (Dir / "Sans.ttf").string();
        Answer.Index = 2;
        Answer.Family = "Some Sans";
        Answer.Embolden = true;
        Answer.Rendering = TextRendering{TextRendering::SubpixelBgr, TextRendering::HintFull};
    }
    void TearDown() override { fs::remove_all(Dir); }

    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    std::string CachePath() const { return (Dir / "cache" / "font-matches").string(); }
    // user.conf is listed although SetUp does not create it: a missing file is a dependency too,
    // and its later appearance has to void the answer. conf.d is listed as a directory, so a file
    // added to it must count as a change.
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
             // Only the time moves, not the text or the size, and by a whole five seconds, so a
             // coarse file clock cannot hide the change.
             fs::last_write_time(d / "fonts.conf", fs::last_write_time(d / "fonts.conf") + std::chrono::seconds(5));
         },
         false},
        {"a file added to a configuration directory", [](const fs::path& d) { Write(d / "conf.d" / "99.conf", "x"); },
         false},
        {"a user configuration that was not there", [](const fs::path& d) { Write(d / "user.conf", "x"); }, false},
        {"a configuration file removed", [](const fs::path& d) { fs::remove(d / "fonts.conf"); }, false},
        {"the remembered font file removed", [](const fs::path& d) { fs::remove(d / "Sans.ttf"); }, false},
    };
    for (const Case& c : cases) {
        // The framework ran SetUp once for the whole test. Running it again wipes Dir with the
        // cache in it, so no case sees the change made by the one before.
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

namespace {

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Replace(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = ReadText(p);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(p, std::ios::trunc) << text;
}

}  // namespace

// Whatever stands at the cache's place, or is named in it, is never
// trusted, never blocks and never grows the program: the cache is ignored,
// and the next answer writes it anew.
TEST_F(FontMatchCacheTest, HostileCacheFilesAreIgnoredAndWrittenAnew) {
    struct Case {
        const char* What;
        std::function<void()> Spoil;
    };
    const Case cases[] = {
        {"a link to an endless device",
         [this] {
             // create_symlink fails if the name is taken, so the stored file goes first. A read of
             // /dev/zero meets no end, so a reader without a limit or a type check would not stop.
             fs::remove(CachePath());
             fs::create_symlink("/dev/zero", CachePath());
         }},
        {"a FIFO with no writer",
         [this] {
             fs::remove(CachePath());
             ASSERT_EQ(::mkfifo(CachePath().c_str(), 0600), 0);
         }},
        {"a valid file grown past the limit",
         [this] {
             // Lines the reader would accept, so that only the size refuses it.
             const std::string text = ReadText(CachePath());
             const size_t s = text.find("\nS\t") + 1;
             // Takes the line from its S up to and including the newline: a line starting at 10
             // with its newline at 14 gives 14 + 1 - 10 = 5 characters.
             const std::string stampLine = text.substr(s, text.find('\n', s) + 1 - s);
             std::ofstream out(CachePath(), std::ios::app);
             // n follows the file size, so the loop stops after the first line that takes it past
             // kMaxBytes.
             for (size_t n = text.size(); n <= FontMatchCache::kMaxBytes; n += stampLine.size()) out << stampLine;
         }},
        {"an answer naming a FIFO",
         [this] {
             // The font file is not among Depends(), so the configuration still matches and only a
             // look at the file itself can refuse the answer.
             fs::remove(Answer.File);
             ASSERT_EQ(::mkfifo(Answer.File.c_str(), 0600), 0);
         }},
        {"an answer naming a directory",
         [this] {
             fs::remove(Answer.File);
             fs::create_directory(Answer.File);
         }},
        {"an answer naming a relative path",
         [this] { Replace(CachePath(), "\t" + Answer.File + "\t", "\tSans.ttf\t"); }},
        {"an index out of range",
         [this] { Replace(CachePath(), Answer.File + "\t2\t", Answer.File + "\t99999999999\t"); }},
    };
    for (const Case& c : cases) {
        SetUp();
        FontMatchCache(CachePath()).Store("Liberation Sans", fsBold, Answer, Depends());
        c.Spoil();
        RememberedFont got;
        EXPECT_FALSE(FontMatchCache(CachePath()).Find("Liberation Sans", fsBold, got)) << c.What;

        // The second answer needs its own font file, since some cases have just turned Answer.File
        // into a FIFO or a directory.
        RememberedFont other = Answer;
        other.File = (Dir / "Serif.ttf").string();
        Write(other.File, "font");
        FontMatchCache(CachePath()).Store("Liberation Serif", 0, other, Depends());
        // symlink_status looks at the entry itself, so a store that wrote through the link would
        // be caught.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(CachePath()))) << c.What;
        FontMatchCache next(CachePath());
        EXPECT_TRUE(next.Find("Liberation Serif", 0, got)) << c.What;
        EXPECT_EQ(got.File, other.File) << c.What;
        // What the spoilt file said is not carried over.
        EXPECT_FALSE(next.Find("Liberation Sans", fsBold, got)) << c.What;
    }
}

// Programs starting together each add their family: none replaces the file
// between another's read and rename, and none leaves a file of its own behind.
TEST_F(FontMatchCacheTest, WritersStartingTogetherKeepEveryFamily) {
    constexpr int kWriters = 20;
    // The pipe is a starting gate: nothing is written to it, and a read returns 0 once the last
    // write end is closed.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> writers;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        // The child must drop its own copy of the write end first; any copy left open would keep
        // the writers waiting.
        if (pid == 0) {
            ::close(go[1]);
            // Every writer waits here until the parent closes the pipe, so
            // that they all store at once.
            char c;
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            // The _exit after the store ends the child on the spot, so it neither goes on with the
            // loop nor runs TearDown, which would delete Dir under the others.
            FontMatchCache(CachePath()).Store("Family " + std::to_string(i), 0, Answer, Depends());
            ::_exit(0);
        }
        // No assertion here: the pipe has to be closed first, or the writers already started would
        // go on waiting.
        if (pid < 0) break;
        writers.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_EQ(writers.size(), static_cast<size_t>(kWriters));
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FontMatchCache cache(CachePath());
    RememberedFont got;
    for (int i = 0; i < kWriters; ++i) EXPECT_TRUE(cache.Find("Family " + std::to_string(i), 0, got)) << i;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(Dir / "cache")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"font-matches"});
}
