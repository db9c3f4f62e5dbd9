/*
 * Keeps an ordered string list whose edits call OnChange after the list has been updated, so a
 * handler sees the new contents; a bad index throws before anything changes.
 */
#include <panelkit/core/Strings.h>

#include <algorithm>

namespace panelkit {

void TStrings::Check(int i, int limit) const {
    if (i < 0 || i >= limit) throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
}

const std::string& TStrings::Strings(int i) const {
    Check(i, Count());
    return FList[static_cast<size_t>(i)];
}

void TStrings::SetStrings(int i, const std::string& s) {
    Check(i, Count());
    FList[static_cast<size_t>(i)] = s;
    Changed();
}

int TStrings::Add(const std::string& s) {
    FList.push_back(s);
    Changed();
    return Count() - 1;
}

void TStrings::Insert(int i, const std::string& s) {
    // One past the end is allowed, as an append: with 3 items, index 3 works and 4 throws.
    Check(i, Count() + 1);
    FList.insert(FList.begin() + i, s);
    Changed();
}

void TStrings::Delete(int i) {
    Check(i, Count());
    FList.erase(FList.begin() + i);
    Changed();
}

void TStrings::Clear() {
    // An already empty list raises no OnChange.
    if (FList.empty()) return;
    FList.clear();
    Changed();
}

int TStrings::IndexOf(const std::string& s) const {
    const auto it = std::find(FList.begin(), FList.end(), s);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

// Copies the strings but not the other list's OnChange.
void TStrings::Assign(const TStrings& other) {
    if (&other == this) return;
    FList = other.FList;
    Changed();
}

}  // namespace panelkit
