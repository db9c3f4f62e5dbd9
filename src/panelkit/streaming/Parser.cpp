/*
 * Builds a tree of object nodes from the lexer's tokens by recursive descent, with the current
 * token held in Cur. ParseObject reads a header and hands its body to ParseBody, which calls back
 * for nested objects and uses ParseValue for what follows an '='. Values are kept as written, with
 * their lines; no class or property is looked up here. A syntax error throws out of the whole
 * parse, so a partial tree is not returned.
 */
#include <panelkit/streaming/internal/Parser.h>

#include <panelkit/streaming/Reader.h>

namespace panelkit::description {

// Items and Props create the shared Compound on first access, so a scalar carries only an empty
// pointer and an empty list or block can be asked for its parts without a null test.
std::vector<Value>& Value::Items() {
    if (!Parts) Parts = std::make_unique<Compound>();
    return Parts->Items;
}

std::vector<Assign>& Value::Props() {
    if (!Parts) Parts = std::make_unique<Compound>();
    return Parts->Props;
}

std::string Describe(const Value& v) {
    switch (v.Type) {
        case Value::Ident: return "'" + v.Text + "'";
        case Value::Number: return "number " + std::string(v.Negative ? "-" : "") + std::to_string(v.Magnitude);
        case Value::String: return "a string";
        case Value::List: return "a list";
        case Value::Binary: return "hex data";
        case Value::Block: return "a block";
    }
    return "?";
}

ObjectNode Parser::ParseFile() {
    if (!IsKeyword("object")) Fail(Cur.Line, "expected 'object', found " + Describe(Cur));
    ObjectNode root = ParseObject(1);
    if (Cur.Type != Tok::End) Fail(Cur.Line, "expected end of input, found " + Describe(Cur));
    return root;
}

void Parser::Expect(Tok t, const char* what) {
    if (Cur.Type != t) Fail(Cur.Line, std::string("expected ") + what + ", found " + Describe(Cur));
    Advance();
}

std::string Parser::ExpectIdent(const char* what) {
    if (Cur.Type != Tok::Ident) Fail(Cur.Line, std::string("expected ") + what + ", found " + Describe(Cur));
    // The text is moved out before Advance puts the next token in Cur.
    std::string s = std::move(Cur.Text);
    Advance();
    return s;
}

// Objects and property blocks count towards the same depth. The test comes before descending,
// which bounds the recursion here and in the later walks of the tree.
void Parser::CheckDepth(int depth, int line) {
    if (depth > kMaxDescriptionDepth)
        Fail(line, "nesting deeper than " + std::to_string(kMaxDescriptionDepth) + " levels");
}

ObjectNode Parser::ParseObject(int depth) {
    ObjectNode n;
    n.Line = Cur.Line;
    CheckDepth(depth, n.Line);
    ++FObjects;
    Advance();
    std::string first = ExpectIdent("a component name or class name");
    // The first identifier can only be told apart by what follows: 'object A: B {' gives name A
    // and class B, 'object B {' leaves the name empty.
    if (Cur.Type == Tok::Colon) {
        Advance();
        n.Name = std::move(first);
        n.Class = ExpectIdent("a class name after ':'");
    } else {
        n.Class = std::move(first);
    }
    Expect(Tok::LBrace, "'{'");
    ParseBody(n.Props, &n.Children, depth);
    // Room grown by doubling is given back: many small objects add up.
    n.Props.shrink_to_fit();
    Advance();  // '}'
    return n;
}

// Stops on the closing brace without consuming it; the caller advances past it. A null children
// marks a property block, where nested objects are refused.
void Parser::ParseBody(std::vector<Assign>& props, std::vector<ObjectNode>* children, int depth) {
    for (;;) {
        if (Cur.Type == Tok::RBrace) return;
        if (Cur.Type == Tok::End) Fail(Cur.Line, "unexpected end of input, expected '}'");
        if (IsKeyword("object")) {
            if (!children) Fail(Cur.Line, "an object cannot stand inside a property block");
            children->push_back(ParseObject(depth + 1));
            continue;
        }
        if (Cur.Type != Tok::Ident)
            Fail(Cur.Line, "expected a property name, 'object' or '}', found " + Describe(Cur));
        Assign a;
        a.Line = Cur.Line;
        a.Name = std::move(Cur.Text);
        Advance();
        if (Cur.Type == Tok::Equals) {
            Advance();
            a.V = ParseValue();
        } else if (Cur.Type == Tok::LBrace) {
            CheckDepth(depth + 1, Cur.Line);
            a.V.Type = Value::Block;
            a.V.Line = Cur.Line;
            Advance();
            ParseBody(a.V.Props(), nullptr, depth + 1);
            Advance();  // '}'
        } else {
            Fail(Cur.Line, "expected '=' or '{' after '" + a.Name + "', found " + Describe(Cur));
        }
        props.push_back(std::move(a));
    }
}

Value Parser::Scalar() {
    Value v;
    v.Line = Cur.Line;
    switch (Cur.Type) {
        case Tok::Ident: v.Type = Value::Ident; break;
        case Tok::Number: v.Type = Value::Number; break;
        case Tok::String: v.Type = Value::String; break;
        default: Fail(Cur.Line, "expected a value, found " + Describe(Cur));
    }
    v.Text = std::move(Cur.Text);
    v.Magnitude = Cur.Magnitude;
    v.Negative = Cur.Negative;
    v.Hex = Cur.Hex;
    Advance();
    return v;
}

Value Parser::ParseValue() {
    if (Cur.Type == Tok::LBracket) {
        Value v;
        v.Type = Value::List;
        v.Line = Cur.Line;
        Advance();
        // A comma before the bracket is accepted, so [a, b,] has two items, but [,] fails in
        // Scalar. Lists do not nest, as Scalar refuses a '['.
        while (Cur.Type != Tok::RBracket) {
            v.Items().push_back(Scalar());
            if (Cur.Type == Tok::Comma)
                Advance();
            else if (Cur.Type != Tok::RBracket)
                Fail(Cur.Line, "expected ',' or ']' in a list, found " + Describe(Cur));
        }
        Advance();
        return v;
    }
    if (IsKeyword("hex")) {
        Value v;
        v.Line = Cur.Line;
        Advance();
        if (Cur.Type == Tok::LBrace) {
            // The lexer has read the brace; the digits follow it raw.
            v.Type = Value::Binary;
            // This has to run before the next Advance: tokenised as ordinary text, a byte such as
            // 0A would fail as a malformed number.
            v.Text = L.HexBlock();
            Advance();
            return v;
        }
        v.Text = "hex";  // a plain identifier that happens to read "hex"
        return v;
    }
    return Scalar();
}

}  // namespace panelkit::description
