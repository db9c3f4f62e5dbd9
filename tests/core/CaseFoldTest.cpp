#include <gtest/gtest.h>

#include <panelkit/core/CaseFold.h>

using namespace panelkit;

TEST(CaseFold, SameTextFoldsAsciiLettersOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } const cases[] = {
        {"TForm1", "tform1", true},
        {"SlideTo", "SLIDETO", true},
        {"", "", true},
        {"Panel1", "Panel", false},
        {"a_1", "A_1", true},
        {"[", "{", false},  // 0x5B and 0x7B differ by the case bit but are not letters
        {"@", "`", false},
        {"\xC3\x84", "\xC3\xA4", false},  // non-ASCII bytes stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(CaseFold, LowerCaseKeepsEverythingButAsciiCapitals) {
    EXPECT_EQ(LowerCase("Info_Panel[\xC3\x84]"), "info_panel[\xC3\x84]");
}
