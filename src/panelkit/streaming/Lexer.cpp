/*
 * Turns description text into tokens, one per call to Next, and supplies character and error
 * helpers that the parser and reader also use. Next skips blanks and // comments, then goes by the
 * first character to an identifier, a number, a string or a punctuation mark. The read position
 * and line counter are shared by the methods, so a call carries on where the last one stopped. Hex
 * data is not tokenised: the parser asks for it with HexBlock directly after the opening brace.
 */
#include <panelkit/streaming/internal/Lexer.h>

#include <algorithm>
#include <limits>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/internal/Utf8.h>

namespace panelkit::description {

[[noreturn]] void Fail(int line, const std::string& what) {
    throw EReadError("line " + std::to_string(line) + ": " + what);
}

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for a character that is no hex digit, which callers test before shifting. Number uses
// it for decimal too and stops at a digit value not below its base, so 'a' (10) ends a decimal
// number.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string CharName(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F) return std::string("'") + c + "'";
    static const char* digits = "0123456789ABCDEF";
    return std::string("byte 0x") + digits[u >> 4] + digits[u & 15];
}

std::string Describe(const Token& t) {
    switch (t.Type) {
        case Tok::End: return "end of input";
        case Tok::Ident: return "'" + t.Text + "'";
        case Tok::Number: return "number " + std::string(t.Negative ? "-" : "") + std::to_string(t.Magnitude);
        case Tok::String: return "a string";
        case Tok::LBrace: return "'{'";
        case Tok::RBrace: return "'}'";
        case Tok::LBracket: return "'['";
        case Tok::RBracket: return "']'";
        case Tok::Equals: return "'='";
        case Tok::Colon: return "':'";
        case Tok::Comma: return "','";
    }
    return "?";
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !IsIdentStart(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return IsIdentStart(c) || IsDigit(c); });
}

void AppendQuoted(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    // Validity is judged once for the whole text: a single bad byte makes the bytes from 0x80 up
    // come out as \xHH throughout, because String refuses raw bytes that are not UTF-8. A valid
    // text keeps its characters readable.
    const bool utf8 = IsValidUtf8(s);
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

Token Lexer::Next() {
    SkipSpace();
    Token t;
    t.Line = FLine;
    if (P >= S.size()) return t;
    const char c = S[P];
    if (IsIdentStart(c)) {
        const size_t b = P;
        while (P < S.size() && (IsIdentStart(S[P]) || IsDigit(S[P]))) ++P;
        t.Type = Tok::Ident;
        t.Text.assign(S.substr(b, P - b));
        return t;
    }
    // A sign belongs to a number only with a digit right behind it: -5 is one token, while - 5
    // fails at the '-' as an unexpected character.
    if (IsDigit(c) || ((c == '-' || c == '+') && P + 1 < S.size() && IsDigit(S[P + 1]))) return Number(t);
    if (c == '"') return String(t);
    ++P;
    switch (c) {
        case '{': t.Type = Tok::LBrace; return t;
        case '}': t.Type = Tok::RBrace; return t;
        case '[': t.Type = Tok::LBracket; return t;
        case ']': t.Type = Tok::RBracket; return t;
        case '=': t.Type = Tok::Equals; return t;
        case ':': t.Type = Tok::Colon; return t;
        case ',': t.Type = Tok::Comma; return t;
        default: Fail(t.Line, "unexpected " + CharName(c));
    }
}

// Must be called with the position just past the opening brace; it consumes the closing one.
// Blanks, line breaks and // comments may stand between digits, even inside a pair, because
// SkipSpace runs before each digit.
std::string Lexer::HexBlock() {
    std::string out;
    const size_t close = S.find('}', P);
    out.reserve(((close == std::string_view::npos ? S.size() : close) - P) / 2);
    int high = -1;
    for (;;) {
        SkipSpace();
        if (P >= S.size()) Fail(FLine, "unexpected end of input in hex data, expected '}'");
        const char c = S[P++];
        if (c == '}') break;
        const int d = HexDigit(c);
        if (d < 0) Fail(FLine, "unexpected " + CharName(c) + " in hex data");
        // high is the pending first digit of a pair, or -1 when there is none. For 4A it becomes
        // 4, then 4 << 4 | 10 gives 0x4A and it is reset.
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<char>((high << 4) | d));
            high = -1;
        }
    }
    if (high >= 0) Fail(FLine, "hex data has an odd number of digits");
    return out;
}

void Lexer::SkipSpace() {
    while (P < S.size()) {
        const char c = S[P];
        if (c == '\n') {
            ++FLine;
            ++P;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++P;
        } else if (c == '/' && P + 1 < S.size() && S[P + 1] == '/') {
            while (P < S.size() && S[P] != '\n') ++P;
        } else {
            break;
        }
    }
}

Token Lexer::Number(Token& t) {
    t.Type = Tok::Number;
    if (S[P] == '-' || S[P] == '+') t.Negative = S[P++] == '-';
    const bool hex = P + 1 < S.size() && S[P] == '0' && (S[P + 1] == 'x' || S[P + 1] == 'X');
    const unsigned base = hex ? 16 : 10;
    if (hex) P += 2;
    t.Hex = hex;
    const size_t b = P;
    while (P < S.size()) {
        const int d = HexDigit(S[P]);
        if (d < 0 || static_cast<unsigned>(d) >= base) break;
        // Tests before multiplying, as unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a decimal 5 gives exactly the largest 64-bit value and
        // passes, while a 6 lowers the quotient to 1844674407370955160 and fails.
        if (t.Magnitude > (std::numeric_limits<uint64_t>::max() - static_cast<unsigned>(d)) / base)
            Fail(t.Line, "number too large");
        t.Magnitude = t.Magnitude * base + static_cast<unsigned>(d);
        ++P;
    }
    if (P == b) Fail(t.Line, "hex number without digits");
    // Without this, 12ab would split into a number and an identifier.
    if (P < S.size() && (IsIdentStart(S[P]) || IsDigit(S[P]))) Fail(t.Line, "malformed number");
    return t;
}

Token Lexer::String(Token& t) {
    t.Type = Tok::String;
    ++P;
    // The text is never longer than its source: room for it at once
    // instead of growing by doubling.
    size_t end = P;
    while (end < S.size() && S[end] != '"' && S[end] != '\n') end += S[end] == '\\' ? 2 : 1;
    // A backslash advances end by two, which can carry it past the source when the backslash is
    // the last character, hence the min.
    t.Text.reserve(std::min(end, S.size()) - P);
    for (;;) {
        if (P >= S.size() || S[P] == '\n' || S[P] == '\r') Fail(t.Line, "unterminated string");
        const char c = S[P++];
        if (c == '"') break;
        if (c != '\\') {
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Text is UTF-8; other bytes must be written as \xHH.
                size_t q = P - 1;
                bool valid = true;
                DecodeUtf8(S, q, valid);
                if (!valid)
                    Fail(t.Line, "invalid UTF-8 in a string (" + CharName(c) + "); write such bytes as \\xHH");
                t.Text.append(S.substr(P - 1, q - (P - 1)));
                P = q;
                continue;
            }
            t.Text.push_back(c);
            continue;
        }
        if (P >= S.size()) Fail(t.Line, "unterminated string");
        const char e = S[P++];
        switch (e) {
            case '"': t.Text.push_back('"'); break;
            case '\\': t.Text.push_back('\\'); break;
            case 'n': t.Text.push_back('\n'); break;
            case 'r': t.Text.push_back('\r'); break;
            case 't': t.Text.push_back('\t'); break;
            case 'x': {
                // A digit past the end of the source counts as -1, so a cut-off escape fails
                // without reading out of bounds. \x41 yields the byte 0x41; values from 0x80 up
                // are taken as they are, with no UTF-8 check.
                const int h = P < S.size() ? HexDigit(S[P]) : -1;
                const int l = P + 1 < S.size() ? HexDigit(S[P + 1]) : -1;
                if (h < 0 || l < 0) Fail(t.Line, "\\x in a string needs two hex digits");
                t.Text.push_back(static_cast<char>((h << 4) | l));
                P += 2;
                break;
            }
            default: Fail(t.Line, "unknown escape \\" + std::string(1, e) + " in a string");
        }
    }
    return t;
}

}  // namespace panelkit::description
