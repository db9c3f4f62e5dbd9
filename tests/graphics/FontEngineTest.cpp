#include <gtest/gtest.h>

#include <string>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/internal/FontEngine.h>

using namespace panelkit;

namespace {

constexpr uint32_t kPaper = 0xFFFFFFFFu;

const FontFace& Face(const std::string& name, int height = -11, TFontStyles style = 0) {
    return ResolveFontFace(name, height, style, 96);
}

// Bounding box of the pixels that differ from the paper.
TRect InkBox(const Surface& s) {
    TRect box{s.Width, s.Height, 0, 0};
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
            if (s.At(x, y) != kPaper) box = TRect{std::min(box.Left, x), std::min(box.Top, y),
                                                   std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    return box.IsEmpty() ? TRect{} : box;
}

Surface Render(const FontFace& face, std::string_view text, int w = 120, int h = 30) {
    Surface s;
    s.Resize(w, h, kPaper);
    face.DrawText(s, Rect(0, 0, w, h), 2, 2, text, 0xFF000000u);
    return s;
}

// True when row y holds ink at every x in [x0, x1).
bool InkRow(const Surface& s, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        if (s.At(x, y) == kPaper) return false;
    return true;
}

}  // namespace

TEST(FontEngineTest, DemoFontHasTextHeight13) {
    TCanvas canvas;  // no surface needed to measure
    EXPECT_EQ(canvas.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(canvas.Font()->Height(), -11);
    EXPECT_EQ(canvas.TextHeight("W"), 13);
    const FontFace& face = canvas.Font()->Face();
    EXPECT_EQ(face.Ascent() + face.Descent(), 13);
    EXPECT_GT(face.Descent(), 0);
}

TEST(FontEngineTest, HeightZeroIsTheDefaultCharacterHeight) {
    EXPECT_EQ(&Face("MS Sans Serif", 0), &Face("MS Sans Serif", -11));
}

TEST(FontEngineTest, FacesAreCachedPerRequest) {
    EXPECT_EQ(&Face("Arial", -11, fsBold), &Face("Arial", -11, fsBold));
    EXPECT_NE(&Face("Arial", -11, fsBold), &Face("Arial", -11, 0));
    // Underline changes the drawing, not the metrics.
    const FontFace& plain = Face("Arial", -11, 0);
    const FontFace& underlined = Face("Arial", -11, fsUnderline);
    EXPECT_NE(&plain, &underlined);
    EXPECT_EQ(plain.TextWidth("Hide"), underlined.TextWidth("Hide"));
    EXPECT_EQ(plain.LineHeight(), underlined.LineHeight());
}

TEST(FontEngineTest, CharacterHeightGrowsWithTheRequest) {
    int previous = 0;
    for (int h : {-8, -11, -16, -24, -40}) {
        const int lh = Face("MS Sans Serif", h).LineHeight();
        // The cell holds at least the em and grows with it.
        EXPECT_GE(lh, -h) << h;
        EXPECT_GT(lh, previous) << h;
        previous = lh;
    }
}

TEST(FontEngineTest, PositiveHeightIsTheCellHeight) {
    for (int h : {13, 16, 20, 31, 48}) {
        const int lh = Face("MS Sans Serif", h).LineHeight();
        // The largest em whose cell fits; one em more adds at most one pixel
        // to each of ascent and descent, so the cell misses by at most one.
        EXPECT_LE(lh, h) << h;
        EXPECT_GE(lh, h - 1) << h;
    }
    EXPECT_EQ(Face("MS Sans Serif", 13).LineHeight(), 13);
}

TEST(FontEngineTest, SubstituteTableMapsDesktopUiNames) {
    for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial", "Segoe UI", "Helvetica",
                             "ms sans serif", "TAHOMA"}) {
        const std::string d = Face(name).Describe();
        EXPECT_NE(d.find("Liberation Sans"), std::string::npos) << name << ": " << d;
    }
}

TEST(FontEngineTest, UnknownFamilyStillResolves) {
    for (const char* name : {"No Such Family 4711", ""}) {
        const FontFace& face = Face(name);
        EXPECT_FALSE(face.Describe().empty()) << name;
        EXPECT_GE(face.LineHeight(), 11) << name;
        EXPECT_GT(face.TextWidth("Hide"), 0) << name;
        EXPECT_FALSE(InkBox(Render(face, "Hide")).IsEmpty()) << name;
    }
}

TEST(FontEngineTest, BoldIsWiderThanRegular) {
    const std::string text = "Panel Test Form";
    EXPECT_GT(Face("MS Sans Serif", -11, fsBold).TextWidth(text), Face("MS Sans Serif", -11, 0).TextWidth(text));
    const std::string bold = Face("MS Sans Serif", -11, fsBold).Describe();
    EXPECT_NE(bold, Face("MS Sans Serif", -11, 0).Describe());
}

TEST(FontEngineTest, TextWidthAddsUp) {
    const FontFace& face = Face("MS Sans Serif");
    EXPECT_EQ(face.TextWidth(""), 0);
    EXPECT_EQ(face.TextWidth("Hide & Show"), face.TextWidth("Hide") + face.TextWidth(" & ") + face.TextWidth("Show"));
    // Letters without kerning pairs add up; a pair such as "To" kerns closer.
    int sum = 0;
    for (char c : std::string("Hide panel")) sum += face.TextWidth(std::string(1, c));
    EXPECT_EQ(face.TextWidth("Hide panel"), sum);
    EXPECT_LE(face.TextWidth("Tool"), face.TextWidth("T") + face.TextWidth("ool"));
    EXPECT_GT(face.TextWidth("W"), face.TextWidth("i"));
}

TEST(FontEngineTest, DrawnTextStaysInItsAdvanceAndCell) {
    const FontFace& face = Face("MS Sans Serif");
    const TRect ink = InkBox(Render(face, "Hide"));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.Left, 2);
    EXPECT_LE(ink.Right, 2 + face.TextWidth("Hide"));
    EXPECT_GE(ink.Top, 2);
    EXPECT_LE(ink.Bottom, 2 + face.Ascent());  // no descender in "Hide"
}

TEST(FontEngineTest, TextIsUtf8) {
    const FontFace& face = Face("MS Sans Serif");
    // A left double quote, high in the cell, and an ellipsis on the baseline:
    // read byte by byte both would be runs of the same replacement glyph.
    const TRect quote = InkBox(Render(face, "\u201C"));
    const TRect dots = InkBox(Render(face, "\u2026"));
    ASSERT_FALSE(quote.IsEmpty());
    ASSERT_FALSE(dots.IsEmpty());
    const int baseline = 2 + face.Ascent();
    EXPECT_LE(quote.Bottom, 2 + face.Ascent() / 2);
    EXPECT_GE(dots.Top, baseline - face.Ascent() / 2);
    EXPECT_LE(dots.Bottom, baseline);
    // Two bytes, one letter: e acute is as wide as e, and has its accent above.
    EXPECT_EQ(face.TextWidth("\u00E9"), face.TextWidth("e"));
    EXPECT_LT(InkBox(Render(face, "\u00E9")).Top, InkBox(Render(face, "e")).Top);
}

TEST(FontEngineTest, UnderlineAndStrikeOutAreLinesAcrossTheText) {
    const std::string text = "Hide";
    struct Case {
        TFontStyles Style;
        bool BelowBaseline;
    };
    for (const Case c : {Case{fsUnderline, true}, Case{fsStrikeOut, false}}) {
        const FontFace& face = Face("MS Sans Serif", -11, c.Style);
        const Surface s = Render(face, text);
        const int w = face.TextWidth(text);
        const int baseline = 2 + face.Ascent();
        int lineRows = 0;
        for (int y = 2; y < 2 + face.LineHeight(); ++y) {
            if (!InkRow(s, y, 2, 2 + w)) continue;
            ++lineRows;
            EXPECT_EQ(y >= baseline, c.BelowBaseline) << int(c.Style) << " row " << y;
            EXPECT_EQ(s.At(1, y), kPaper);
            EXPECT_EQ(s.At(2 + w, y), kPaper);
        }
        EXPECT_GE(lineRows, 1) << int(c.Style);
    }
    // Without the styles no row is inked across the whole word.
    const Surface plain = Render(Face("MS Sans Serif"), text);
    for (int y = 0; y < plain.Height; ++y) EXPECT_FALSE(InkRow(plain, y, 2, 2 + Face("MS Sans Serif").TextWidth(text)));
}

TEST(FontEngineTest, DrawingStaysInsideTheClip) {
    const FontFace& face = Face("MS Sans Serif", -11, fsUnderline);
    Surface s;
    s.Resize(60, 30, kPaper);
    const TRect clip = Rect(10, 5, 30, 12);
    face.DrawText(s, clip, 2, 2, "Hide Show", 0xFF000000u);
    face.DrawUnderline(s, clip, 0, 60, 2, 0xFF000000u);
    const TRect ink = InkBox(s);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_EQ(UnionRect(ink, clip), clip);
    // A clip reaching past the surface is cut to it.
    Surface small;
    small.Resize(8, 8, kPaper);
    face.DrawText(small, Rect(-50, -50, 500, 500), -3, -4, "WWW", 0xFF000000u);
    EXPECT_FALSE(InkBox(small).IsEmpty());
}

TEST(FontEngineTest, AColourBitmapFontIsNoMainFace) {
    // Its strikes hold emoji only: asked for by name, the text comes from
    // an outline face that has letters, and the emoji from it as a fallback.
    const FontFace& face = Face("Noto Color Emoji");
    EXPECT_EQ(face.Describe().find("Color Emoji"), std::string::npos) << face.Describe();
    EXPECT_FALSE(InkBox(Render(face, "Hide")).IsEmpty());
    for (const TextCluster& k : face.Layout("Hide").Clusters) EXPECT_FALSE(k.Missing);
}
