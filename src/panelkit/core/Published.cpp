/*
 * Builds and queries the tables that describe a class's stored settings. A builder starts from a
 * copy of its parent's properties, edits that list, and is then copied into a TClassInfo, which
 * serves the lookups. Property modifiers act on the entry the builder touched last, so they must
 * directly follow its declaration. Methods and fields are not copied down; lookups for them climb
 * the parent chain instead.
 */
#include <panelkit/core/Published.h>

#include <algorithm>
#include <stdexcept>

namespace panelkit {

bool TPropInfo::IsStored(const TObject& obj) const {
    TPropValue v;
    return StoredValue(obj, v);
}

bool TPropInfo::StoredValue(const TObject& obj, TPropValue& v) const {
    if (!Published || ReadOnly()) return false;
    if (StoredIf && !StoredIf(obj)) return false;
    // A nested object counts as stored without a look at its contents; v stays untouched and
    // Default is ignored.
    if (Kind == TPropKind::Object) return true;
    v = Get(obj);
    if (Kind == TPropKind::Event) {
        // A handler bound in code has no name to write.
        const auto& e = std::get<TEventValue>(v);
        return e.Assigned && !e.Name.empty();
    }
    // Without a default the value is stored. With a default of 0, a value of 0 is skipped and 5 is
    // stored.
    return !Default || !(v == *Default);
}

namespace {

constexpr TEnumIdent kCursorIdents[] = {
    {"crDefault", crDefault},   {"crNone", crNone},         {"crArrow", crArrow},
    {"crIBeam", crIBeam},       {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS},
    {"crSizeNWSE", crSizeNWSE}, {"crSizeWE", crSizeWE},     {"crHourGlass", crHourGlass},
    {"crSizeAll", crSizeAll},   {"crHandPoint", crHandPoint},
};

const char* CursorToIdent(int64_t v) {
    for (const auto& c : kCursorIdents)
        if (c.Value == v) return c.Name;
    return nullptr;
}

// Matches case exactly, unlike the SameText lookups below; v keeps its old value on a miss.
bool IdentToCursor(std::string_view s, int64_t& v) {
    for (const auto& c : kCursorIdents)
        if (s == c.Name) {
            v = c.Value;
            return true;
        }
    return false;
}

template <class V>
auto FindByName(V& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return SameText(p.Name, name); });
}

}  // namespace

const TIdentMap& CursorIdents() {
    static constexpr TIdentMap map{&CursorToIdent, &IdentToCursor};
    return map;
}

TClassBuilder::TClassBuilder(const char* name, const TClassInfo* parent) : FName(name), FParent(parent) {
    if (parent) FAll = parent->AllProperties();
}

// Given inherited A, B, C with only B unpublished, redeclaring B gives A, C, B, while redeclaring
// A leaves the order alone.
void TClassBuilder::Add(TPropInfo p) {
    auto it = FindByName(FAll, p.Name);
    if (it != FAll.end()) {
        if (it->Published) {
            // Same place in the list, new accessors.
            *it = std::move(p);
            FLast = static_cast<size_t>(it - FAll.begin());
            return;
        }
        FAll.erase(it);
    }
    FAll.push_back(std::move(p));
    FLast = FAll.size() - 1;
}

// FLast starts at SIZE_MAX, so a modifier used before any property fails here.
TPropInfo& TClassBuilder::Last() {
    if (FLast >= FAll.size()) throw std::logic_error(FName + ": property modifier without a property");
    return FAll[FLast];
}

void TClassBuilder::DoPublish(std::string_view name) {
    auto it = FindByName(FAll, name);
    if (it == FAll.end()) throw std::logic_error(FName + ": no inherited property " + std::string(name));
    if (it->Published) {
        FLast = static_cast<size_t>(it - FAll.begin());
        return;
    }
    // The entry is moved out first because erase destroys it; accessors, range and default carry
    // over.
    TPropInfo p = std::move(*it);
    FAll.erase(it);
    p.Published = true;
    FAll.push_back(std::move(p));
    FLast = FAll.size() - 1;
}

void TClassBuilder::DoOverride(std::string_view name) {
    auto it = FindByName(FAll, name);
    if (it == FAll.end()) throw std::logic_error(FName + ": no inherited property " + std::string(name));
    FLast = static_cast<size_t>(it - FAll.begin());
}

TClassInfo::TClassInfo(const TClassBuilder& b)
    : FName(b.FName), FParent(b.FParent), FAll(b.FAll), FMethods(b.FMethods), FFields(b.FFields) {
    // FPublished points into this object's own FAll, so FAll must not change afterwards.
    for (const TPropInfo& p : FAll)
        if (p.Published) FPublished.push_back(&p);
}

bool TClassInfo::InheritsFrom(std::string_view className) const {
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (SameText(c->FName, className)) return true;
    return false;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
    for (const TPropInfo* p : FPublished)
        if (SameText(p->Name, name)) return p;
    return nullptr;
}

// The nearest class wins, so a descendant's method hides a parent's of the same name.
const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent) {
        auto it = FindByName(c->FMethods, name);
        if (it != c->FMethods.end()) return &*it;
    }
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view name) const {
    for (const TClassInfo* c = this; c; c = c->FParent) {
        auto it = FindByName(c->FFields, name);
        if (it != c->FFields.end()) return &*it;
    }
    return nullptr;
}

}  // namespace panelkit
