#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace panelkit {

constexpr char32_t kReplacementChar = 0xFFFD;

// Reads the code point at pos and moves pos past it. A byte that does not
// start a well-formed sequence, or a sequence cut short, reads as U+FFFD and
// consumes only the bytes that belonged to it, so decoding always advances
// and never reads past the end.
char32_t DecodeUtf8(std::string_view s, size_t& pos);
// The same, telling whether the sequence was well-formed.
char32_t DecodeUtf8(std::string_view s, size_t& pos, bool& valid);

bool IsValidUtf8(std::string_view s);

// Byte offset of the first invalid sequence, or npos.
size_t FindInvalidUtf8(std::string_view s);

void AppendUtf8(std::string& out, char32_t cp);

// The text with every invalid sequence replaced by U+FFFD, for the places
// that hand text to other programs (window titles, message boxes).
std::string ToValidUtf8(std::string_view s);

// The end of the user-perceived character that starts at pos: a base with the
// combining marks, joiners, variation selectors and emoji modifiers that
// follow it; a CR LF pair; a pair of regional indicators.
size_t NextGrapheme(std::string_view s, size_t pos);

// Simple one-to-one case folding for the alphabets with case (Latin, Greek,
// Cyrillic, Armenian, Georgian and the full-width Latin letters).
char32_t FoldCase(char32_t cp);

}  // namespace panelkit
