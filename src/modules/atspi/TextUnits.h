#pragma once
// The bridge's text arithmetic, free of GLib so that it can be tested
// without a bus: UTF-8 byte offsets (the controls' unit) against character
// offsets (the bus's), and the spans of characters, words, sentences and
// lines that the text interface hands out. The word and sentence rules are
// simple ones of our own, enough for the short texts of edits and labels:
// a word is a run of letters and digits (an apostrophe between two of them
// included), so a script written without spaces reads as one word a run.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace panelkit::atspi {

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The number of characters in the text: the bytes that are no continuation
// byte. Text that is not well formed stays countable this way: a stray
// continuation byte belongs to the character before it.
inline int CharCount(std::string_view s) {
    int n = 0;
    for (const char c : s)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

// The character offset of a byte offset, clamped to the text; a byte inside
// a character stands for the end of it.
inline int CharOfByte(std::string_view s, int byte) {
    if (byte <= 0) return 0;
    return CharCount(s.substr(0, std::min(static_cast<size_t>(byte), s.size())));
}

// The byte offset of a character offset, clamped to the text; -1 or past
// the end is the end.
inline int ByteOfChar(std::string_view s, int chars) {
    if (chars < 0) return static_cast<int>(s.size());
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        if (n++ == chars) return static_cast<int>(i);
    }
    return static_cast<int>(s.size());
}

// Whether a byte offset lies inside the text, on the start of a character.
inline bool OnCharBoundary(std::string_view s, int byte) {
    if (byte < 0 || static_cast<size_t>(byte) > s.size()) return false;
    return static_cast<size_t>(byte) == s.size() || !IsContinuation(static_cast<unsigned char>(s[static_cast<size_t>(byte)]));
}

// The text's code points, one for each character as CharCount counts them:
// a character that is not well formed reads as U+FFFD.
inline std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
    while (i < s.size()) {
        size_t end = i + 1;
        while (end < s.size() && IsContinuation(static_cast<unsigned char>(s[end]))) ++end;
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = 0xFFFD;
        if (len == end - i) {
            c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            for (size_t k = i + 1; k < end; ++k) c = (c << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
        }
        out.push_back(c);
        i = end;
    }
    return out;
}

// Letters and digits: ASCII ones, and outside ASCII everything but the
// spaces, punctuation and symbols of the blocks where text meets them.
inline bool IsWordChar(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c <= 0xBF) return c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7) return false;
    struct TRange {
        char32_t First, Last;
    };
    static constexpr TRange kNotWords[] = {
        {0x2000, 0x206F},  // spaces and general punctuation
        {0x20A0, 0x20CF},  // currency
        {0x2190, 0x23FF},  // arrows, mathematical and technical symbols
        {0x2500, 0x27BF},  // box drawing, shapes, dingbats
        {0x2E00, 0x2E7F},  // supplemental punctuation
        {0x3000, 0x303F},  // CJK spaces and punctuation
        {0xFE30, 0xFE4F},  // CJK compatibility forms
        {0xFF00, 0xFF0F},  {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},  // full-width punctuation
        {0xFFF0, 0xFFFF},  // specials
    };
    for (const TRange& r : kNotWords)
        if (c >= r.First && c <= r.Last) return false;
    return true;
}

inline bool IsSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

inline bool EndsSentence(char32_t c) {
    return c == '.' || c == '!' || c == '?' || c == 0x2026 || c == 0x3002 || c == 0xFF01 || c == 0xFF1F;
}

inline bool IsNewline(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

// What a span is made of, and which of its ends the boundaries mark: the
// bus's granularities take the starts ("at the beginning of the current
// word up to the beginning of the next"); its older boundary types take
// either end.
enum class TTextUnit : unsigned char { Char, Word, Sentence, Line };
enum class TTextEdge : unsigned char { Start, End };

struct TTextSpan {
    int Start;
    int End;
    bool operator==(const TTextSpan&) const = default;
};

namespace detail {

inline bool WordAt(const std::vector<char32_t>& t, size_t i) {
    if (IsWordChar(t[i])) return true;
    // "don't" is one word.
    const bool apostrophe = t[i] == '\'' || t[i] == 0x2019;
    return apostrophe && i > 0 && i + 1 < t.size() && IsWordChar(t[i - 1]) && IsWordChar(t[i + 1]);
}

// Whether a unit starts (or, for End, ends) between t[i - 1] and t[i].
inline bool IsBoundary(const std::vector<char32_t>& t, size_t i, TTextUnit unit, TTextEdge edge) {
    const size_t n = t.size();
    if (i == 0 || i >= n) return false;  // the ends of the text are always boundaries
    switch (unit) {
        case TTextUnit::Char: return true;
        case TTextUnit::Word:
            return edge == TTextEdge::Start ? WordAt(t, i) && !WordAt(t, i - 1) : WordAt(t, i - 1) && !WordAt(t, i);
        case TTextUnit::Sentence: {
            if (edge == TTextEdge::End) {
                // After the run of stops that ends a sentence, before the spaces.
                return EndsSentence(t[i - 1]) && !EndsSentence(t[i]) && IsSpace(t[i]);
            }
            // The first character after a sentence's stops and the spaces that follow.
            if (IsSpace(t[i])) return false;
            size_t k = i;
            while (k > 0 && IsSpace(t[k - 1])) --k;
            return k < i && k > 0 && EndsSentence(t[k - 1]);
        }
        case TTextUnit::Line:
            if (edge == TTextEdge::End) return IsNewline(t[i]) && !(t[i] == '\n' && t[i - 1] == '\r');
            return IsNewline(t[i - 1]) && !(t[i - 1] == '\r' && t[i] == '\n');
    }
    return false;
}

}  // namespace detail

// The span of `unit` around character `offset`, in characters, and the
// spans before and after it. Past the end, a word, sentence or line is the
// last one: the caret at the end of an edit stands on its last line.
inline TTextSpan SpanAt(const std::vector<char32_t>& t, int offset, TTextUnit unit, TTextEdge edge) {
    const int n = static_cast<int>(t.size());
    if (offset < 0) offset = 0;
    if (offset > n) offset = n;
    if (unit == TTextUnit::Char) return offset < n ? TTextSpan{offset, offset + 1} : TTextSpan{n, n};
    if (offset == n && n > 0) offset = n - 1;
    int start = offset;
    while (start > 0 && !detail::IsBoundary(t, static_cast<size_t>(start), unit, edge)) --start;
    int end = offset + 1;
    while (end < n && !detail::IsBoundary(t, static_cast<size_t>(end), unit, edge)) ++end;
    return TTextSpan{start, std::min(end, n)};
}

inline TTextSpan SpanBefore(const std::vector<char32_t>& t, int offset, TTextUnit unit, TTextEdge edge) {
    const TTextSpan at = SpanAt(t, offset, unit, edge);
    if (at.Start == 0) return TTextSpan{0, 0};
    return SpanAt(t, at.Start - 1, unit, edge);
}

inline TTextSpan SpanAfter(const std::vector<char32_t>& t, int offset, TTextUnit unit, TTextEdge edge) {
    const TTextSpan at = SpanAt(t, offset, unit, edge);
    const int n = static_cast<int>(t.size());
    if (at.End >= n) return TTextSpan{n, n};
    return SpanAt(t, at.End, unit, edge);
}

}  // namespace panelkit::atspi
