#pragma once
#include <algorithm>
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include <panelkit/core/CaseFold.h>
#include <panelkit/core/ClassDecl.h>
#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>
#include <panelkit/core/Types.h>

namespace panelkit {

// Published properties: each class declares its stored settings once, in a
// table beside the class. The description reader, the writer and the tests
// all walk that one table.

class TComponent;
class TClassInfo;

/// What a published property holds, which decides how a description writes it.
enum class TPropKind : uint8_t {
    Integer,      ///< a number, optionally with names for some values (IdentMap)
    Boolean,      ///< True / False
    Enumeration,  ///< one identifier of Idents
    Set,          ///< [a, b]: bit values of Idents
    Color,        ///< clLime / clBtnFace or a number
    Cursor,       ///< crDefault ... or a number
    String,       ///< any bytes
    StringList,   ///< list of strings
    Component,    ///< a reference to another component of the root, by name
    Object,       ///< a nested object (TFont) written as its own properties
    Event,        ///< a handler name bound to a published method of the root
    Binary,       ///< opaque bytes in the class's own format
};

/// One identifier of an enumeration or a set, and its value.
struct PANELKIT_API TEnumIdent {
    const char* Name;  ///< as a description writes it (alTop)
    int64_t Value;  ///< its value (a bit value in a set)
};

/// An enumeration (values) or a set (bit values) with its identifiers.
struct PANELKIT_API TEnumType {
    const char* Name;  ///< the type's name (TAlign)
    std::span<const TEnumIdent> Idents;  ///< every identifier
};

/// Names for some values of an integer property (charsets, cursors).
struct PANELKIT_API TIdentMap {
    const char* (*ToIdent)(int64_t value);  ///< nullptr when the value has no name
    bool (*FromIdent)(std::string_view ident, int64_t& value);  ///< false when the name is unknown
};

/// The value of an event property: the handler's published name and, when
/// set by the reader, the bound TEvent<Sig> in Code.
struct PANELKIT_API TEventValue {
    bool Assigned = false;  ///< a handler is set
    std::string Name;  ///< the handler's name, as a description stores it
    std::any Code;  ///< the bound handler, when the reader bound it
    friend bool operator==(const TEventValue& a, const TEventValue& b) {
        return a.Assigned == b.Assigned && a.Name == b.Name;
    }
};

/// A property's value as descriptions carry it: a number, a string, a list of strings, a component reference
/// or an event.
using TPropValue = std::variant<int64_t, std::string, std::vector<std::string>, TComponent*, TEventValue>;

/// Returns a class's table (its StaticClassInfo).
using TClassInfoFn = const TClassInfo& (*)();

/// One published property: its name, kind, range, default and how it is read and written.
struct PANELKIT_API TPropInfo {
    std::string Name;  ///< as a description writes it
    TPropKind Kind = TPropKind::Integer;  ///< what it holds
    bool Published = true;  ///< false: declared for descendants to publish
    ///@{
    /// The range a description's value must lie in.
    int64_t Min = std::numeric_limits<int32_t>::min();
    int64_t Max = std::numeric_limits<int32_t>::max();
    ///@}
    const TEnumType* Type = nullptr;      ///< Enumeration, Set
    const TIdentMap* IdentMap = nullptr;  ///< Integer, Cursor
    TClassInfoFn RefClass = nullptr;      ///< Component: the class a reference must have; Object: nested class
    std::type_index EventType = typeid(void);  ///< Event: the TEvent type of a handler
    std::optional<TPropValue> Default;  ///< the value that is not stored; none: always stored
    std::function<bool(const TObject&)> StoredIf;  ///< empty: stored
    std::function<TPropValue(const TObject&)> Get;  ///< reads the value
    std::function<void(TObject&, const TPropValue&)> Set;  ///< empty: read-only
    std::function<TObject*(TObject&)> GetObject;           ///< Object
    /// Extra validation of a value before anything is built; throws
    /// EReadError with a message (without the line) when the value is bad.
    std::function<void(const TPropValue&)> Check;
    /// Set after the object's other stored values, whatever their order in
    /// the description: a selection after the list it selects from.
    bool AfterOthers = false;
    /// Read from descriptions but never written (another property stores it).
    bool NeverStored = false;
    /// A String property that names a file relative to the description: the
    /// reader checks where the name leads and hands the stored name and the
    /// file's resolved path to LoadFile instead of calling Set.
    std::function<void(TObject&, const std::string& name, const std::string& path)> LoadFile;

    /// True when the property cannot be set (or, for an object, reached).
    bool ReadOnly() const { return Kind == TPropKind::Object ? !GetObject : !Set; }
    /// The storing rule: the stored predicate, then the declared default;
    /// events only when assigned to a named handler.
    bool IsStored(const TObject& obj) const;
    /// The same rule, keeping the value it read so that a writer fetches each
    /// value once. `value` is left alone for nested objects.
    bool StoredValue(const TObject& obj, TPropValue& value) const;
};

/// A published method of a root class: binds to a root instance as an event
/// of one signature.
struct PANELKIT_API TMethodInfo {
    std::string Name;  ///< as the handler names of a description give it
    std::type_index EventType = typeid(void);  ///< the TEvent type it binds to
    std::function<std::any(TObject& root, const std::string& name)> Bind;  ///< the method bound to root, as a TEvent
};

/// A published field of a root class, filled with the component of that name.
struct PANELKIT_API TFieldInfo {
    std::string Name;  ///< the component's name
    TClassInfoFn FieldClass = nullptr;  ///< the class the component must have
    /// Returns false when the component does not fit the field's type.
    std::function<bool(TObject& root, TComponent* c)> Assign;
};

class TClassBuilder;

/// The published interface of one class: properties (the base's first), and
/// for root classes their published methods and fields.
class PANELKIT_API TClassInfo {
public:
    /// The table a builder made (TPublished).
    explicit TClassInfo(const TClassBuilder& b);
    TClassInfo(const TClassInfo&) = delete;
    TClassInfo& operator=(const TClassInfo&) = delete;

    ///@{
    /// The class's name, and its base's table (null for TComponent's).
    const std::string& Name() const { return FName; }
    const TClassInfo* Parent() const { return FParent; }
    ///@}
    /// True when the class is className or derives from it (ignoring case).
    bool InheritsFrom(std::string_view className) const;

    /// Published properties in stored order.
    const std::vector<const TPropInfo*>& Properties() const { return FPublished; }
    /// Published and protected ones; descendants publish from these.
    const std::vector<TPropInfo>& AllProperties() const { return FAll; }
    ///@{
    /// Published properties, methods and fields; names are case-insensitive.
    const TPropInfo* FindProperty(std::string_view name) const;
    const TMethodInfo* FindMethod(std::string_view name) const;
    const TFieldInfo* FindField(std::string_view name) const;
    ///@}

private:
    std::string FName;
    const TClassInfo* FParent;
    std::vector<TPropInfo> FAll;
    std::vector<const TPropInfo*> FPublished;
    std::vector<TMethodInfo> FMethods;
    std::vector<TFieldInfo> FFields;
};

/// Cursor names (crDefault, crHandPoint, ...).
PANELKIT_API const TIdentMap& CursorIdents();

///@{
/// Enumerations and sets of the core types.
inline constexpr TEnumIdent kAlignmentIdents[] = {{"taLeftJustify", taLeftJustify},
                                                   {"taRightJustify", taRightJustify},
                                                   {"taCenter", taCenter}};
inline constexpr TEnumType AlignmentType{"TAlignment", kAlignmentIdents};
inline constexpr TEnumIdent kButtonLayoutIdents[] = {{"blGlyphLeft", blGlyphLeft},
                                                      {"blGlyphRight", blGlyphRight},
                                                      {"blGlyphTop", blGlyphTop},
                                                      {"blGlyphBottom", blGlyphBottom}};
inline constexpr TEnumType ButtonLayoutType{"TButtonLayout", kButtonLayoutIdents};
inline constexpr TEnumIdent kAlignIdents[] = {{"alNone", alNone}, {"alTop", alTop},     {"alBottom", alBottom},
                                              {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}};
inline constexpr TEnumType AlignType{"TAlign", kAlignIdents};
inline constexpr TEnumIdent kBiDiModeIdents[] = {{"bdLeftToRight", bdLeftToRight},
                                                 {"bdRightToLeft", bdRightToLeft},
                                                 {"bdRightToLeftNoAlign", bdRightToLeftNoAlign},
                                                 {"bdRightToLeftReadingOnly", bdRightToLeftReadingOnly}};
inline constexpr TEnumType BiDiModeType{"TBiDiMode", kBiDiModeIdents};
inline constexpr TEnumIdent kAnchorsIdents[] = {
    {"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}};
inline constexpr TEnumType AnchorsType{"TAnchors", kAnchorsIdents};
///@}

/// Untyped part of the table builder.
class PANELKIT_API TClassBuilder {
public:
    /// Starts the table of the class name, below its base's.
    TClassBuilder(const char* name, const TClassInfo* parent);

protected:
    friend class TClassInfo;
    /// Declares a property: a name that the base publishes is replaced in
    /// place; a name the base only declares is redeclared at this class's
    /// position.
    void Add(TPropInfo p);
    /// The property declared last, which the modifiers change.
    TPropInfo& Last();
    /// Publishes a property the base declares, at this class's position.
    void DoPublish(std::string_view name);
    /// Changes an inherited property (its default, say) where it stands.
    void DoOverride(std::string_view name);

    ///@{
    /// What the table is built from: the name, the base's table, every property (published or not), the last
    /// one declared, and the published methods and fields.
    std::string FName;
    const TClassInfo* FParent;
    std::vector<TPropInfo> FAll;
    size_t FLast = SIZE_MAX;
    std::vector<TMethodInfo> FMethods;
    std::vector<TFieldInfo> FFields;
    ///@}
};

/// The table builder for class C. Getters and setters are member functions or
/// callables taking C; a property's type follows from its getter.
template <class C>
class TPublished : public TClassBuilder {
public:
    /// The table of class C under this name, below its base's.
    TPublished(const char* name, const TClassInfo* parent) : TClassBuilder(name, parent) {}
    /// The table of a class that names itself (PANELKIT_CLASS), under that name.
    explicit TPublished(const TClassInfo* parent) : TClassBuilder(NameOf(), parent) {}

    /// An integer property; its range is the getter's type's (Range narrows it).
    template <class G, class S>
    TPublished& Int(const char* name, G get, S set) {
        using T = Result<G>;
        static_assert(std::is_integral_v<T>);
        TPropInfo p = Ordinal(name, TPropKind::Integer, get, set);
        p.Min = std::max<int64_t>(std::numeric_limits<T>::min(), std::numeric_limits<int64_t>::min());
        p.Max = static_cast<int64_t>(std::min<uint64_t>(std::numeric_limits<T>::max(),
                                                        static_cast<uint64_t>(std::numeric_limits<int64_t>::max())));
        Add(std::move(p));
        return *this;
    }
    /// A boolean property, True or False in a description.
    template <class G, class S>
    TPublished& Boolean(const char* name, G get, S set) {
        Add(Ordinal(name, TPropKind::Boolean, get, set));
        return *this;
    }
    /// An enumeration, written as one of type's identifiers.
    template <class G, class S>
    TPublished& Enum(const char* name, G get, S set, const TEnumType& type) {
        TPropInfo p = Ordinal(name, TPropKind::Enumeration, get, set);
        p.Type = &type;
        Add(std::move(p));
        return *this;
    }
    /// A set of bit values, written as [a, b] with type's identifiers.
    template <class G, class S>
    TPublished& SetOf(const char* name, G get, S set, const TEnumType& type) {
        TPropInfo p = Ordinal(name, TPropKind::Set, get, set);
        p.Type = &type;
        Add(std::move(p));
        return *this;
    }
    /// A colour, written as its name (clLime, clBtnFace) or a number.
    template <class G, class S>
    TPublished& Color(const char* name, G get, S set) {
        Add(Ordinal(name, TPropKind::Color, get, set));
        return *this;
    }
    /// A cursor, written as its name (crHandPoint) or a number.
    template <class G, class S>
    TPublished& Cursor(const char* name, G get, S set) {
        TPropInfo p = Ordinal(name, TPropKind::Cursor, get, set);
        p.Min = std::numeric_limits<TCursor>::min();
        p.Max = std::numeric_limits<TCursor>::max();
        p.IdentMap = &CursorIdents();
        Add(std::move(p));
        return *this;
    }
    /// A string property.
    template <class G, class S>
    TPublished& Str(const char* name, G get, S set) {
        TPropInfo p = Base(name, TPropKind::String);
        p.Get = [get](const TObject& o) -> TPropValue { return std::string(std::invoke(get, Self(o))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            p.Set = [set](TObject& o, const TPropValue& v) { std::invoke(set, Self(o), std::get<std::string>(v)); };
        else
            (void)set;
        Add(std::move(p));
        return *this;
    }
    /// A list of strings (TStrings), written as ( 'a' 'b' ).
    template <class G, class S>
    TPublished& Strings(const char* name, G get, S set) {
        TPropInfo p = Base(name, TPropKind::StringList);
        p.Get = [get](const TObject& o) -> TPropValue {
            return std::vector<std::string>(std::invoke(get, Self(o)));
        };
        p.Set = [set](TObject& o, const TPropValue& v) {
            std::invoke(set, Self(o), std::get<std::vector<std::string>>(v));
        };
        Add(std::move(p));
        return *this;
    }
    /// Binary data in the class's own format; `check` validates a payload
    /// without an object (throws EReadError).
    template <class G, class S>
    TPublished& Binary(const char* name, G get, S set, std::function<void(const std::string&)> check = {}) {
        TPropInfo p = Base(name, TPropKind::Binary);
        p.Get = [get](const TObject& o) -> TPropValue { return std::string(std::invoke(get, Self(o))); };
        p.Set = [set](TObject& o, const TPropValue& v) { std::invoke(set, Self(o), std::get<std::string>(v)); };
        if (check) p.Check = [check](const TPropValue& v) { check(std::get<std::string>(v)); };
        Add(std::move(p));
        return *this;
    }
    /// A reference to a component of class T (or a descendant).
    template <class G, class S>
    TPublished& Ref(const char* name, G get, S set) {
        using T = std::remove_const_t<std::remove_pointer_t<Result<G>>>;
        TPropInfo p = Base(name, TPropKind::Component);
        p.RefClass = &T::StaticClassInfo;
        p.Get = [get](const TObject& o) -> TPropValue {
            return static_cast<TComponent*>(const_cast<T*>(std::invoke(get, Self(o))));
        };
        p.Set = [set](TObject& o, const TPropValue& v) {
            TComponent* c = std::get<TComponent*>(v);
            std::invoke(set, Self(o), c ? dynamic_cast<T*>(c) : nullptr);
        };
        p.Default = TPropValue(static_cast<TComponent*>(nullptr));
        Add(std::move(p));
        return *this;
    }
    /// A nested object, reached through `get` (which returns a pointer to it).
    template <class G>
    TPublished& Object(const char* name, G get, TClassInfoFn objectClass) {
        TPropInfo p = Base(name, TPropKind::Object);
        p.RefClass = objectClass;
        p.GetObject = [get](TObject& o) -> TObject* { return std::invoke(get, static_cast<C&>(o)); };
        Add(std::move(p));
        return *this;
    }
    /// An event held in a public member.
    template <class Sig>
    TPublished& Event(const char* name, TEvent<Sig> C::*member) {
        return Event(
            name, [member](const C& c) -> const TEvent<Sig>& { return c.*member; },
            [member](C& c, TEvent<Sig> e) { c.*member = std::move(e); });
    }
    /// An event behind accessors.
    template <class G, class S>
    TPublished& Event(const char* name, G get, S set) {
        using E = Result<G>;
        TPropInfo p = Base(name, TPropKind::Event);
        p.EventType = typeid(E);
        p.Get = [get](const TObject& o) -> TPropValue {
            const E& e = std::invoke(get, Self(o));
            return TEventValue{static_cast<bool>(e), e.Name, {}};
        };
        p.Set = [set](TObject& o, const TPropValue& v) {
            const auto& ev = std::get<TEventValue>(v);
            std::invoke(set, Self(o), ev.Assigned ? std::any_cast<E>(ev.Code) : E());
        };
        Add(std::move(p));
        return *this;
    }

    ///@{
    /// Modifiers of the property declared (or published) last.
    TPublished& Default(int64_t v) {
        Last().Default = TPropValue(v);
        return *this;
    }
    TPublished& DefaultText(std::string v) {
        Last().Default = TPropValue(std::move(v));
        return *this;
    }
    ///@}
    
    /// The last property has no default: it is always stored.
    TPublished& NoDefault() {
        Last().Default.reset();
        return *this;
    }
    /// The range a description's value of the last property must lie in.
    TPublished& Range(int64_t min, int64_t max) {
        Last().Min = min;
        Last().Max = max;
        return *this;
    }
    /// The last property is stored only when pred(obj) is true.
    template <class P>
    TPublished& StoredIf(P pred) {
        Last().StoredIf = [pred](const TObject& o) { return static_cast<bool>(std::invoke(pred, Self(o))); };
        return *this;
    }
    /// The last property is stored whatever its value.
    TPublished& AlwaysStored() {
        Last().StoredIf = nullptr;
        Last().Default.reset();
        return *this;
    }
    /// The last property is read but never written (another property stores it).
    TPublished& NeverStored() {
        Last().NeverStored = true;
        Last().StoredIf = [](const TObject&) { return false; };
        return *this;
    }
    /// The last property is set after the object's other stored values.
    TPublished& AfterOthers() {
        Last().AfterOthers = true;
        return *this;
    }
    /// For a Str property naming a file: `load(obj, name, path)` reads it.
    template <class L>
    TPublished& FileInDescriptionFolder(L load) {
        Last().LoadFile = [load](TObject& o, const std::string& name, const std::string& path) {
            std::invoke(load, Self(o), name, path);
        };
        return *this;
    }
    /// Names for some values of the last (integer) property.
    TPublished& Idents(const TIdentMap& map) {
        Last().IdentMap = &map;
        return *this;
    }
    /// Declared but not published: a descendant may publish it.
    TPublished& Protected() {
        Last().Published = false;
        return *this;
    }
    /// Publishes a property the base declares, at this class's position.
    TPublished& Publish(std::string_view name) {
        DoPublish(name);
        return *this;
    }
    /// Changes an inherited property where it stands; the modifiers that follow apply to it.
    TPublished& Override(std::string_view name) {
        DoOverride(name);
        return *this;
    }

    /// Published methods and fields of a root class.
    template <class... Args>
    TPublished& Method(const char* name, void (C::*method)(Args...)) {
        using E = TEvent<void(Args...)>;
        FMethods.push_back(TMethodInfo{name, typeid(E), [method](TObject& root, const std::string& n) {
                                           return std::any(MakeEvent(&static_cast<C&>(root), method, n));
                                       }});
        return *this;
    }
    /// A published field: the reader fills it with the component of that name.
    template <class T>
    TPublished& Field(const char* name, T* C::*field) {
        FFields.push_back(TFieldInfo{name, &T::StaticClassInfo, [field](TObject& root, TComponent* c) {
                                         T* t = c ? dynamic_cast<T*>(c) : nullptr;
                                         if (c && !t) return false;
                                         static_cast<C&>(root).*field = t;
                                         return true;
                                     }});
        return *this;
    }

private:
    template <class G>
    using Result = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;

    static const char* NameOf() {
        static_assert(CNamesItself<C>, "the class does not name itself: PANELKIT_CLASS in its body, or pass the name");
        return C::StaticClassName();
    }

    static const C& Self(const TObject& o) { return static_cast<const C&>(o); }
    static C& Self(TObject& o) { return static_cast<C&>(o); }

    static TPropInfo Base(const char* name, TPropKind kind) {
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        return p;
    }

    template <class G, class S>
    static TPropInfo Ordinal(const char* name, TPropKind kind, G get, S set) {
        using T = Result<G>;
        TPropInfo p = Base(name, kind);
        p.Get = [get](const TObject& o) -> TPropValue { return static_cast<int64_t>(std::invoke(get, Self(o))); };
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
            p.Set = [set](TObject& o, const TPropValue& v) {
                std::invoke(set, Self(o), static_cast<T>(std::get<int64_t>(v)));
            };
        else
            (void)set;
        return p;
    }
};

}  // namespace panelkit
