// The bridge module's text arithmetic, which needs no bus to be tried.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <modules/atspi/TextUnits.h>

using namespace panelkit::atspi;

namespace {

// "a", "ñ", "€", an emoji and "b": one to four bytes a character.
const std::string kMixed = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80" "b";

TEST(AtspiText, CharacterAndByteOffsetsMeetAtEachCharacter) {
    struct Row {
        int Char;
        int Byte;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 11}};
    ASSERT_EQ(CharCount(kMixed), 5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Char);
        EXPECT_EQ(ByteOfChar(kMixed, r.Char), r.Byte);
        EXPECT_EQ(CharOfByte(kMixed, r.Byte), r.Char);
        EXPECT_TRUE(OnCharBoundary(kMixed, r.Byte));
    }
    // Out of the text: clamped; inside a character: not a boundary.
    EXPECT_EQ(ByteOfChar(kMixed, 9), 11);
    EXPECT_EQ(ByteOfChar(kMixed, -1), 11);
    EXPECT_EQ(CharOfByte(kMixed, 99), 5);
    EXPECT_EQ(CharOfByte(kMixed, -4), 0);
    EXPECT_EQ(CharOfByte(kMixed, 2), 2) << "a byte inside the second character stands for its end";
    for (int b : {2, 4, 5, 7, 8, 9, -1, 12}) EXPECT_FALSE(OnCharBoundary(kMixed, b)) << b;
}

TEST(AtspiText, DecodingGivesOneCodePointForEachCountedCharacter) {
    EXPECT_EQ(Decode(kMixed), (std::vector<char32_t>{'a', 0xF1, 0x20AC, 0x1F600, 'b'}));
    // Whatever the bytes, the code points and the count agree, so that an
    // offset the bus is given always names the character it read.
    const std::string broken[] = {"a\x80" "b", "\x80\x80" "ab", "a\xC3", "\xE2\x82" "x", "\xFF\xFE", "\xC3\xB1\xB1"};
    for (const std::string& s : broken) {
        SCOPED_TRACE(testing::PrintToString(s));
        const std::vector<char32_t> chars = Decode(s);
        EXPECT_EQ(static_cast<int>(chars.size()), CharCount(s));
    }
    EXPECT_EQ(Decode("\x80\x80" "ab"), (std::vector<char32_t>{'a', 'b'}));
    EXPECT_EQ(Decode("a\xC3"), (std::vector<char32_t>{'a', 0xFFFD}));
}

TEST(AtspiText, WordsAreLettersAndDigitsInAnyScript) {
    for (char32_t c : {U'a', U'Z', U'7', U'ö', U'ß', U'Ж', U'漢', U'ª'}) EXPECT_TRUE(IsWordChar(c)) << int(c);
    for (char32_t c : {U' ', U',', U'_', U'\u00AB', U'\u00A0', U'\u2014', U'\u20AC', U'\u3001', U'\uFF01'})
        EXPECT_FALSE(IsWordChar(c)) << int(c);
}

struct SpanRow {
    const char* Text;
    int Offset;
    TTextUnit Unit;
    TTextEdge Edge;
    TTextSpan At;
};

TEST(AtspiText, SpansFollowTheBoundariesOfEachUnit) {
    // H e l l o ,   w ö r l  d  .     D  o  n  '  t     s  t  o  p  !
    // 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24
    const char* para = "Hello, w\xC3\xB6rld. Don't stop!";
    // a b \r \n c d \n e f
    // 0 1 2  3  4 5 6  7 8
    const char* lines = "ab\r\ncd\nef";
    using U = TTextUnit;
    using E = TTextEdge;
    const SpanRow rows[] = {
        {para, 3, U::Char, E::Start, {3, 4}},
        {para, 25, U::Char, E::Start, {25, 25}},  // no character at the end
        // From a word's start to the next one's: the spaces after it belong to it.
        {para, 3, U::Word, E::Start, {0, 7}},
        {para, 6, U::Word, E::Start, {0, 7}},
        {para, 7, U::Word, E::Start, {7, 14}},
        {para, 17, U::Word, E::Start, {14, 20}},  // the apostrophe inside "Don't"
        {para, 25, U::Word, E::Start, {20, 25}},  // at the end: the last word
        // From a word's end to the next one's.
        {para, 2, U::Word, E::End, {0, 5}},
        {para, 5, U::Word, E::End, {5, 12}},
        {para, 3, U::Sentence, E::Start, {0, 14}},
        {para, 20, U::Sentence, E::Start, {14, 25}},
        {para, 5, U::Sentence, E::End, {0, 13}},
        {para, 13, U::Sentence, E::End, {13, 25}},
        {"3.14 is pi", 4, U::Sentence, E::Start, {0, 10}},  // a stop needs a space after it
        // One line is the whole text, wherever the caret stands.
        {para, 0, U::Line, E::Start, {0, 25}},
        {para, 25, U::Line, E::Start, {0, 25}},
        {lines, 1, U::Line, E::Start, {0, 4}},  // "\r\n" is one break
        {lines, 5, U::Line, E::Start, {4, 7}},
        {lines, 9, U::Line, E::Start, {7, 9}},
        {lines, 5, U::Line, E::End, {2, 6}},
        {"", 0, U::Word, E::Start, {0, 0}},
        {"", 3, U::Line, E::End, {0, 0}},
        {"  hi", 0, U::Word, E::Start, {0, 2}},  // spaces before the first word
    };
    for (const SpanRow& r : rows) {
        SCOPED_TRACE(std::string(r.Text) + " @" + std::to_string(r.Offset) + " unit " +
                     std::to_string(static_cast<int>(r.Unit)) + " edge " + std::to_string(static_cast<int>(r.Edge)));
        EXPECT_EQ(SpanAt(Decode(r.Text), r.Offset, r.Unit, r.Edge), r.At);
    }
}

TEST(AtspiText, SpansBeforeAndAfterAreTheNeighbours) {
    const std::vector<char32_t> t = Decode("Hello, w\xC3\xB6rld. Don't stop!");
    EXPECT_EQ(SpanBefore(t, 17, TTextUnit::Word, TTextEdge::Start), (TTextSpan{7, 14}));
    EXPECT_EQ(SpanAfter(t, 17, TTextUnit::Word, TTextEdge::Start), (TTextSpan{20, 25}));
    EXPECT_EQ(SpanBefore(t, 3, TTextUnit::Word, TTextEdge::Start), (TTextSpan{0, 0})) << "nothing before the first";
    EXPECT_EQ(SpanAfter(t, 22, TTextUnit::Word, TTextEdge::Start), (TTextSpan{25, 25})) << "nothing after the last";
    EXPECT_EQ(SpanAfter(t, 3, TTextUnit::Char, TTextEdge::Start), (TTextSpan{4, 5}));
}

}  // namespace
