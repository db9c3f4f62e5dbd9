/*
 * Checks how UTF-8 text is divided into graphemes and words, with positions passed and returned as
 * byte offsets. A table runs four stepping functions from one position per case; a second test
 * covers word ranges and ends.
 */
#include <gtest/gtest.h>

#include <string>

#include <panelkit/graphics/internal/TextBoundaries.h>

using namespace panelkit;

namespace {

const std::string kFamily = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

struct Case {
    const char* Name;
    std::string Text;
    // May lie past the end, which then counts as the end: 9 in "ab" expects 2 forward and 1 back.
    size_t Pos;
    size_t NextGrapheme, PreviousGrapheme, NextWordStart, PreviousWordStart;
};

TEST(TextBoundaries, StepsByCharactersAndWords) {
    // With no later word, the next word start is the text's length.
    const Case cases[] = {
        {"Latin", "one two", 1, 2, 0, 4, 0},
        {"AtAWordStart", "one two", 4, 5, 3, 7, 0},
        {"CombiningMark", "ae\xCC\x81x", 1, 4, 0, 5, 0},
        {"EmojiSequence", "a" + kFamily + "b", 1, 1 + kFamily.size(), 0, 1 + kFamily.size(), 0},
        {"Punctuation", "one, two", 3, 4, 2, 5, 0},
        {"Cyrillic", "\xD0\xB4\xD0\xB0 \xD0\xBD\xD0\xB5\xD1\x82", 5, 7, 4, 11, 0},
        {"AtTheEnd", "ab", 2, 2, 1, 2, 0},
        {"Empty", "", 0, 0, 0, 0, 0},
        {"PastTheEnd", "ab", 9, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(NextGraphemeBoundary(c.Text, c.Pos), c.NextGrapheme);
        EXPECT_EQ(PreviousGraphemeBoundary(c.Text, c.Pos), c.PreviousGrapheme);
        EXPECT_EQ(NextWordStart(c.Text, c.Pos), c.NextWordStart);
        EXPECT_EQ(PreviousWordStart(c.Text, c.Pos), c.PreviousWordStart);
    }
}

TEST(TextBoundaries, WordAtAndNextWordEnd) {
    const std::string s = "hello, brave world";
    // 99 lies beyond the 18 bytes, so substr throws if WordAt leaves b unset.
    size_t b = 99, e = 99;
    WordAt(s, 9, b, e);
    EXPECT_EQ(s.substr(b, e - b), "brave");
    WordAt(s, s.size(), b, e);
    EXPECT_EQ(s.substr(b, e - b), "world") << "at the end: the word before";
    WordAt(s, 6, b, e);
    EXPECT_EQ(s.substr(b, e - b), " ") << "the space between words is a segment";
    EXPECT_EQ(NextWordEnd(s, 0), 5u);
    EXPECT_EQ(NextWordEnd(s, 5), 6u) << "the comma";
    // Unlike the comma, the space at 6 is no stop: the result is the end of "brave", 7 + 5 = 12.
    EXPECT_EQ(NextWordEnd(s, 6), 12u);
}

}  // namespace
