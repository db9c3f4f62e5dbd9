#pragma once
#include <string>
#include <string_view>

namespace panelkit {

/// Names in descriptions, class names, component names and font families
/// compare without regard to case, in ASCII only: a stored description is
/// ASCII in its identifiers, and folding by the C locale keeps the result the
/// same whatever locale the program runs in.
constexpr char FoldCase(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

/// True when a and b are equal, ignoring ASCII case.
constexpr bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

/// The folded copy, for hash keys and substring searches.
inline std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = FoldCase(ch);
    return out;
}

}  // namespace panelkit
