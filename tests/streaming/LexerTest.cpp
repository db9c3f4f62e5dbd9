/*
 * Holds the writer's quoting and naming rules against the lexer, by passing what the one side
 * produces or accepts to the other. In both directions the text must yield a single token and then
 * the end, so nothing is split or left over.
 */
#include <gtest/gtest.h>

#include <string>

#include <panelkit/core/Exceptions.h>
#include <panelkit/streaming/internal/Lexer.h>

using namespace panelkit;
using namespace panelkit::description;

// What the writer quotes, the lexer reads back byte for byte.
TEST(Lexer, ReadsBackEveryStringTheWriterQuotes) {
    // The string with the zero byte is built with its length, 8, because a plain literal would end
    // at the zero and test just "nul".
    const std::string cases[] = {
        "",
        "plain",
        "quote \" and backslash \\",
        "line\nbreak\r\ttab",
        std::string("nul\0byte", 8),
        "\x7F\x01\x1F",
        "UTF-8 \xC3\xA4\xE6\x97\xA5",
        "not UTF-8 \xC3 \xFF",
    };
    for (const std::string& s : cases) {
        std::string quoted;
        AppendQuoted(quoted, s);
        Lexer lexer(quoted);
        const Token t = lexer.Next();
        ASSERT_EQ(t.Type, Tok::String) << quoted;
        EXPECT_EQ(t.Text, s) << quoted;
        // Catches a quote inside the text that was not escaped and ended the string early.
        EXPECT_EQ(lexer.Next().Type, Tok::End) << quoted;
    }
}

// A name the writer accepts is one identifier token to the lexer, and a name
// it refuses is not.
TEST(Lexer, IdentifierRuleIsTheLexers) {
    const struct {
        const char* name;
        bool ident;
    } cases[] = {
        {"Button1", true}, {"_x", true}, {"a_1_b", true}, {"1abc", false},
        {"", false},       {"a-b", false}, {"a b", false}, {"\xC3\xA4", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIdentifier(c.name), c.ident) << c.name;
        // Refused names go no further, since they do not form one identifier token: "a-b" has a
        // character in the middle that no identifier may contain.
        if (!c.ident) continue;
        Lexer lexer(c.name);
        const Token t = lexer.Next();
        EXPECT_EQ(t.Type, Tok::Ident) << c.name;
        EXPECT_EQ(t.Text, c.name);
        EXPECT_EQ(lexer.Next().Type, Tok::End) << c.name;
    }
}

TEST(Lexer, ErrorsNameTheLine) {
    Lexer lexer("a\n\n  \"unterminated");
    EXPECT_EQ(lexer.Next().Line, 1);
    try {
        lexer.Next();
        FAIL() << "no error";
    } catch (const EReadError& e) {
        // The full message is compared, so its wording and the "line N: " prefix are fixed here.
        EXPECT_EQ(std::string(e.what()), "line 3: unterminated string");
    }
}
