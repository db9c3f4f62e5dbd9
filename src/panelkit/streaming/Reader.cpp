/*
 * Turns a textual description into live components under a given root. The text is parsed into a
 * tree, the tree is checked and its values converted, and only then are components created, so a
 * description that fails the checks has changed nothing on the root. Checking leaves its results
 * in the tree's nodes (class info, converted values, resolved paths, handlers), and building
 * relies on them without testing them again in full. The public functions at the end differ in
 * where the text comes from and in the context they add to errors.
 */
#include <panelkit/streaming/Reader.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <panelkit/controls/WinControl.h>
#include <panelkit/core/Component.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/Resources.h>
#include <panelkit/graphics/internal/RegularFile.h>
#include <panelkit/graphics/internal/Utf8.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/Handlers.h>
#include <panelkit/streaming/internal/Parser.h>

namespace panelkit {

namespace {

using namespace description;

// Joins the value names for error messages, so that values a and b give "a, b"; no separator goes
// before the first.
std::string IdentList(const TEnumType& t) {
    std::string s;
    for (const TEnumIdent& i : t.Idents) s += (s.empty() ? "" : ", ") + std::string(i.Name);
    return s;
}

// Matches the exact spelling, unlike component, class and property names, which ignore case. The
// pointer refers into t.
const TEnumIdent* FindIdent(const TEnumType& t, std::string_view name) {
    for (const TEnumIdent& i : t.Idents)
        if (name == i.Name) return &i;
    return nullptr;
}

// Most often the class exists but its library's registration never ran:
// nothing is registered behind a program's back (a static link would drop
// it), so the message gives the likely cause and the call that mends it.
std::string UnknownClass(const std::string& name) {
    return "unknown class '" + name +
           "': no class of that name is registered. If it is one of the components, the program has not run "
           "panelkit::RegisterComponentClasses() (<panelkit/components/Registration.h>, in the panelkit library) "
           "before reading: call it once at start-up, however the program is linked. A class of the program's "
           "own is registered with RegisterClass<T>()";
}

// Serves one read: the name tables and lists below are filled once and never cleared. It keeps
// references to the root's class info and to the options, so both must outlive it.
class Reader {
public:
    Reader(TComponent* root, const TReaderOptions& options)
        : Root(root), RootInfo(root->ClassInfo()), Options(options) {}

    // Check must finish before Build starts, because Build follows pointers that only Check fills
    // in, such as Prop, Reg and Entry.
    void Read(std::string_view text) {
        Parser parser(text);
        ObjectNode tree = parser.ParseFile();
        // Room for every name at once: no rehash walks the table as it fills.
        Names.reserve(parser.ObjectCount());
        Check(tree);
        Build(tree);
    }

private:
    // Names compare without regard to case; keys are folded to lower case
    // so that each look-up costs the same however many components there are.
    static std::string Key(std::string_view name) { return LowerCase(name); }
    // A reference to a component described further down, set once every
    // component exists. It holds what it needs, so that the description's
    // tree can be let go of as it is built.
    struct Fixup {
        // May be an object nested inside a component, since ApplyPass also collects references
        // from nested blocks.
        TObject* Obj;
        const TPropInfo* Prop;
        int Line;
        std::string Target;
    };

    // ------------------------------------------------ checking, before building

    void Check(ObjectNode& root) {
        if (!SameText(root.Class, Root->ClassName()))
            Fail(root.Line, "the description is of class " + root.Class + ", the root is a " + Root->ClassName());
        root.Info = &RootInfo;
        // The names the root owns before reading are recorded first, so that CollectChildren can
        // refuse a described component that would take one of them.
        for (int i = 0; i < Root->ComponentCount(); ++i) {
            TComponent* c = Root->Components(i);
            if (!c->Name().empty()) Existing.emplace(Key(c->Name()), c);
        }
        // All names are collected before any property is checked; otherwise a reference to a
        // component described further down would be reported as unknown.
        CollectChildren(root);
        CheckProps(root.Props, RootInfo, root.Line);
        CheckChildProps(root);
    }

    // Walks the tree parents first, resolving each class and recording each name. Unnamed
    // components are allowed, but they get no table entry and so nothing can refer to them.
    void CollectChildren(ObjectNode& parent) {
        for (ObjectNode& n : parent.Children) {
            n.Reg = FindClass(n.Class);
            if (!n.Reg) Fail(n.Line, UnknownClass(n.Class));
            n.Info = &n.Reg->Info();
            if (!n.Name.empty()) {
                std::string key = Key(n.Name);
                if (Names.count(key) || Existing.count(key))
                    Fail(n.Line, "duplicate component name '" + n.Name + "'");
                // Elements of an unordered_map stay at their address when others are added, so the
                // node can keep this pointer. Built stays null until BuildChild has created the
                // component.
                n.Entry = &Names.emplace(std::move(key), NameEntry{n.Info, nullptr}).first->second;
                // Where the root's class has a field of this name, the type is compared now, so
                // that a mismatch is found before anything is created.
                if (const TFieldInfo* f = RootInfo.FindField(n.Name)) {
                    const TClassInfo& fc = f->FieldClass();
                    if (!n.Info->InheritsFrom(fc.Name()))
                        Fail(n.Line, "field " + f->Name + " of " + RootInfo.Name() + " holds a " + fc.Name() +
                                         ", not a " + n.Info->Name());
                }
            }
            // parent.Info is set by this point: the root's in Check, a child's before the
            // recursion into it. Components that are not controls may stand inside any parent.
            if (n.Info->InheritsFrom("TControl") && !parent.Info->InheritsFrom("TWinControl"))
                Fail(n.Line, n.Info->Name() + " needs a windowed control around it; " + parent.Info->Name() +
                                 " is not one");
            CollectChildren(n);
        }
    }

    void CheckChildProps(ObjectNode& parent) {
        for (ObjectNode& n : parent.Children) {
            CheckProps(n.Props, *n.Info, n.Line);
            CheckChildProps(n);
        }
    }

    // Gives the class of a described component, which is all that checking needs, as the component
    // itself does not exist yet.
    const TClassInfo* FindNamed(std::string_view name) const {
        const auto it = Names.find(Key(name));
        return it == Names.end() ? nullptr : it->second.Info;
    }

    TComponent* FindExisting(std::string_view name) const {
        const auto it = Existing.find(Key(name));
        return it == Existing.end() ? nullptr : it->second;
    }

    // A component the description refers to, once it exists.
    TComponent* FindBuilt(std::string_view name) const {
        const auto it = Names.find(Key(name));
        if (it != Names.end() && it->second.Built) return it->second.Built;
        // Components the root had before; looked up live, in case one went.
        if (FindExisting(name)) return Root->FindComponent(std::string(name));
        if (SameText(name, Root->Name())) return Root;
        return nullptr;
    }

    // Binds each assignment to its property and prepares its value, going into nested blocks with
    // the nested object's class. The order matters: Convert fills a.Converted, which ResolveFile
    // and the property's own Check then read.
    void CheckProps(std::vector<Assign>& props, const TClassInfo& info, int line) {
        (void)line;
        for (size_t i = 0; i < props.size(); ++i) {
            Assign& a = props[i];
            // Each name is compared with those before it, so the error carries the line of the
            // second setting. Names that differ only in case count as the same property.
            for (size_t j = 0; j < i; ++j)
                if (SameText(props[j].Name, a.Name)) Fail(a.Line, "property '" + a.Name + "' is set twice");
            a.Prop = info.FindProperty(a.Name);
            if (!a.Prop) Fail(a.Line, "unknown property '" + a.Name + "' of " + info.Name());
            if (a.Prop->ReadOnly()) Fail(a.Line, "property '" + a.Prop->Name + "' of " + info.Name() + " is read-only");
            if (a.Prop->Kind == TPropKind::Object) {
                if (a.V.Type != Value::Block)
                    Fail(a.Line, a.Prop->Name + " is an object; write " + a.Prop->Name + " { ... }");
                CheckProps(a.V.Props(), a.Prop->RefClass(), a.Line);
                continue;
            }
            if (a.V.Type == Value::Block)
                Fail(a.Line, a.Prop->Name + " is not an object; write " + a.Prop->Name + " = value");
            Convert(a);
            if (a.Prop->LoadFile) a.Path = ResolveFile(a);
            // The property's own test knows neither line nor property name, so its message is
            // wrapped with both here. Only EReadError is caught; running out of memory travels on
            // to ReadComponent.
            if (a.Prop->Check) {
                try {
                    a.Prop->Check(a.Converted);
                } catch (const EReadError& e) {
                    Fail(a.Line, "bad value for " + a.Prop->Name + ": " + e.what());
                }
            }
        }
    }

    // Being noreturn, it lets callers use a pointer they have just tested, and lets a case in
    // Convert end with this call without falling into the next.
    [[noreturn]] void WrongType(const Assign& a, const std::string& wanted) {
        Fail(a.Line, a.Prop->Name + " needs " + wanted + ", found " + Describe(a.V));
    }

    // Combines the sign and magnitude the parser kept apart and applies the property's range. For
    // a colour, 0xFF000005 is 4278190085, above INT32_MAX, so it is reinterpreted as the signed
    // 32-bit value -16777211 before being compared with Min and Max.
    int64_t Number(const Assign& a, const Value& v) {
        const TPropInfo& p = *a.Prop;
        // A colour may be written as a 32-bit pattern (0xFF000005).
        const uint64_t limit = p.Kind == TPropKind::Color && !v.Negative ? 0xFFFFFFFFull
                                                                         : static_cast<uint64_t>(INT64_MAX) + v.Negative;
        // The limit is one higher for a negative number, as int64_t reaches one further below
        // zero. A magnitude of 9223372036854775808 with a minus sign is therefore accepted, and it
        // is mapped to INT64_MIN directly because negating it as an int64_t would overflow.
        bool ok = v.Magnitude <= limit;
        int64_t n = 0;
        if (ok) {
            if (v.Negative)
                n = v.Magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(v.Magnitude);
            else if (p.Kind == TPropKind::Color && v.Magnitude > static_cast<uint64_t>(INT32_MAX))
                n = static_cast<int32_t>(static_cast<uint32_t>(v.Magnitude));
            else
                n = static_cast<int64_t>(v.Magnitude);
            ok = n >= p.Min && n <= p.Max;
        }
        if (!ok)
            Fail(a.Line, (v.Negative ? "-" : "") + std::to_string(v.Magnitude) + " is out of range for " + p.Name +
                             " (" + std::to_string(p.Min) + ".." + std::to_string(p.Max) + ")");
        return n;
    }

    // Tests the written value against the property's kind and leaves the result in the assignment.
    // Strings, lists and hex data are moved out of a.V, so their text is gone from it afterwards.
    // Component and event names stay in a.V.Text, because ApplyPass reads them again.
    void Convert(Assign& a) {
        const TPropInfo& p = *a.Prop;
        Value& v = a.V;
        switch (p.Kind) {
            case TPropKind::Integer:
            case TPropKind::Cursor:
            case TPropKind::Color: {
                if (v.Type == Value::Number) {
                    a.Converted = Number(a, v);
                    return;
                }
                if (v.Type == Value::Ident) {
                    int64_t n = 0;
                    bool known = false;
                    // Colours have their own name look-up; an integer or cursor accepts names only
                    // if the property carries an IdentMap, and without one any name is reported as
                    // unknown.
                    if (p.Kind == TPropKind::Color) {
                        TColor c = 0;
                        known = IdentToColor(v.Text.c_str(), c);
                        n = c;
                    } else if (p.IdentMap) {
                        known = p.IdentMap->FromIdent(v.Text, n);
                    }
                    if (!known) Fail(a.Line, "unknown value '" + v.Text + "' for " + p.Name);
                    a.Converted = n;
                    return;
                }
                WrongType(a, p.Kind == TPropKind::Color    ? "a colour"
                             : p.Kind == TPropKind::Cursor ? "a cursor"
                                                           : "an integer");
            }
            case TPropKind::Boolean:
                if (v.Type == Value::Ident && (v.Text == "True" || v.Text == "False")) {
                    // Stored as the integer 1 or 0, the same form that numbers and enumeration
                    // values take. The spelling must be exactly True or False.
                    a.Converted = int64_t{v.Text == "True"};
                    return;
                }
                WrongType(a, "True or False");
            case TPropKind::Enumeration: {
                const TEnumIdent* i = v.Type == Value::Ident ? FindIdent(*p.Type, v.Text) : nullptr;
                if (!i) WrongType(a, "a " + std::string(p.Type->Name) + " value (" + IdentList(*p.Type) + ")");
                a.Converted = i->Value;
                return;
            }
            case TPropKind::Set: {
                if (v.Type != Value::List) WrongType(a, "a set [" + IdentList(*p.Type) + "]");
                // Members are combined by OR, so two members with values 1 and 4 give 5. An empty
                // list gives 0, and naming a member twice changes nothing.
                int64_t bits = 0;
                for (Value& item : v.Items()) {
                    const TEnumIdent* i = item.Type == Value::Ident ? FindIdent(*p.Type, item.Text) : nullptr;
                    if (!i)
                        Fail(item.Line, Describe(item) + " is not a member of " + p.Type->Name + " (" +
                                            IdentList(*p.Type) + ")");
                    bits |= i->Value;
                }
                a.Converted = bits;
                return;
            }
            case TPropKind::String:
                if (v.Type != Value::String) WrongType(a, "a string");
                // Moved, not copied: a long string is held once, not twice.
                a.Converted = std::move(v.Text);
                return;
            case TPropKind::StringList: {
                if (v.Type != Value::List) WrongType(a, "a list of strings");
                std::vector<std::string> list;
                list.reserve(v.Items().size());
                for (Value& item : v.Items()) {
                    if (item.Type != Value::String)
                        Fail(item.Line, p.Name + " needs a list of strings, found " + Describe(item));
                    list.push_back(std::move(item.Text));
                }
                a.Converted = std::move(list);
                return;
            }
            case TPropKind::Binary:
                if (v.Type != Value::Binary) WrongType(a, "hex data: hex { ... }");
                a.Converted = std::move(v.Text);
                return;
            case TPropKind::Component: {
                if (v.Type != Value::Ident) WrongType(a, "a component name");
                // The cast selects the component pointer among the types a value can hold. For nil
                // this null is the final value, which ApplyPass stores like any other; for a name
                // it is only a placeholder until the component is looked up.
                a.Converted = static_cast<TComponent*>(nullptr);
                if (v.Text == "nil") return;
                // Only the target's class is settled here, from described components first, then
                // those the root already had, then the root itself. FindBuilt searches in the same
                // order when the actual pointer is needed.
                const TClassInfo* target = nullptr;
                if (const TClassInfo* named = FindNamed(v.Text))
                    target = named;
                else if (TComponent* c = FindExisting(v.Text))
                    target = &c->ClassInfo();
                else if (SameText(v.Text, Root->Name()))
                    target = &RootInfo;
                if (!target) Fail(a.Line, "no component named '" + v.Text + "' for " + p.Name);
                const TClassInfo& wanted = p.RefClass();
                if (!target->InheritsFrom(wanted.Name()))
                    Fail(a.Line, p.Name + " needs a " + wanted.Name() + ", '" + v.Text + "' is a " + target->Name());
                return;
            }
            case TPropKind::Event: {
                if (v.Type != Value::Ident) WrongType(a, "a handler name");
                a.Method = RootInfo.FindMethod(v.Text);
                if (a.Method) {
                    // The types must be identical, as the handler travels in a type-erased form
                    // and the property can only take the event type it declares.
                    if (a.Method->EventType != p.EventType)
                        Fail(a.Line, "handler '" + a.Method->Name + "' does not fit " + p.Name);
                    return;
                }
                // The root's own methods come first; then what the program
                // registered by name.
                const TRegisteredHandler* h = FindHandler(v.Text);
                if (!h)
                    Fail(a.Line, "unknown handler '" + v.Text + "' for " + p.Name + ": " + RootInfo.Name() +
                                     " has no published method of that name, and no handler is registered "
                                     "under it (RegisterHandler)");
                if (h->EventType != p.EventType)
                    Fail(a.Line, "handler '" + h->Name + "' does not fit " + p.Name);
                // Taken over now, because the entry h points to is valid only until handlers
                // change, and constructors or property writers could change them during building.
                a.Handler = h->Event;
                return;
            }
            case TPropKind::Object: break;  // handled by the caller
        }
    }

    // ------------------------------------------------ building

    void Build(ObjectNode& tree) {
        // Kept for the failure path, since the description may rename the root.
        const std::string oldName = Root->Name();
        // The root and each new component stay in the loading state until all values and
        // references are set, and only then are they told that they are complete.
        Root->SetLoading(true);
        try {
            if (!tree.Name.empty()) Root->SetName(tree.Name);
            Apply(*Root, tree.Props);
            for (ObjectNode& n : tree.Children) BuildChild(n, Root);
            // BuildChild has already emptied the nodes; swapping with a temporary also frees the
            // vector's own storage, which clear() would not do.
            std::vector<ObjectNode>().swap(tree.Children);
            // Every described component exists now, so references that were put off can be looked
            // up. This has to come before Loaded, which may rely on them.
            for (const Fixup& f : Fixups) Set(*f.Obj, *f.Prop, f.Line, FindBuilt(f.Target));
            // Every component is complete before any of them hears so. What
            // fails in a component's Loaded is reported at its line.
            Root->SetLoading(false);
            for (TComponent* c : Created) c->SetLoading(false);
            // The root hears first, then the components in the order they were created, which puts
            // each parent before its children.
            Finish(*Root, tree.Line);
            for (size_t i = 0; i < Created.size(); ++i) Finish(*Created[i], CreatedLines[i]);
        } catch (...) {
            // The root's fields are cleared before the components are deleted, so that none is
            // left pointing at a freed component. After that the root gets its old name back and
            // leaves the loading state, and the original error goes on to the caller.
            for (const TFieldInfo* f : Fields) f->Assign(*Root, nullptr);
            // Children were created after their parents, so they go first.
            for (auto it = Created.rbegin(); it != Created.rend(); ++it) delete *it;
            Root->SetName(oldName);
            Root->SetLoading(false);
            throw;
        }
    }

    // An EReadError passes through unchanged, while other exceptions gain the line and class. The
    // bad_alloc handler has to precede the general one, which would otherwise catch it too. Set
    // and LoadFile below follow the same pattern.
    static void Finish(TComponent& c, int line) {
        try {
            c.Loaded();
        } catch (const EReadError&) {
            throw;
        } catch (const std::bad_alloc&) {
            Fail(line, std::string("out of memory completing ") + c.ClassName());
        } catch (const std::exception& e) {
            Fail(line, std::string("cannot complete ") + c.ClassName() + ": " + e.what());
        }
    }

    // Creates one component and then its children, depth first. The root owns every component
    // however deeply it is nested; enclosing matters only as the visual parent of a control.
    void BuildChild(ObjectNode& n, TComponent* enclosing) {
        TComponent* c = nullptr;
        try {
            c = n.Reg->Create(Root);
        } catch (const std::bad_alloc&) {
            Fail(n.Line, "out of memory creating " + n.Class);
        } catch (const std::exception& e) {
            Fail(n.Line, "cannot create " + n.Class + ": " + e.what());
        }
        try {
            // Until this succeeds, nothing else knows of c: Build's clean-up deletes only what is
            // in Created, so a failed push_back has to free it here.
            Created.push_back(c);
        } catch (...) {
            delete c;
            throw;
        }
        CreatedLines.push_back(n.Line);
        c->SetLoading(true);
        c->SetName(n.Name);
        // From here on FindBuilt returns this component, so its own properties, its children and
        // later components can refer to it without a fixup. Entry is null for an unnamed one.
        if (n.Entry) n.Entry->Built = c;
        if (const TFieldInfo* f = n.Name.empty() ? nullptr : RootInfo.FindField(n.Name)) {
            if (!f->Assign(*Root, c)) Fail(n.Line, "field " + f->Name + " cannot hold a " + c->ClassName());
            // Remembered only after the assignment succeeded, so that Build can set the field back
            // to null if a later step fails.
            Fields.push_back(f);
        }
        // The parent comes before the stored values, so that the writers see
        // the control where it will live: ParentFont and ParentColor take the
        // parent's values first and a stored Font or Color then overrides
        // them, Align and Anchors work in the parent's client area, and a
        // control read into a shown form already has its window.
        if (auto* control = dynamic_cast<TControl*>(c)) {
            auto* parent = dynamic_cast<TWinControl*>(enclosing);
            if (!parent) Fail(n.Line, std::string(c->ClassName()) + " needs a windowed control around it");
            try {
                control->SetParent(parent);
            } catch (const std::bad_alloc&) {
                Fail(n.Line, "out of memory placing " + n.Class + " in its parent");
            } catch (const std::exception& e) {
                Fail(n.Line, "cannot place " + n.Class + " in its parent: " + e.what());
            }
        }
        Apply(*c, n.Props);
        // The children come after their parent's own values, so a parent's property that names one
        // of its children is always put off through Fixups.
        for (ObjectNode& child : n.Children) BuildChild(child, c);
        // Built: its part of the tree is let go of, so that reading holds the
        // tree and the components together only where they overlap.
        n = ObjectNode{};
    }

    // Both passes run at each level, so a nested object has its late values too before the
    // enclosing pass moves on. nested tells ApplyPass to leave alone values that already match.
    void Apply(TObject& obj, std::vector<Assign>& props, bool nested = false) {
        ApplyPass(obj, props, nested, false);
        ApplyPass(obj, props, nested, true);
    }

    // One pass over the stored values: first those that do not wait for
    // the others, then those that do (a selection after its list).
    void ApplyPass(TObject& obj, std::vector<Assign>& props, bool nested, bool late) {
        for (Assign& a : props) {
            const TPropInfo& p = *a.Prop;
            if (p.AfterOthers != late) continue;
            if (p.Kind == TPropKind::Object) {
                // The sub-object belongs to obj and is modified in place, so there is no Set for
                // the property itself.
                TObject* sub = p.GetObject(obj);
                if (!sub) Fail(a.Line, p.Name + " has no object to read into");
                Apply(*sub, a.V.Props(), true);
                continue;
            }
            // Parts of a nested object that already hold their stored value
            // are left alone: a control whose stored font is the one it has
            // from its parent keeps following the parent.
            if (nested && p.Kind != TPropKind::Event && p.Kind != TPropKind::Component &&
                p.Get(obj) == a.Converted)
                continue;
            if (p.Kind == TPropKind::Component && a.V.Text != "nil") {
                // Gives null for a component described further down. The fixup copies the name
                // because BuildChild discards the node, text included, once that component is
                // built.
                TComponent* target = FindBuilt(a.V.Text);
                if (!target) {
                    // Named further down: set once everything exists.
                    Fixups.push_back(Fixup{&obj, a.Prop, a.Line, a.V.Text});
                    continue;
                }
                Set(obj, p, a.Line, target);
                continue;
            }
            // A published method is bound to this root now, under its declared spelling. Otherwise
            // the handler found during checking is used, under the name as the description writes
            // it.
            if (p.Kind == TPropKind::Event) {
                if (a.Method)
                    Set(obj, p, a.Line, TEventValue{true, a.Method->Name, a.Method->Bind(*Root, a.Method->Name)});
                else
                    Set(obj, p, a.Line, TEventValue{true, a.V.Text, a.Handler});
                continue;
            }
            if (p.LoadFile) {
                // The loader gets both the name as written and the path resolved during checking;
                // for an empty name the path is empty as well.
                LoadFile(obj, p, a.Line, std::get<std::string>(a.Converted), a.Path);
                continue;
            }
            Set(obj, p, a.Line, a.Converted);
        }
    }

    static void LoadFile(TObject& obj, const TPropInfo& prop, int line, const std::string& name,
                         const std::string& path) {
        try {
            prop.LoadFile(obj, name, path);
        } catch (const EReadError&) {
            throw;
        } catch (const std::bad_alloc&) {
            Fail(line, "out of memory reading " + name + " for " + prop.Name);
        } catch (const std::exception& e) {
            Fail(line, "cannot read " + prop.Name + " '" + name + "': " + e.what());
        }
    }

    // ------------------------------------------------ file names

    // The real path of a folder, with a slash at its end, or empty.
    static std::string RealFolder(const std::string& folder) {
        // An empty result means there is no such folder, and the callers then leave it out. The
        // final slash makes the prefix test in ResolveFile match whole folder names: "/a/b/" is no
        // prefix of "/a/bc/x".
        if (folder.empty()) return {};
        char* real = realpath(folder.c_str(), nullptr);
        if (!real) return {};
        std::string out(real);
        std::free(real);
        if (out.back() != '/') out += '/';
        return out;
    }

    // Where a file name leads, once every "..", "." and symbolic link on
    // the way is resolved; it must end inside the description's folder or
    // one the program allowed. Checked before anything is built.
    std::string ResolveFile(const Assign& a) {
        const std::string& name = std::get<std::string>(a.Converted);
        const std::string& prop = a.Prop->Name;
        if (name.empty()) return {};
        // realpath takes a C string and would stop at the NUL, so the path checked would belong to
        // a shorter name than the one stored.
        if (name.find('\0') != std::string::npos) Fail(a.Line, prop + " holds a NUL character");
        const std::string base = RealFolder(Options.BaseFolder);
        const bool absolute = name.front() == '/';
        if (!absolute && base.empty())
            Fail(a.Line, prop + " names the file '" + name + "', but the description has no folder to find it "
                                "in: read it with ReadComponentFile, or give TReaderOptions::BaseFolder");
        // With the base "/a/b/", the name "../c/x.png" joins to "/a/b/../c/x.png" and resolves to
        // "/a/c/x.png". That does not start with "/a/b/", so it is refused unless an allowed
        // folder covers it.
        const std::string joined = absolute ? name : base + name;
        char* real = realpath(joined.c_str(), nullptr);
        if (!real) Fail(a.Line, "cannot find " + prop + " '" + name + "': " + std::strerror(errno));
        const std::string path(real);
        std::free(real);
        std::vector<std::string> allowed;
        // The description's own folder counts for relative names only. An absolute name must lie
        // in one of the program's allowed folders, even if it points into the description's
        // folder.
        if (!absolute && !base.empty()) allowed.push_back(base);
        for (const std::string& f : Options.AllowedFolders)
            if (std::string r = RealFolder(f); !r.empty()) allowed.push_back(std::move(r));
        for (const std::string& folder : allowed)
            if (path.compare(0, folder.size(), folder) == 0) return path;
        Fail(a.Line, absolute ? prop + " '" + name + "' is an absolute path; a description names files "
                                       "relative to its own folder"
                              : prop + " '" + name + "' leads out of the description's folder");
    }

    static void Set(TObject& obj, const TPropInfo& prop, int line, const TPropValue& v) {
        try {
            prop.Set(obj, v);
        } catch (const EReadError&) {
            throw;
        } catch (const std::bad_alloc&) {
            Fail(line, "out of memory setting " + prop.Name);
        } catch (const std::exception& e) {
            Fail(line, "cannot set " + prop.Name + ": " + e.what());
        }
    }

    TComponent* Root;
    const TClassInfo& RootInfo;
    const TReaderOptions& Options;
    std::unordered_map<std::string, NameEntry> Names;             // described components
    std::unordered_map<std::string, TComponent*> Existing;        // the root's own, before reading
    // In order of creation, parents before children; Build deletes in reverse. CreatedLines runs
    // parallel to it, index by index.
    std::vector<TComponent*> Created;
    std::vector<int> CreatedLines;  // the line each created component is described at
    // The root's fields this read has filled, to be cleared again on failure.
    std::vector<const TFieldInfo*> Fields;
    std::vector<Fixup> Fixups;
};

}  // namespace

namespace {

// Parsing and checking hold only the description's own tree; this is where
// a description too large for memory ends up.
EReadError OutOfMemory(std::string_view text) {
    return EReadError("out of memory reading a description of " + std::to_string(text.size()) + " bytes");
}

}  // namespace

// The temporary options live until the call returns, which is long enough for the Reader that
// refers to them.
void ReadComponent(std::string_view text, TComponent* root) { ReadComponent(text, root, TReaderOptions{}); }

void ReadComponent(std::string_view text, TComponent* root, const TReaderOptions& options) {
    // Tested first because the Reader's constructor already asks the root for its class info.
    if (!root) throw EReadError("no root component to read into");
    try {
        Reader(root, options).Read(text);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(text);
    }
}

// The options are taken by value, since BaseFolder is replaced here whatever the caller put in it;
// the other settings are passed on.
void ReadComponentFile(const std::string& path, TComponent* root, TReaderOptions options) {
    std::vector<unsigned char> data;
    RegularFile file(path, kMaxDescriptionFileBytes);
    if (!file.Ok() || !file.ReadAll(data)) throw EReadError(path + ": " + file.Refusal());
    const size_t slash = path.rfind('/');
    // "forms/main.txt" gives "forms/", a bare "main.txt" gives ".", and "/main.txt" gives "/",
    // because the slash itself is kept.
    options.BaseFolder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    try {
        ReadComponent(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), root, options);
    } catch (const EReadError& e) {
        // Adds the file's path in front of the message, which otherwise speaks only of the
        // description's text. Memory errors arrive here as EReadError too, as ReadComponent has
        // converted them.
        throw EReadError(path + ": " + e.what());
    }
}

// Parses the text but looks nothing up, so the class returned need not be registered. A syntax
// error is still thrown, even though only the outermost class name is wanted.
std::string ReadRootClass(std::string_view text) {
    try {
        return Parser(text).ParseFile().Class;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(text);
    }
}

void ReadComponentRes(const std::string& resourceName, TComponent* root) {
    const ResourceData res = FindResource(resourceName);
    // Unlike ReadComponentFile, this sets no base folder and leaves the options at their defaults.
    ReadComponent(std::string_view(reinterpret_cast<const char*>(res.Data), res.Size), root);
}

}  // namespace panelkit
