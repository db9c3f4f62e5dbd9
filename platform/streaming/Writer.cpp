/*
 * Turns a component tree into a text description with nested braces, and formats single property
 * values the same way. Writing starts at the root: each object puts out its properties, then its
 * child controls, and the root ends by sweeping up the components it owns that no parent has
 * written. Both walks share one bit per owned component, so nothing comes out twice. Names that
 * are not identifiers and values with no written form throw, so the caller gets a whole text or
 * none.
 */
#include <panelkit/streaming/Writer.h>

#include <algorithm>
#include <vector>

#include <panelkit/controls/WinControl.h>
#include <panelkit/core/Component.h>
#include <panelkit/core/Exceptions.h>
#include <panelkit/core/Published.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/graphics/Utf8.h>
#include <panelkit/streaming/Lexer.h>

namespace panelkit {

namespace {

using description::IsIdentifier;
using description::QuoteString;

const char kHex[] = "0123456789ABCDEF";

class Writer {
public:
    // The bits are sized here from the root's component count and looked up by place, so the
    // root's list must not change while writing.
    explicit Writer(const TComponent* root)
        : Root(root), Written(static_cast<size_t>(root->ComponentCount()), false) {}

    std::string Write() {
        WriteObject(*Root, 0);
        // Moves the text out, so one Writer serves one Write.
        return std::move(Out);
    }

    static std::string FormatValue(const TPropInfo& p, const TPropValue& v) { return Format(p, v, 0); }

private:
    void Indent(int level) { Out.append(static_cast<size_t>(level) * 2, ' '); }

    // An unnamed component is allowed and gives an empty string; a name that is set must be an
    // identifier.
    std::string NameOf(const TComponent& c) {
        if (c.Name().empty()) return {};
        if (!IsIdentifier(c.Name())) throw Exception("cannot write component name '" + c.Name() + "': not an identifier");
        return c.Name();
    }

    void WriteObject(const TComponent& c, int level) {
        Indent(level);
        const std::string name = NameOf(c);
        // A TButton named Ok opens with "object Ok : TButton {", an unnamed one with "object
        // TButton {".
        Out += "object " + (name.empty() ? std::string() : name + " : ") + c.ClassName() + " {\n";
        WriteProps(c, c.ClassInfo(), level + 1);
        if (auto* w = dynamic_cast<const TWinControl*>(&c))
            for (int i = 0; i < w->ControlCount(); ++i) {
                TControl* child = w->Controls(i);
                // ComponentIndex is a place in the owner's list. A child owned by something else
                // has no bit in Written, so it must be skipped before the lookup.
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
                    const TComponent* o = Root->Components(i);
                    const bool control = dynamic_cast<const TControl*>(o) != nullptr;
                    if (control != (pass == 0)) continue;
                    if (Written[static_cast<size_t>(i)]) continue;
                    Written[static_cast<size_t>(i)] = true;
                    WriteObject(*o, level + 1);
                }
        }
        Indent(level);
        Out += "}\n";
    }

    void WriteProps(const TObject& obj, const TClassInfo& info, int level) {
        for (const TPropInfo* p : info.Properties()) {
            if (!p->IsStored(obj)) continue;
            if (p->Kind == TPropKind::Object) {
                const TObject* sub = p->GetObject(const_cast<TObject&>(obj));
                if (!sub) continue;
                Indent(level);
                Out += p->Name + " {\n";
                // The sub-object is walked by the class info the property declares, one level
                // deeper.
                WriteProps(*sub, p->RefClass(), level + 1);
                Indent(level);
                Out += "}\n";
                continue;
            }
            const TPropValue v = p->Get(obj);
            // Must come before Format, which reads the name through this pointer and would fail on
            // null.
            if (p->Kind == TPropKind::Component && !Reachable(std::get<TComponent*>(v))) continue;
            Indent(level);
            Out += p->Name + " = " + Format(*p, v, level) + "\n";
        }
    }

    // Only components the reader can find again by name.
    bool Reachable(const TComponent* c) const {
        // The root counts although it does not own itself. An unusable name only drops the
        // reference here, where NameOf would throw.
        return c && !c->Name().empty() && IsIdentifier(c->Name()) && (c == Root || c->Owner() == Root);
    }

    // `level` is that of the property's own line: values that span lines put their items one level
    // deeper and their closing bracket back at `level`.
    static std::string Format(const TPropInfo& p, const TPropValue& v, int level) {
        switch (p.Kind) {
            case TPropKind::Integer:
            case TPropKind::Cursor: {
                const int64_t n = std::get<int64_t>(v);
                if (p.IdentMap)
                    if (const char* id = p.IdentMap->ToIdent(n)) return id;
                return std::to_string(n);
            }
            case TPropKind::Color: {
                const int64_t n = std::get<int64_t>(v);
                // A color without a name comes back as an empty string, not null, and is written
                // as a number.
                const char* id = ColorToIdent(static_cast<TColor>(n));
                return *id ? std::string(id) : std::to_string(n);
            }
            case TPropKind::Boolean: return std::get<int64_t>(v) ? "True" : "False";
            case TPropKind::Enumeration: {
                const int64_t n = std::get<int64_t>(v);
                for (const TEnumIdent& i : p.Type->Idents)
                    if (i.Value == n) return i.Name;
                throw Exception("cannot write " + p.Name + ": " + std::to_string(n) + " is not a " + p.Type->Name +
                                " value");
            }
            case TPropKind::Set: {
                int64_t rest = std::get<int64_t>(v);
                std::string s;
                // Takes the names in table order and clears the bits each one covers. With A=1,
                // B=2, C=4, the value 5 gives "[A, C]"; the value 9 takes A, is left with 8 and
                // throws. A name worth 0 would match everything, so it is passed over.
                for (const TEnumIdent& i : p.Type->Idents)
                    if ((rest & i.Value) == i.Value && i.Value != 0) {
                        s += (s.empty() ? "" : ", ") + std::string(i.Name);
                        rest &= ~i.Value;
                    }
                if (rest != 0)
                    throw Exception("cannot write " + p.Name + ": bits " + std::to_string(rest) + " are not in " +
                                    p.Type->Name);
                return "[" + s + "]";
            }
            case TPropKind::String: return QuoteString(std::get<std::string>(v));
            case TPropKind::StringList: {
                const auto& list = std::get<std::vector<std::string>>(v);
                if (list.empty()) return "[]";
                std::string s = "[\n";
                for (size_t i = 0; i < list.size(); ++i) {
                    s.append(static_cast<size_t>(level + 1) * 2, ' ');
                    s += QuoteString(list[i]) + (i + 1 < list.size() ? ",\n" : "\n");
                }
                s.append(static_cast<size_t>(level) * 2, ' ');
                return s + "]";
            }
            case TPropKind::Component: return std::get<TComponent*>(v)->Name();
            case TPropKind::Event: return std::get<TEventValue>(v).Name;
            case TPropKind::Binary: {
                const auto& data = std::get<std::string>(v);
                std::string s = "hex {\n";
                // 32 bytes to a line: 70 bytes give lines of 32, 32 and 6.
                for (size_t i = 0; i < data.size(); i += 32) {
                    s.append(static_cast<size_t>(level + 1) * 2, ' ');
                    for (size_t k = i; k < std::min(data.size(), i + 32); ++k) {
                        // Plain char may be signed, and a negative value would index outside kHex.
                        // 0xAF gives 'A', then 'F'.
                        const auto c = static_cast<unsigned char>(data[k]);
                        s += kHex[c >> 4];
                        s += kHex[c & 15];
                    }
                    s += "\n";
                }
                s.append(static_cast<size_t>(level) * 2, ' ');
                return s + "}";
            }
            // WriteProps expands objects itself, so only a direct FormatValue call gets here, and
            // it receives an empty string.
            case TPropKind::Object: break;
        }
        return {};
    }

    const TComponent* Root;
    // Which of the root's components are out, by their place in its list:
    // one bit each, looked up without hashing or searching.
    std::vector<bool> Written;
    std::string Out;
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
