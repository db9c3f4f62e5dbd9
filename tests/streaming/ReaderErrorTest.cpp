/*
 * Feeds faulty descriptions to the reader and checks two promises: the error names the line and
 * the cause, and the root is left exactly as it was. The table of bad inputs drives one
 * parameterized test, with each entry reported under a name made from its What text. Bodies are
 * wrapped in a root that also sets a valid Caption, so a reader that applied values while still
 * parsing would be caught. Two further tests fix the nesting limit from both sides, just beyond it
 * and exactly at it.
 */
#include <cctype>
#include <memory>

#include "StreamingSupport.h"
#include "support/Fixture.h"

using namespace panelkit;

namespace {

struct BadInput {
    // Also the source of the test's name, so it must stay unique even after its punctuation has
    // been replaced.
    const char* What;
    std::string Text;  // a whole description, or the body of the root when Body is set
    bool Body;
    const char* Message;  // expected within the error message
};

// The body must end with a line break of its own, as the closing brace is appended directly. The
// Caption is valid and comes before the fault, which makes it the value that would leak into the
// root if reading were not all or nothing.
std::string Wrap(const std::string& body) {
    return "object Form1 : TTestForm {\n  Caption = \"changed\"\n" + body + "}\n";
}

// Line 1 and 2 of a wrapped case are the header and a Caption, so the body
// starts on line 3.
const BadInput kBadInputs[] = {
    {"unknown class", "  object X : TFoo {\n  }\n", true, "line 3: unknown class 'TFoo'"},
    {"unknown property", "  object P : TPanel {\n    Colour = clRed\n  }\n", true,
     "line 4: unknown property 'Colour' of TPanel"},
    {"unknown handler", "  object P : TPanel {\n    OnClick = Nope\n  }\n", true,
     "line 4: unknown handler 'Nope' for OnClick: TTestForm has no published method of that name"},
    {"handler of another shape", "  object P : TPanel {\n    OnMouseMove = FormShow\n  }\n", true,
     "line 4: handler 'FormShow' does not fit OnMouseMove"},
    {"string for an integer", "  Left = \"abc\"\n", true, "line 3: Left needs an integer, found a string"},
    {"integer below range", "  object P : TPanel {\n    BorderWidth = -1\n  }\n", true,
     "line 4: -1 is out of range for BorderWidth (0..2147483647)"},
    {"integer beyond its type", "  PixelsPerInch = 2147483648\n", true,
     "line 3: 2147483648 is out of range for PixelsPerInch (24..1200)"},
    {"position beyond any screen", "  object P : TPanel {\n    Left = -1000001\n  }\n", true,
     "line 4: -1000001 is out of range for Left (-1000000..1000000)"},
    {"negative size", "  Width = -1\n", true, "line 3: -1 is out of range for Width (0..1000000)"},
    {"number beyond 64 bits", "  Left = 99999999999999999999999\n", true, "line 3: number too large"},
    {"cursor out of range", "  Cursor = 40000\n", true, "line 3: 40000 is out of range for Cursor"},
    {"unknown enumeration value", "  object P : TPanel {\n    BevelOuter = bvFancy\n  }\n", true,
     "line 4: BevelOuter needs a TBevelCut value (bvNone, bvLowered, bvRaised, bvSpace), found 'bvFancy'"},
    {"number for an enumeration", "  object P : TPanel {\n    Align = 3\n  }\n", true,
     "line 4: Align needs a TAlign value"},
    {"unknown set member", "  object P : TPanel {\n    Anchors = [akLeft,\n      akUp]\n  }\n", true,
     "line 5: 'akUp' is not a member of TAnchors"},
    {"identifier for a set", "  object P : TPanel {\n    Anchors = akLeft\n  }\n", true,
     "line 4: Anchors needs a set [akLeft, akTop, akRight, akBottom], found 'akLeft'"},
    {"not a boolean", "  Enabled = Yes\n", true, "line 3: Enabled needs True or False, found 'Yes'"},
    {"unknown colour", "  Color = clPink\n", true, "line 3: unknown value 'clPink' for Color"},
    {"unknown charset", "  Font {\n    Charset = KLINGON_CHARSET\n  }\n", true,
     "line 4: unknown value 'KLINGON_CHARSET' for Charset"},
    {"value for a nested object", "  Font = 5\n", true, "line 3: Font is an object; write Font { ... }"},
    {"block for a plain value", "  Left {\n  }\n", true, "line 3: Left is not an object; write Left = value"},
    {"object inside a property block", "  Font {\n    object P : TPanel {\n    }\n  }\n", true,
     "line 4: an object cannot stand inside a property block"},
    {"read-only property", "  object P : TLoadProbe {\n    Reads = 1\n  }\n", true,
     "line 4: property 'Reads' of TLoadProbe is read-only"},
    {"property set twice", "  Left = 1\n  Left = 2\n", true, "line 4: property 'Left' is set twice"},
    {"missing '='", "  Left 5\n", true, "line 3: expected '=' or '{' after 'Left', found number 5"},
    {"stray character", "  Left = 5;\n", true, "line 3: unexpected ';'"},
    {"unterminated string", "  Hint = \"abc\n", true, "line 3: unterminated string"},
    {"unknown escape", "  Hint = \"a\\qb\"\n", true, "line 3: unknown escape \\q in a string"},
    {"invalid UTF-8 in a string", "  Hint = \"ok \xC3\xA9 then \xFF\"\n", true,
     "line 3: invalid UTF-8 in a string (byte 0xFF); write such bytes as \\xHH"},
    {"cut-off UTF-8 in a string", "  object P : TPanel {\n    Caption = \"\xE6\x97\"\n  }\n", true,
     "line 4: invalid UTF-8 in a string (byte 0xE6)"},
    {"short \\x escape", "  Hint = \"a\\x4\"\n", true, "line 3: \\x in a string needs two hex digits"},
    {"list without comma", "  object P : TPanel {\n    Anchors = [akLeft akTop]\n  }\n", true,
     "line 4: expected ',' or ']' in a list, found 'akTop'"},
    {"bad hex digit", "  object L : TImageList {\n    Images = hex {\n      0G\n    }\n  }\n", true,
     "line 5: unexpected 'G' in hex data"},
    {"odd hex digits", "  object L : TImageList {\n    Images = hex { 012 }\n  }\n", true,
     "line 4: hex data has an odd number of digits"},
    {"string for binary data", "  object L : TImageList {\n    Images = \"00\"\n  }\n", true,
     "line 4: Images needs hex data: hex { ... }, found a string"},
    {"malformed image data", "  object L : TImageList {\n    Images = hex { 00 }\n  }\n", true,
     "line 4: bad value for Images: image data does not start with an image list header"},
    {"duplicate component name", "  object Panel1 : TPanel {\n  }\n  object panel1 : TPanel {\n  }\n", true,
     "line 5: duplicate component name 'panel1'"},
    {"field of another class", "  object Panel1 : TTimer {\n  }\n", true,
     "line 3: field Panel1 of TTestForm holds a TPanel, not a TTimer"},
    {"control inside a non-visual component", "  object L : TImageList {\n    object P : TPanel {\n    }\n  }\n",
     true, "line 4: TPanel needs a windowed control around it; TImageList is not one"},
    {"reference to no component", "  object P : TLoadProbe {\n    List = Nobody\n  }\n", true,
     "line 4: no component named 'Nobody' for List"},
    {"reference to a component of another class",
     "  object P : TLoadProbe {\n    List = Panel1\n  }\n  object Panel1 : TPanel {\n  }\n", true,
     "line 4: List needs a TImageList, 'Panel1' is a TPanel"},
    {"root of another class", "object Form1 : TForm {\n}\n", false,
     "line 1: the description is of class TForm, the root is a TTestForm"},
    {"empty input", "", false, "line 1: expected 'object', found end of input"},
    {"truncated input", "object Form1 : TTestForm {\n  Caption = \"changed\"\n  object P : TPanel {\n", false,
     "line 4: unexpected end of input, expected '}'"},
    {"truncated hex data", "object Form1 : TTestForm {\n  object L : TImageList {\n    Images = hex { 00", false,
     "line 3: unexpected end of input in hex data, expected '}'"},
    {"text after the root", "object Form1 : TTestForm {\n}\nobject Form2 : TTestForm {\n}\n", false,
     "line 3: expected end of input, found 'object'"},
    {"missing class", "object Form1 : {\n}\n", false, "line 1: expected a class name after ':', found '{'"},
};

// Combines the headless set-up with the table entry that GetParam returns.
class StreamingErrors : public HeadlessTest, public ::testing::WithParamInterface<BadInput> {
protected:
    // The classes the entries mention must be known before reading; otherwise an entry about a
    // property would fail earlier with "unknown class".
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterStreamingTestClasses();
    }
};

// Runs once per table entry. The message is checked in the handler and the state of the root after
// it, so both are tested for every kind of fault.
TEST_P(StreamingErrors, NameTheLineAndLeaveTheRootAsItWas) {
    const BadInput& c = GetParam();
    auto* root = new TTestForm(App.get());
    // The descriptions call the root Form1, so a different name beforehand shows whether the
    // reader has renamed it.
    root->SetName("Before");
    // Taken before reading and compared afterwards, which does not depend on how many probes other
    // code may have left alive.
    const int live = TLoadProbe::Live();
    try {
        // Entries with Body unset are faulty in the header or at the end of the text, so they have
        // to be passed as they are.
        ReadComponent(c.Body ? Wrap(c.Text) : c.Text, root);
        ADD_FAILURE() << "no error for " << c.What;
    } catch (const EReadError& e) {
        // Searches for a part of the message, because some entries give just its beginning, such
        // as "Align needs a TAlign value" without the list of values.
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
            << c.What << "\n  message: " << e.what() << "\n  expected: " << c.Message;
    }
    // Everything is checked before anything is built.
    EXPECT_EQ(root->Name(), "Before");
    // Would read "changed" if the valid line before the fault had been applied.
    EXPECT_EQ(root->Caption(), "");
    EXPECT_EQ(root->ComponentCount(), 0);
    EXPECT_EQ(root->ControlCount(), 0);
    // The reader ties a component named Panel1 to this field, so a half-finished read could leave
    // it pointing at an object.
    EXPECT_EQ(root->Panel1, nullptr);
    // An unchanged count means that no probe was left behind, even for entries that declare a
    // probe before the fault.
    EXPECT_EQ(TLoadProbe::Live(), live);
    // A root still marked as loading would go on behaving as if its properties were being read.
    EXPECT_FALSE(root->ComponentState() & csLoading);
}

INSTANTIATE_TEST_SUITE_P(StreamingBadInput, StreamingErrors, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             // Test names may hold just letters, digits and underscores, so
                             // everything else becomes an underscore: "missing '='" turns into
                             // "missing____".
                             std::string n;
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can have.
                             for (const char* p = info.param.What; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

class StreamingLimits : public HeadlessTest {};

TEST_F(StreamingLimits, DeepNestingIsRefusedWithoutRecursingFurther) {
    std::string deep = "object Form1 : TTestForm {\n";
    for (int i = 0; i < 10000; ++i) deep += "object P" + std::to_string(i) + " : TPanel {\n";
    auto* root = new TTestForm(App.get());
    try {
        ReadComponent(deep, root);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        // The exact line shows that reading stopped at the first level too many and not at the
        // missing closing braces at the end.
        EXPECT_EQ(std::string(e.what()), "line 65: nesting deeper than 64 levels");
    }
    // The 63 panels that were within the limit must not have been built either.
    EXPECT_EQ(root->ComponentCount(), 0);

    // Property blocks count as well.
    std::string blocks = "object Form1 : TTestForm {\n";
    // Nested without objects, to show that the limit does not depend on the object keyword. The
    // same root is used again, since the failed read has left it unchanged.
    for (int i = 0; i < 10000; ++i) blocks += "Font {\n";
    EXPECT_THROW(ReadComponent(blocks, root), EReadError);
}

TEST_F(StreamingLimits, NestingUpToTheLimitIsRead) {
    std::string text = "object Form1 : TTestForm {\n";
    // Counting starts at 1 because the root takes the first level: P1 to P63 are 63 panels, which
    // together with the root make 64 levels.
    for (int i = 1; i < kMaxDescriptionDepth; ++i) text += "object P" + std::to_string(i) + " : TPanel {\n";
    // One brace more than there are panels, the last one closing the root.
    for (int i = 0; i < kMaxDescriptionDepth; ++i) text += "}\n";
    auto* root = new TTestForm(App.get());
    ReadComponent(text, root);
    // Every panel is owned by the root, however deep it is nested, so all 63 are counted here.
    EXPECT_EQ(root->ComponentCount(), kMaxDescriptionDepth - 1);
    // The innermost panel must sit in the one just outside it, so the depth is real and the panels
    // were not attached to the root side by side.
    EXPECT_EQ(static_cast<TControl*>(root->FindComponent("P63"))->Parent(), root->FindComponent("P62"));
}

}  // namespace
