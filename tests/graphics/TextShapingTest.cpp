// Shaped text across scripts with the fonts the set-up installs: widths,
// clusters, directions and ink where each cluster says it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/internal/FontEngine.h>

using namespace panelkit;

namespace {

constexpr uint32_t kPaper = 0xFFFFFFFFu;
constexpr int kX = 6, kY = 4;

const FontFace& Face(TFontQuality quality = fqGrey, int height = -16) {
    return ResolveFontFace("MS Sans Serif", height, 0, 96, quality);
}

Surface Render(const FontFace& face, std::string_view text, int w = 400, uint32_t ink = 0xFF000000u) {
    Surface s;
    s.Resize(w, face.LineHeight() + 2 * kY, kPaper);
    face.DrawText(s, Rect(0, 0, s.Width, s.Height), kX, kY, text, ink);
    return s;
}

bool InkInColumns(const Surface& s, int x0, int x1) {
    for (int y = 0; y < s.Height; ++y)
        for (int x = std::max(0, x0); x < std::min(s.Width, x1); ++x)
            if (s.At(x, y) != kPaper) return true;
    return false;
}

int InkLeft(const Surface& s) {
    for (int x = 0; x < s.Width; ++x)
        if (InkInColumns(s, x, x + 1)) return x;
    return -1;
}
int InkRight(const Surface& s) {
    for (int x = s.Width; x > 0; --x)
        if (InkInColumns(s, x - 1, x)) return x;
    return -1;
}

struct Case {
    const char* Name;
    std::string Text;
    size_t Clusters;
    bool RightToLeft;           // the paragraph's direction
    std::string RtlClusters;    // per cluster in text order: 'R' right to left, 'L' left to right
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"kerning", "AVATAR To", 9, false, "LLLLLLLLL"},
        {"combining marks", "e\u0301a\u0308", 2, false, "LL"},
        {"arabic", "\u0628\u064A\u062A", 3, true, "RRR"},
        {"hebrew in latin", "abc \u05E9\u05DC\u05D5\u05DD", 8, false, "LLLLRRRR"},
        {"devanagari", "\u0915\u093F\u0915\u094D\u0937", 2, false, "LL"},
        {"cjk", "\u65E5\u672C\u8A9E", 3, false, "LLL"},
        {"symbols", "\u2192\u2713", 2, false, "LL"},
        {"invalid utf-8", "a\xFF\xC3" "b", 4, false, "LLLL"},
        {"caption", "Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713", 12, false, "LLLLLLLLLLLL"},
    };
    return cases;
}

}  // namespace

TEST(TextShapingTest, ClustersCoverTheTextWithInkWhereTheySay) {
    const FontFace& face = Face();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const TextLayout layout = face.Layout(c.Text);
        ASSERT_EQ(layout.Clusters.size(), c.Clusters);
        EXPECT_EQ(layout.RightToLeft, c.RightToLeft);
        EXPECT_EQ(layout.Width, face.TextWidth(c.Text));
        EXPECT_GT(layout.Width, 0);

        const Surface s = Render(face, c.Text);
        uint32_t next = 0;
        for (size_t i = 0; i < layout.Clusters.size(); ++i) {
            const TextCluster& k = layout.Clusters[i];
            SCOPED_TRACE(i);
            // Clusters follow one another through the bytes with no gap.
            EXPECT_EQ(k.Begin, next);
            EXPECT_GT(k.End, k.Begin);
            next = k.End;
            EXPECT_EQ(k.RightToLeft, c.RtlClusters[i] == 'R');
            // Every character has a glyph somewhere, drawn inside the text's advance.
            EXPECT_FALSE(k.Missing);
            EXPECT_GE(k.Left, 0);
            EXPECT_LE(k.Right, layout.Width);
            const bool space = c.Text.compare(k.Begin, k.End - k.Begin, " ") == 0;
            if (!space) {
                EXPECT_TRUE(InkInColumns(s, kX + k.Left, kX + k.Right));
            }
        }
        EXPECT_EQ(next, c.Text.size());
        // Measured as drawn: the ink lies within the advance, give or take a pixel of overhang.
        EXPECT_GE(InkLeft(s), kX - 1);
        EXPECT_LE(InkRight(s), kX + layout.Width + 1);
    }
}

TEST(TextShapingTest, RightToLeftRunsAreReversedForDisplay) {
    const FontFace& face = Face();
    // Hebrew after Latin: the Latin reads left to right, then the Hebrew
    // word sits to its right with its first letter rightmost.
    const TextLayout mixed = face.Layout("abc \u05E9\u05DC\u05D5\u05DD");
    ASSERT_EQ(mixed.Clusters.size(), 8u);
    for (size_t i = 1; i < 4; ++i) EXPECT_GT(mixed.Clusters[i].Left, mixed.Clusters[i - 1].Left) << i;
    for (size_t i = 5; i < 8; ++i) EXPECT_LT(mixed.Clusters[i].Left, mixed.Clusters[i - 1].Left) << i;
    EXPECT_GE(mixed.Clusters[7].Left, mixed.Clusters[3].Right);
    // An Arabic paragraph with a Latin word inside: the Arabic's first letter
    // is rightmost and the Latin word keeps its own order in the middle.
    const TextLayout arabic = face.Layout("\u0628\u064A\u062A abc \u0628\u064A\u062A");
    ASSERT_EQ(arabic.Clusters.size(), 11u);
    EXPECT_TRUE(arabic.RightToLeft);
    EXPECT_EQ(arabic.Clusters[0].Right, arabic.Width);
    EXPECT_EQ(arabic.Clusters[10].Left, 0);
    EXPECT_LT(arabic.Clusters[4].Left, arabic.Clusters[5].Left);
    EXPECT_LT(arabic.Clusters[5].Left, arabic.Clusters[6].Left);
}

TEST(TextShapingTest, ShapingJoinsKernsAndFormsConjuncts) {
    const FontFace& face = Face();
    const auto sum = [&](std::initializer_list<const char*> parts) {
        int w = 0;
        for (const char* p : parts) w += face.TextWidth(p);
        return w;
    };
    // Kerning pairs come closer than their letters set apart.
    EXPECT_LT(face.TextWidth("AV"), sum({"A", "V"}));
    EXPECT_LT(face.TextWidth("To"), sum({"T", "o"}));
    // Joined Arabic letters take their narrower connected forms.
    EXPECT_LT(face.TextWidth("\u0628\u064A\u062A"), sum({"\u0628", "\u064A", "\u062A"}));
    // Ka, virama, ssa become one conjunct, narrower than the two letters.
    EXPECT_LT(face.TextWidth("\u0915\u094D\u0937"), sum({"\u0915", "\u0937"}));
    // A combining accent adds no advance to its letter.
    EXPECT_EQ(face.TextWidth("e\u0301"), face.TextWidth("e"));
}

TEST(TextShapingTest, MissingCharactersComeFromAFaceThatHasThem) {
    const FontFace& face = Face();
    const std::string primary = face.Layout("A").Clusters.at(0).Family;
    struct Fallback {
        const char* Text;
        const char* What;
    };
    for (const Fallback f : {Fallback{"\u65E5", "CJK"}, Fallback{"\u0915", "Devanagari"},
                             Fallback{"\u0628", "Arabic"}, Fallback{"\u2713", "check mark"}}) {
        const TextLayout layout = face.Layout(f.Text);
        ASSERT_EQ(layout.Clusters.size(), 1u) << f.What;
        EXPECT_FALSE(layout.Clusters[0].Missing) << f.What;
        EXPECT_NE(primary, layout.Clusters[0].Family) << f.What;
        EXPECT_TRUE(InkInColumns(Render(face, f.Text), kX, kX + layout.Width)) << f.What;
    }
    // An ideograph is about an em wide, as its own face sets it.
    EXPECT_GE(face.TextWidth("\u65E5"), 14);
}

TEST(TextShapingTest, InvalidUtf8ShowsReplacementCharacters) {
    const FontFace& face = Face();
    for (const char* bad : {"\xFF", "\xC3", "\xE6\x97", "\xED\xA0\x80", "\xC0\xAF"}) {
        const TextLayout layout = face.Layout(bad);
        ASSERT_FALSE(layout.Clusters.empty()) << bad;
        // Drawn like a real U+FFFD, once per maximal bad sequence.
        EXPECT_EQ(layout.Width, static_cast<int>(layout.Clusters.size()) * face.TextWidth("\uFFFD")) << bad;
        EXPECT_FALSE(layout.Clusters[0].Missing);
    }
    EXPECT_EQ(face.Layout("\xE6\x97").Clusters.size(), 1u);
    EXPECT_EQ(face.Layout("\xC0\xAF").Clusters.size(), 2u);
}

TEST(TextShapingTest, QualityChoosesHowGlyphsBecomePixels) {
    struct Shades {
        int Grey = 0;     // neither paper nor ink, the same in every channel
        int Colour = 0;   // channels that differ: subpixel fringes
        int Solid = 0;
    };
    const auto shades = [](const Surface& s) {
        Shades out;
        for (uint32_t px : s.Pixels) {
            if (px == kPaper) continue;
            const uint32_t r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
            if (r == 0 && g == 0 && b == 0) ++out.Solid;
            else if (r == g && g == b) ++out.Grey;
            else ++out.Colour;
        }
        return out;
    };
    const std::string text = "Panel Test Form";
    const Shades crisp = shades(Render(Face(fqCrisp), text));
    EXPECT_GT(crisp.Solid, 0);
    EXPECT_EQ(crisp.Grey + crisp.Colour, 0);
    const Shades grey = shades(Render(Face(fqGrey), text));
    EXPECT_GT(grey.Grey, 0);
    EXPECT_EQ(grey.Colour, 0);
    EXPECT_GT(shades(Render(Face(fqSubpixel), text)).Colour, 0);
    EXPECT_EQ(Face(fqCrisp).Rendering().Pixels, TextRendering::Mono);
    EXPECT_EQ(Face(fqGrey).Rendering().Pixels, TextRendering::Grey);
    // Each rendering measures the way it draws.
    for (TFontQuality q : {fqCrisp, fqGrey, fqSubpixel}) {
        const Surface s = Render(Face(q), text);
        EXPECT_LE(InkRight(s), kX + Face(q).TextWidth(text) + 1) << int(q);
    }
}

TEST(TextShapingTest, LongTextsAndManyRunsMeasureAsTheirOwnText) {
    // Runs of one repeated letter measure that letter's advance times their
    // length, whatever the cache held before: long runs of equal length but
    // different letters in turns, and more short runs than the cache keeps.
    const FontFace& face = Face();
    struct Case {
        char Letter;
        size_t Length;
    };
    const Case cases[] = {{'i', 40000}, {'W', 40000}, {'i', 40000}, {'m', 1000}, {'W', 40000}, {'l', 40001}};
    for (const Case& c : cases) {
        const std::string text(c.Length, c.Letter);
        const int one = face.TextWidth(std::string(1, c.Letter));
        EXPECT_EQ(face.TextWidth(text), one * static_cast<int>(c.Length)) << c.Letter << c.Length;
        const TextLayout& layout = face.Layout(text);
        ASSERT_EQ(layout.Clusters.size(), c.Length);
        EXPECT_EQ(layout.Clusters.back().Right, one * static_cast<int>(c.Length));
    }
    for (int round = 0; round < 2; ++round)
        for (size_t n = 1; n <= 300; ++n) {
            const std::string text = std::string(n, 'x') + std::string(1000 - n, 'i');
            ASSERT_EQ(face.TextWidth(text), static_cast<int>(n) * face.TextWidth("x") +
                                                static_cast<int>(1000 - n) * face.TextWidth("i"))
                << n;
        }
}

TEST(TextShapingTest, EmojiSequencesAreOneColourClusterEach) {
    const FontFace& face = Face();
    const TextLayout& probe = face.Layout("\U0001F600");
    if (probe.Clusters.empty() || probe.Clusters[0].Missing ||
        std::string(probe.Clusters[0].Family).find("Emoji") == std::string::npos)
        GTEST_SKIP() << "no colour emoji face installed (fonts-noto-color-emoji)";
    struct Emoji {
        const char* Name;
        std::string Text;
        size_t Clusters;
    };
    const Emoji cases[] = {
        {"family", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1},
        {"skin tone", "\U0001F44D\U0001F3FD", 1},
        {"flag", "\U0001F1E9\U0001F1EA", 1},
        {"two flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 2},
        {"in a sentence", "ok \U0001F468\u200D\U0001F469\u200D\U0001F467 ok", 7},
    };
    for (const Emoji& e : cases) {
        SCOPED_TRACE(e.Name);
        const TextLayout layout = face.Layout(e.Text);
        ASSERT_EQ(layout.Clusters.size(), e.Clusters);
        // In red, so that what is not a shade of red comes from the glyph's own colours.
        const Surface s = Render(face, e.Text, 400, 0xFFFF0000u);
        for (const TextCluster& k : layout.Clusters) {
            EXPECT_FALSE(k.Missing);
            if (std::string(k.Family).find("Emoji") == std::string::npos) continue;
            // Drawn in its own colours, scaled to the line: about an em wide.
            EXPECT_GE(k.Right - k.Left, 14);
            EXPECT_LE(k.Right - k.Left, 24);
            int coloured = 0;
            for (int y = 0; y < s.Height; ++y)
                for (int x = kX + k.Left; x < kX + k.Right; ++x) {
                    const uint32_t px = s.At(x, y);
                    const uint32_t r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
                    coloured += px != kPaper && !(r == 255 && g == b);
                }
            EXPECT_GT(coloured, 20);
        }
        EXPECT_LE(InkRight(s), kX + layout.Width + 1);
    }
}

TEST(TextShapingTest, CharactersNoFaceHasAreBoxesShowingTheirCodePoint) {
    const FontFace& face = Face();
    struct Box {
        std::string Text;
        int Columns;  // hex digits in each of its two rows
    };
    const Box boxes[] = {{"\u0378", 2}, {"\u0379", 2}, {"\U0010FFFD", 3}, {"\U0010FFFC", 3}};
    std::vector<Surface> drawn;
    int narrow = 0, wide = 0;
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.Text);
        const TextLayout layout = face.Layout(b.Text);
        ASSERT_EQ(layout.Clusters.size(), 1u);
        EXPECT_TRUE(layout.Clusters[0].Missing);
        (b.Columns == 2 ? narrow : wide) = layout.Width;
        // Measured as drawn: the frame lies inside the advance, and one of its
        // sides runs down most of the line.
        const Surface s = Render(face, b.Text);
        EXPECT_GE(InkLeft(s), kX);
        EXPECT_LE(InkRight(s), kX + layout.Width);
        int tallest = 0;
        for (int x = 0; x < s.Width; ++x) {
            int run = 0;
            for (int y = 0; y < s.Height; ++y) {
                run = s.At(x, y) != kPaper ? run + 1 : 0;
                tallest = std::max(tallest, run);
            }
        }
        EXPECT_GE(tallest, face.LineHeight() * 2 / 3);
        // Text around it is measured with it.
        EXPECT_EQ(face.TextWidth("a" + b.Text + "b"), face.TextWidth("a") + layout.Width + face.TextWidth("b"));
        drawn.push_back(s);
    }
    EXPECT_GT(wide, narrow);
    // The digits differ where the code points do.
    EXPECT_NE(drawn[0].Pixels, drawn[1].Pixels);
    EXPECT_NE(drawn[2].Pixels, drawn[3].Pixels);
}

TEST(TextShapingTest, FallbackFindsHangulAndThaiFacesWhenInstalled) {
    const FontFace& face = Face();
    struct Script {
        const char* Name;
        const char* Text;
        const char* Package;
        const char* Directory;  // where the package puts its faces
    };
    const Script scripts[] = {
        {"Hangul", "\uD55C\uAD6D\uC5B4", "fonts-alee", "/usr/share/fonts/truetype/alee"},
        {"Thai", "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", "fonts-tlwg-loma", "/usr/share/fonts/truetype/tlwg"},
    };
    int checked = 0;
    for (const Script& sc : scripts) {
        SCOPED_TRACE(sc.Name);
        if (!std::filesystem::is_directory(sc.Directory)) {
            std::printf("skipped %s: %s is not installed\n", sc.Name, sc.Package);
            continue;
        }
        ++checked;
        const TextLayout layout = face.Layout(sc.Text);
        ASSERT_FALSE(layout.Clusters.empty());
        for (const TextCluster& k : layout.Clusters) EXPECT_FALSE(k.Missing);
        EXPECT_TRUE(InkInColumns(Render(face, sc.Text), kX, kX + layout.Width));
    }
    if (checked == 0) GTEST_SKIP() << "neither fonts-alee nor fonts-tlwg-loma is installed";
}

TEST(TextShapingTest, AGivenDirectionOrdersTheTextThatWay) {
    const FontFace& face = Face();
    struct Case {
        const char* Text;
        TextDirection Dir;
        bool RightToLeft;
        bool PeriodLeftmost;  // where the final full stop goes
    };
    const Case cases[] = {
        {"Version 2.", TextDirection::Auto, false, false},
        {"Version 2.", TextDirection::LeftToRight, false, false},
        {"Version 2.", TextDirection::RightToLeft, true, true},
        {"\u05E9\u05DC\u05D5\u05DD.", TextDirection::Auto, true, true},
        {"\u05E9\u05DC\u05D5\u05DD.", TextDirection::LeftToRight, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TextLayout layout = face.Layout(c.Text, c.Dir);
        EXPECT_EQ(layout.RightToLeft, c.RightToLeft);
        EXPECT_EQ(layout.Clusters.back().Left == 0, c.PeriodLeftmost);
        EXPECT_EQ(layout.Width, face.TextWidth(c.Text));
    }
    size_t at = 0;
    EXPECT_EQ(FirstStrongDirection("12 \u05E9a", at), TextDirection::RightToLeft);
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(FirstStrongDirection("\u2067\u05E9\u2069 a", at), TextDirection::LeftToRight);
    EXPECT_EQ(FirstStrongDirection("12 ().", at), TextDirection::Auto);
    EXPECT_EQ(at, std::string_view::npos);
}
