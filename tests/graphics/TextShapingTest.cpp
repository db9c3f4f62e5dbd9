// Shaped text across scripts with the fonts the set-up installs: widths,
// clusters, directions and ink where each cluster says it is.
#include <gtest/gtest.h>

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

Surface Render(const FontFace& face, std::string_view text, int w = 400) {
    Surface s;
    s.Resize(w, face.LineHeight() + 2 * kY, kPaper);
    face.DrawText(s, Rect(0, 0, s.Width, s.Height), kX, kY, text, 0xFF000000u);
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
