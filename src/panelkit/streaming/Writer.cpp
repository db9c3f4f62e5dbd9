/*
 * Turns a component tree into the text of a stored description, in one walk that appends to a
 * single string. Writer writes the root's properties, then the child controls the root owns, and
 * marks each component in a bit vector so that it comes out once. After its own tree, the root
 * picks up the owned components still unmarked. Format throws on a value without a written form,
 * so a failure gives an exception and no partial text. A Writer serves for one Write, since the
 * result is moved out of it.
 */
#include <panelkit/streaming/Writer.h>

#include <algorithm>
#include <charconv>
#include <vector>

#include <panelkit/controls/WinControl.h>
#include <panelkit/core/Component.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/internal/Utf8.h>
#include <panelkit/streaming/internal/Lexer.h>

namespace panelkit {

namespace {

using description::AppendQuoted;
using description::IsIdentifier;

const char kHex[] = "0123456789ABCDEF";

class Writer {
public:
    // Takes the number of owned components once, so the root must not gain or lose any while it is
    // written. It must not be null either; WriteComponent tests that first.
    explicit Writer(const TComponent* root)
        : Root(root), Written(static_cast<size_t>(root->ComponentCount()), false) {}

    std::string Write() {
        WriteObject(*Root, 0);
        return std::move(Out);
    }

    static std::string FormatValue(const TPropInfo& p, const TPropValue& v) {
        std::string s;
        Format(s, p, v, 0);
        return s;
    }

private:
    void Indent(int level) { Out.append(static_cast<size_t>(level) * 2, ' '); }

    // An empty name passes and the object is written without one. A name that would not read back
    // as one identifier raises before any of it is appended.
    static const std::string& NameOf(const TComponent& c) {
        if (!c.Name().empty() && !IsIdentifier(c.Name()))
            throw Exception("cannot write component name '" + c.Name() + "': not an identifier");
        return c.Name();
    }

    void WriteObject(const TComponent& c, int level) {
        Indent(level);
        const std::string& name = NameOf(c);
        Out += "object ";
        if (!name.empty()) {
            Out += name;
            Out += " : ";
        }
        Out += c.ClassName();
        Out += " {\n";
        WriteProps(c, c.ClassInfo(), level + 1);
        if (auto* w = dynamic_cast<const TWinControl*>(&c))
            for (int i = 0; i < w->ControlCount(); ++i) {
                TControl* child = w->Controls(i);
                // ComponentIndex is a place in the owner's list, so the owner is tested before the
                // index is used on Written. A child of another owner is passed over with its whole
                // subtree; a control below it that the root owns comes out in the root's first
                // pass instead.
                if (child->Owner() != Root) continue;
                const auto k = static_cast<size_t>(child->ComponentIndex());
                if (Written[k]) continue;
                Written[k] = true;
                WriteObject(*child, level + 1);
            }
        if (&c == Root) {
            // Controls outside the root's tree, then the non-visual components.
            for (int pass = 0; pass < 2; ++pass)
                for (int i = 0; i < Root->ComponentCount(); ++i) {
                    // The bit first: the components themselves are cold by now.
                    if (Written[static_cast<size_t>(i)]) continue;
                    const TComponent* o = Root->Components(i);
                    const bool control = dynamic_cast<const TControl*>(o) != nullptr;
                    // Pass 0 takes the controls, pass 1 the rest. Writing one control can also
                    // write others nested in it, which is why the bit is tested anew at each step.
                    if (control != (pass == 0)) continue;
                    Written[static_cast<size_t>(i)] = true;
                    WriteObject(*o, level + 1);
                }
        }
        Indent(level);
        Out += "}\n";
    }

    void WriteProps(const TObject& obj, const TClassInfo& info, int level) {
        for (const TPropInfo* p : info.Properties()) {
            if (!p->StoredValue(obj, Value)) continue;
            if (p->Kind == TPropKind::Object) {
                const TObject* sub = p->GetObject(const_cast<TObject&>(obj));
                if (!sub) continue;
                Indent(level);
                Out += p->Name;
                Out += " {\n";
                // The nested call overwrites the shared Value, so this branch must not read it
                // afterwards. The block lists the properties of RefClass(); the sub-object's own
                // class is not asked.
                WriteProps(*sub, p->RefClass(), level + 1);
                Indent(level);
                Out += "}\n";
                continue;
            }
            // Tested before the property's name is appended, so a reference that cannot be written
            // leaves no half line behind. It is dropped without an error.
            if (p->Kind == TPropKind::Component && !Reachable(std::get<TComponent*>(Value))) continue;
            Indent(level);
            Out += p->Name;
            Out += " = ";
            Format(Out, *p, Value, level);
            Out += '\n';
        }
    }

    // Only components the reader can find again by name.
    bool Reachable(const TComponent* c) const {
        return c && !c->Name().empty() && IsIdentifier(c->Name()) && (c == Root || c->Owner() == Root);
    }

    static void AppendNumber(std::string& out, int64_t n) {
        char buf[24];
        // The longest value, -9223372036854775808, takes 20 characters, so the conversion fits.
        // to_chars adds no terminator; r.ptr marks the end.
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        out.append(buf, r.ptr);
    }

    // Appends the value as the reader takes it back; the whole description
    // is built in one string, without a temporary per value.
    static void Format(std::string& out, const TPropInfo& p, const TPropValue& v, int level) {
        switch (p.Kind) {
            case TPropKind::Integer:
            case TPropKind::Cursor: {
                const int64_t n = std::get<int64_t>(v);
                if (p.IdentMap)
                    if (const char* id = p.IdentMap->ToIdent(n)) {
                        out += id;
                        return;
                    }
                AppendNumber(out, n);
                return;
            }
            case TPropKind::Color: {
                const int64_t n = std::get<int64_t>(v);
                const char* id = ColorToIdent(static_cast<TColor>(n));
                if (*id)
                    out += id;
                else
                    AppendNumber(out, n);
                return;
            }
            case TPropKind::Boolean: out += std::get<int64_t>(v) ? "True" : "False"; return;
            case TPropKind::Enumeration: {
                const int64_t n = std::get<int64_t>(v);
                for (const TEnumIdent& i : p.Type->Idents)
                    if (i.Value == n) {
                        out += i.Name;
                        return;
                    }
                throw Exception("cannot write " + p.Name + ": " + std::to_string(n) + " is not a " + p.Type->Name +
                                " value");
            }
            case TPropKind::Set: {
                int64_t rest = std::get<int64_t>(v);
                out += '[';
                bool first = true;
                // Each name found takes its bits out of rest, so a later name that shares them no
                // longer matches. With names for 1, 2 and 3 in that order, the value 3 gives the
                // first two, and rest is 0 by the third. A name for 0 is skipped, as it would
                // match any value. Bits left at the end raise: 9 with these names leaves 8.
                for (const TEnumIdent& i : p.Type->Idents)
                    if ((rest & i.Value) == i.Value && i.Value != 0) {
                        if (!first) out += ", ";
                        out += i.Name;
                        first = false;
                        rest &= ~i.Value;
                    }
                if (rest != 0)
                    throw Exception("cannot write " + p.Name + ": bits " + std::to_string(rest) + " are not in " +
                                    p.Type->Name);
                out += ']';
                return;
            }
            case TPropKind::String: AppendQuoted(out, std::get<std::string>(v)); return;
            case TPropKind::StringList: {
                const auto& list = std::get<std::vector<std::string>>(v);
                if (list.empty()) {
                    out += "[]";
                    return;
                }
                out += "[\n";
                for (size_t i = 0; i < list.size(); ++i) {
                    out.append(static_cast<size_t>(level + 1) * 2, ' ');
                    AppendQuoted(out, list[i]);
                    out += i + 1 < list.size() ? ",\n" : "\n";
                }
                out.append(static_cast<size_t>(level) * 2, ' ');
                out += ']';
                return;
            }
            // The pointer must not be null: WriteProps filters through Reachable, but a caller of
            // FormatPropertyValue has to see to it itself.
            case TPropKind::Component: out += std::get<TComponent*>(v)->Name(); return;
            case TPropKind::Event: out += std::get<TEventValue>(v).Name; return;
            case TPropKind::Binary: {
                const auto& data = std::get<std::string>(v);
                out += "hex {\n";
                // A row holds 32 bytes, or 64 digits: 70 bytes give rows of 32, 32 and 6. Empty
                // data gives no row, just the braces.
                for (size_t i = 0; i < data.size(); i += 32) {
                    out.append(static_cast<size_t>(level + 1) * 2, ' ');
                    for (size_t k = i; k < std::min(data.size(), i + 32); ++k) {
                        // Made unsigned first, since a plain char may be signed, and a byte such
                        // as 0xA7 would then shift to a negative index.
                        const auto c = static_cast<unsigned char>(data[k]);
                        out += kHex[c >> 4];
                        out += kHex[c & 15];
                    }
                    out += '\n';
                }
                out.append(static_cast<size_t>(level) * 2, ' ');
                out += '}';
                return;
            }
            // Nested objects are written by WriteProps itself, so FormatPropertyValue gives an
            // empty string for one.
            case TPropKind::Object: return;
        }
    }

    const TComponent* Root;
    // Which of the root's components are out, by their place in its list:
    // one bit each, looked up without hashing or searching.
    std::vector<bool> Written;
    std::string Out;
    TPropValue Value;  // reused from property to property
};

}  // namespace

std::string WriteComponent(const TComponent* root) {
    if (!root) throw Exception("no component to write");
    return Writer(root).Write();
}

std::string FormatPropertyValue(const TPropInfo& prop, const TPropValue& value) {
    return Writer::FormatValue(prop, value);
}

}  // namespace panelkit
