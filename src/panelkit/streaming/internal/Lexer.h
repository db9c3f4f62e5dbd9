#pragma once
// The lexical rules of stored descriptions, shared by the reader's lexer and
// the writer, so that what is written reads back. Internal to the library.
#include <cstdint>
#include <string>
#include <string_view>

namespace panelkit::description {

// Raises the reader's error for a line of the description.
[[noreturn]] void Fail(int line, const std::string& what);

enum class Tok { End, Ident, Number, String, LBrace, RBrace, LBracket, RBracket, Equals, Colon, Comma };

struct Token {
    Tok Type = Tok::End;
    int Line = 1;
    std::string Text;  // identifier or string bytes
    uint64_t Magnitude = 0;
    bool Negative = false;
    bool Hex = false;
};

// Identifiers: a letter or '_', then letters, digits and '_'.
bool IsIdentStart(char c);
bool IsDigit(char c);
bool IsIdentifier(std::string_view s);
// The value of a hex digit, or -1.
int HexDigit(char c);
// A byte as an error message shows it.
std::string CharName(char c);
std::string Describe(const Token& t);
// Appends a string literal that reads back as exactly `s`: double-quoted,
// control bytes escaped, and, in a string that is not valid UTF-8 (which
// the lexer refuses raw), every byte above 0x7F written as \xHH.
void AppendQuoted(std::string& out, std::string_view s);

class Lexer {
public:
    explicit Lexer(std::string_view s) : S(s) {}

    int Line() const { return FLine; }

    Token Next();

    // Hex digits up to the closing brace; the opening one has been read.
    std::string HexBlock();

private:
    void SkipSpace();
    Token Number(Token& t);
    Token String(Token& t);
    std::string_view S;
    size_t P = 0;
    int FLine = 1;
};

}  // namespace panelkit::description
