#pragma once
// The syntax of stored descriptions: the tree of objects and values as
// written, with slots that the reader's check fills in, and the parser that
// builds it from the lexer's tokens. Internal to the library.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <panelkit/core/Published.h>
#include <panelkit/streaming/ClassRegistry.h>
#include <panelkit/streaming/internal/Lexer.h>

namespace panelkit::description {

struct Assign;
struct Compound;

// One value as written. Lists and blocks keep their parts apart, so that the
// many scalars of a description stay small.
struct Value {
    enum Kind : uint8_t { Ident, Number, String, List, Binary, Block } Type = Ident;
    bool Negative = false;
    bool Hex = false;
    int Line = 0;
    uint64_t Magnitude = 0;
    std::string Text;
    std::unique_ptr<Compound> Parts;  // List and Block only

    std::vector<Value>& Items();   // List
    std::vector<Assign>& Props();  // Block
};

struct Assign {
    std::string Name;
    int Line = 0;
    Value V;
    // Filled in by the check.
    const TPropInfo* Prop = nullptr;
    TPropValue Converted;
    const TMethodInfo* Method = nullptr;
    // An event bound to a handler the program registered by name.
    std::any Handler;
    // A file name's resolved path.
    std::string Path;
};

struct Compound {
    std::vector<Value> Items;
    std::vector<Assign> Props;
};

struct NameEntry;

struct ObjectNode {
    std::string Name;
    std::string Class;
    int Line = 0;
    std::vector<Assign> Props;
    std::vector<ObjectNode> Children;
    // Filled in by the check.
    const TRegisteredClass* Reg = nullptr;
    const TClassInfo* Info = nullptr;
    NameEntry* Entry = nullptr;  // its name's entry, for a named one
};

// A described component's name: its class for the check, and the component
// once built. Map entries stay where they are as the map grows, so a node
// reaches its entry without a second look-up.
struct NameEntry {
    const TClassInfo* Info = nullptr;
    TComponent* Built = nullptr;
};

std::string Describe(const Value& v);

class Parser {
public:
    explicit Parser(std::string_view text) : L(text) { Advance(); }

    ObjectNode ParseFile();

    // Objects read, the root included.
    size_t ObjectCount() const { return FObjects; }

private:
    void Advance() { Cur = L.Next(); }
    bool IsKeyword(const char* k) const { return Cur.Type == Tok::Ident && Cur.Text == k; }

    void Expect(Tok t, const char* what);
    std::string ExpectIdent(const char* what);
    static void CheckDepth(int depth, int line);

    // 'object' [Name ':'] Class '{' body '}'
    ObjectNode ParseObject(int depth);

    // Property assignments, property blocks and (outside blocks) objects, up
    // to the closing brace, which is left as the current token.
    void ParseBody(std::vector<Assign>& props, std::vector<ObjectNode>* children, int depth);
    Value Scalar();
    Value ParseValue();
    Lexer L;
    Token Cur;
    size_t FObjects = 0;
};

}  // namespace panelkit::description
