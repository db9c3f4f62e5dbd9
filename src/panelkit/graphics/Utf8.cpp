/*
 * Decodes, checks, repairs and writes UTF-8, and on top of that finds the ends of graphemes and
 * folds case. The three-argument DecodeUtf8 holds the rules for well-formed input; validation,
 * repair and NextGrapheme all go through it, so they agree on where a bad sequence ends.
 * ToValidUtf8 feeds its results to AppendUtf8. Nothing is kept between calls but the locale that
 * FoldCase looks up.
 */
#include <panelkit/graphics/internal/Utf8.h>

#include <hb.h>
#include <locale.h>
#include <wctype.h>

namespace panelkit {

char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    bool valid = true;
    return DecodeUtf8(s, pos, valid);
}

char32_t DecodeUtf8(std::string_view s, size_t& pos, bool& valid) {
    valid = false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // pos must be below s.size(): this first byte is read unchecked, while the loop below checks
    // each later one.
    const unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        valid = true;
        return c;
    }
    size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range, which rules out overlongs and surrogates
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return kReplacementChar;
    }
    // The lead byte is consumed first, so even a bad sequence moves pos. A byte that does not fit
    // is left for the next call: E2 82 41 gives U+FFFD with pos at 2, then 'A'.
    ++pos;
    for (size_t k = 0; k < need; ++k) {
        if (pos >= s.size()) return kReplacementChar;
        const unsigned char t = byte(pos);
        if (t < (k == 0 ? lo : 0x80) || t > (k == 0 ? hi : 0xBF)) return kReplacementChar;
        // Each continuation byte adds six bits: for E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (t & 0x3F);
        ++pos;
    }
    valid = true;
    return cp;
}

size_t FindInvalidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        bool valid = true;
        DecodeUtf8(s, i, valid);
        if (!valid) return start;
    }
    return std::string_view::npos;
}

bool IsValidUtf8(std::string_view s) { return FindInvalidUtf8(s) == std::string_view::npos; }

void AppendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form; replacing them here keeps what is
    // appended well-formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string ToValidUtf8(std::string_view s) {
    if (IsValidUtf8(s)) return std::string(s);
    std::string out;
    // U+FFFD takes three bytes, so one bad byte can lengthen the text; the reserve is a first
    // guess, not a limit.
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size();) AppendUtf8(out, DecodeUtf8(s, i));
    return out;
}

namespace {

bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

// Code points that attach to what comes before them.
bool Extends(char32_t cp) {
    if (cp == 0x200C || cp == 0x200D) return true;                 // joiners
    if (cp >= 0x1F3FB && cp <= 0x1F3FF) return true;               // emoji skin tones
    if (cp >= 0xE0020 && cp <= 0xE007F) return true;               // emoji tag sequences
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

}  // namespace

size_t NextGrapheme(std::string_view s, size_t pos) {
    if (pos >= s.size()) return s.size();
    if (s[pos] == '\r') return pos + 1 < s.size() && s[pos + 1] == '\n' ? pos + 2 : pos + 1;
    if (s[pos] == '\n') return pos + 1;
    const char32_t first = DecodeUtf8(s, pos);
    char32_t prev = first;
    bool pairedIndicator = false;
    while (pos < s.size()) {
        size_t next = pos;
        const char32_t cp = DecodeUtf8(s, next);
        // Regional indicators join two by two: once a pair is complete the next one starts a new
        // grapheme, so four in a row split two and two.
        const bool join = Extends(cp) || prev == 0x200D ||
                          (IsRegionalIndicator(first) && IsRegionalIndicator(cp) && !pairedIndicator);
        // A line break ends the grapheme even after a joiner.
        if (!join || cp == '\r' || cp == '\n') break;
        if (IsRegionalIndicator(cp)) pairedIndicator = true;
        prev = cp;
        pos = next;
    }
    return pos;
}

char32_t FoldCase(char32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    // The C.UTF-8 locale carries the whole Unicode case table; it is looked up
    // once and kept.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8));
    // Without the locale, only ranges whose small letters lie at a fixed distance are folded:
    // U+0410 gives U+0430, U+0400 gives U+0450. U+00D7 is the multiplication sign, which has no
    // case.
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3AB) || (cp >= 0x410 && cp <= 0x42F))
        return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    return cp;
}

}  // namespace panelkit
