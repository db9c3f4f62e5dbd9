/*
 * Table-driven checks of UTF-8 decoding and repair, grapheme boundaries and case folding. The
 * first two tests walk a byte string with a cursor that the called function moves, so their loops
 * end only if every call makes progress, even on a malformed byte. Grapheme positions are byte
 * offsets, not character counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <panelkit/graphics/internal/Utf8.h>

using namespace panelkit;

TEST(Utf8Test, DecodingReplacesEachMaximalBadSequenceOnce) {
    struct Case {
        std::string Bytes;
        std::u32string Decoded;
    };
    const Case cases[] = {
        {"a\xC3\xA9z", U"a\u00E9z"},
        {"\xE6\x97\xA5\xF0\x9F\x98\x80", U"\u65E5\U0001F600"},
        {"\xFF", U"\uFFFD"},
        {"\xE6\x97z", U"\uFFFDz"},              // cut short: one replacement
        {"\xF0\x9F\x98", U"\uFFFD"},             // cut short at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong: neither byte starts a sequence
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xEF\xBF\xBD", U"\uFFFD"},             // a real replacement character is valid
    };
    for (const Case& c : cases) {
        std::u32string got;
        // DecodeUtf8 advances i itself, hence no increment here. For "\xE6\x97z" the first call
        // takes two bytes and gives U+FFFD, and the second reads the z.
        for (size_t i = 0; i < c.Bytes.size();) got.push_back(DecodeUtf8(c.Bytes, i));
        EXPECT_EQ(got, c.Decoded) << c.Bytes;
        // An expected U+FFFD marks the input as malformed, except where the bytes themselves
        // encode U+FFFD. Another case with a genuine one needs the same exemption.
        const bool valid = c.Decoded.find(U'\uFFFD') == std::u32string::npos || c.Bytes == "\xEF\xBF\xBD";
        EXPECT_EQ(IsValidUtf8(c.Bytes), valid) << c.Bytes;
        // Repair must equal re-encoding what was decoded, so "\xFF" becomes the three bytes EF BF
        // BD.
        std::string encoded;
        for (char32_t cp : c.Decoded) AppendUtf8(encoded, cp);
        EXPECT_EQ(ToValidUtf8(c.Bytes), encoded) << c.Bytes;
    }
}

TEST(Utf8Test, GraphemesKeepMarksJoinersAndFlagsTogether) {
    struct Case {
        std::string Text;
        // Offset just past each grapheme: e takes one byte and its two marks two each, so the
        // first ends at 5 and the x at 6.
        std::vector<size_t> Ends;
    };
    const Case cases[] = {
        {"abc", {1, 2, 3}},
        {"e\u0301\u0302x", {5, 6}},                                  // two marks on one letter
        {"\u0915\u093F\u0915", {6, 9}},                              // Devanagari vowel sign
        {"\U0001F469\u200D\U0001F4BB!", {11, 12}},                   // joined emoji
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {8, 16}},       // two flags
        {"a\r\nb", {1, 3, 4}},
        {"\xFF\xCC\x81", {3}},                                       // a mark after a bad byte
    };
    for (const Case& c : cases) {
        std::vector<size_t> ends;
        for (size_t i = 0; i < c.Text.size();) ends.push_back(i = NextGrapheme(c.Text, i));
        EXPECT_EQ(ends, c.Ends) << c.Text;
    }
}

TEST(Utf8Test, CaseFoldingCoversTheAlphabetsWithCase) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'}, {U'z', U'z'}, {U'\u00C4', U'\u00E4'}, {U'\u0110', U'\u0111'},
        {U'\u0394', U'\u03B4'}, {U'\u0416', U'\u0436'}, {U'\uFF21', U'\uFF41'}, {U'\u65E5', U'\u65E5'},
        {U'1', U'1'},
    };
    // Characters without case and letters already lower-case must come back unchanged. The cast
    // makes a failure print the code point as a number.
    for (const auto& [in, out] : cases) EXPECT_EQ(FoldCase(in), out) << static_cast<uint32_t>(in);
}
