#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <panelkit/graphics/Canvas.h>
#include <panelkit/graphics/internal/FontEngine.h>

using namespace panelkit;

namespace {

constexpr TColor kPaper = clWhite;

// A canvas on a white surface whose origin sits at (Ox, Oy), so that canvas
// and surface coordinates differ; the font is the demo's, in black.
class DrawTextTest : public ::testing::Test {
protected:
    static constexpr int Ox = 7, Oy = 3;

    void SetUp() override { Reset(Rect(0, 0, 220, 90)); }

    void Reset(const TRect& surfaceClip) {
        S.Resize(220, 90, ColorToPixel(kPaper));
        C.Attach(&S, Point(Ox, Oy), surfaceClip);
        C.Font()->SetColor(clBlack);
        C.Brush()->SetStyle(bsClear);
    }

    int Draw(const std::string& text, TRect r, unsigned format) {
        return DrawTextA(C.Handle(), text.c_str(), -1, &r, format);
    }

    TRect Calc(const std::string& text, TRect r, unsigned format) {
        DrawTextA(C.Handle(), text.c_str(), -1, &r, format | DT_CALCRECT);
        return r;
    }

    int W(const std::string& text) { return C.TextWidth(text); }
    int LH() { return C.TextHeight("W"); }
    // Pixels above the baseline of a line of this text, the faces it needs counted.
    int Ascent(const std::string& text) {
        const FontFace& face = C.Font()->Face();
        return std::max(face.Ascent(), face.Layout(text).Ascent);
    }

    TColor At(int x, int y) const { return PixelToColor(S.At(x + Ox, y + Oy)); }

    // Bounding box, in canvas coordinates, of the pixels that are not paper.
    TRect Ink() const {
        TRect box{S.Width, S.Height, -Ox - 1, -Oy - 1};
        bool any = false;
        for (int y = 0; y < S.Height; ++y)
            for (int x = 0; x < S.Width; ++x)
                if (S.At(x, y) != ColorToPixel(kPaper)) {
                    any = true;
                    box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                                std::max(box.Bottom, y + 1)};
                }
        if (!any) return TRect{};
        OffsetRect(box, -Ox, -Oy);
        return box;
    }

    // True when no pixel outside r (canvas coordinates) has changed.
    bool UntouchedOutside(const TRect& r) const {
        for (int y = -Oy; y < S.Height - Oy; ++y)
            for (int x = -Ox; x < S.Width - Ox; ++x)
                if (!r.Contains(Point(x, y)) && At(x, y) != kPaper) return false;
        return true;
    }

    Surface S;
    TCanvas C;
};

}  // namespace

TEST_F(DrawTextTest, HorizontalAlignmentPlacesTheLine) {
    const std::string text = "Hide";
    const TRect r = Rect(10, 5, 190, 25);
    struct Case {
        unsigned Format;
        int Start;  // where the line's advance box begins
    };
    const int w = W(text);
    const Case cases[] = {{DT_LEFT, 10}, {DT_CENTER, (10 + 190 - w) / 2}, {DT_RIGHT, 190 - w}};
    int bearing = -1;
    for (const Case& c : cases) {
        Reset(Rect(0, 0, 220, 90));
        EXPECT_EQ(Draw(text, r, c.Format), LH());
        const TRect ink = Ink();
        ASSERT_FALSE(ink.IsEmpty()) << c.Format;
        EXPECT_GE(ink.Left, c.Start) << c.Format;
        EXPECT_LE(ink.Right, c.Start + w) << c.Format;
        EXPECT_GE(ink.Top, r.Top);
        EXPECT_LE(ink.Bottom, r.Top + LH());
        // The same word is drawn the same way wherever it goes.
        if (bearing < 0) bearing = ink.Left - c.Start;
        EXPECT_EQ(ink.Left - c.Start, bearing) << c.Format;
    }
}

TEST_F(DrawTextTest, SingleLineIsPlacedVertically) {
    const TRect r = Rect(10, 5, 190, 45);
    Draw("Show", r, DT_SINGLELINE);
    const int top = Ink().Top;
    struct Case {
        unsigned Format;
        int Shift;
    };
    for (const Case c : {Case{DT_SINGLELINE | DT_VCENTER, (40 - LH()) / 2}, Case{DT_SINGLELINE | DT_BOTTOM, 40 - LH()},
                         Case{DT_VCENTER, 0}, Case{DT_BOTTOM, 0}}) {
        Reset(Rect(0, 0, 220, 90));
        Draw("Show", r, c.Format);
        EXPECT_EQ(Ink().Top - top, c.Shift) << c.Format;
    }
}

TEST_F(DrawTextTest, WordBreakFitsLinesIntoTheWidth) {
    const std::string text = "one two three";
    struct Case {
        int Width;
        int Lines;
        int Widest;
    };
    const Case cases[] = {
        {W(text), 1, W(text)},
        {W("one two"), 2, std::max(W("one two"), W("three"))},
        {W("one two") - 1, 3, std::max({W("one"), W("two"), W("three")})},
        // Words wider than the rect break between letters, one to a line.
        {1, 11, std::max({W("o"), W("n"), W("e"), W("t"), W("w"), W("h"), W("r")})},
    };
    for (const Case& c : cases) {
        const TRect got = Calc(text, Rect(4, 6, 4 + c.Width, 8), DT_WORDBREAK);
        EXPECT_EQ(got, Rect(4, 6, 4 + c.Widest, 6 + c.Lines * LH())) << c.Width;
    }
    // Without word break the same rect keeps one line.
    EXPECT_EQ(Calc(text, Rect(4, 6, 5, 8), 0), Rect(4, 6, 4 + W(text), 6 + LH()));
    // Spaces at a soft break are dropped, not carried to either line.
    EXPECT_EQ(Calc("one     two", Rect(0, 0, W("one"), 0), DT_WORDBREAK),
              Rect(0, 0, std::max(W("one"), W("two")), 2 * LH()));
}

TEST_F(DrawTextTest, WordBreakDrawsTheLinesItMeasured) {
    const std::string text = "Roll the panel up to its caption bar";
    const TRect r = Rect(10, 5, 10 + W("Roll the panel"), 85);
    const TRect calc = Calc(text, r, DT_WORDBREAK);
    ASSERT_GT(calc.Height(), LH());
    EXPECT_EQ(Draw(text, r, DT_WORDBREAK), calc.Height());
    const TRect ink = Ink();
    EXPECT_GT(ink.Bottom, r.Top + calc.Height() - LH());
    EXPECT_LE(ink.Bottom, r.Top + calc.Height());
    EXPECT_LE(ink.Right, calc.Right);
    Reset(Rect(0, 0, 220, 90));
    EXPECT_EQ(Draw(text, r, 0), LH());
}

TEST_F(DrawTextTest, HardBreaksStartNewLines) {
    struct Case {
        const char* Text;
        unsigned Format;
        int Lines;
    };
    const Case cases[] = {
        {"a\nbb\r\nc", 0, 3}, {"a\nbb\r\nc", DT_WORDBREAK, 3}, {"a\rbb", 0, 2},
        {"a\n", 0, 1},        {"a\r\n\r\nb", 0, 3},               {"a\nbb\r\nc", DT_SINGLELINE, 1},
    };
    for (const Case& c : cases) {
        const TRect got = Calc(c.Text, Rect(0, 0, 200, 0), c.Format);
        EXPECT_EQ(got.Bottom, c.Lines * LH()) << c.Text;
        EXPECT_EQ(Draw(c.Text, Rect(0, 0, 200, 80), c.Format), c.Lines * LH()) << c.Text;
    }
    EXPECT_EQ(Calc("a\nbb\r\nc", Rect(0, 0, 200, 0), 0).Right, W("bb"));
}

TEST_F(DrawTextTest, PrefixMarksAreNotDrawn) {
    struct Case {
        const char* Text;
        unsigned Format;
        const char* Shown;
    };
    const Case cases[] = {
        {"&Hide", 0, "Hide"},         {"&Hide", DT_NOPREFIX, "&Hide"}, {"Hide && Show", 0, "Hide & Show"},
        {"Hide&", 0, "Hide"},         {"&&&x", 0, "&x"},               {"a&&&&b", 0, "a&&b"},
        {"Hide && Show", DT_NOPREFIX, "Hide && Show"},
        // The letters join across the mark, and the words keep their order.
        {"\u0645\u0644&\u0641 \u062C\u062F\u064A\u062F", 0, "\u0645\u0644\u0641 \u062C\u062F\u064A\u062F"},
        {"&\u0645\u0644\u0641", 0, "\u0645\u0644\u0641"},
        // A conjunct stays one even with the mark inside it.
        {"\u0915&\u094D\u0937\u092E\u093E", 0, "\u0915\u094D\u0937\u092E\u093E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calc(c.Text, Rect(0, 0, 200, 0), c.Format).Right, W(c.Shown)) << c.Text;
        // Apart from the underline, the pixels are those of the shown text.
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Text, Rect(0, 0, 200, 80), c.Format);
        const Surface marked = S;
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Shown, Rect(0, 0, 200, 80), DT_NOPREFIX);
        for (int y = 0; y < C.Font()->Face().Ascent(); ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(marked.At(x + Ox, y + Oy), S.At(x + Ox, y + Oy)) << c.Text << " at " << x << "," << y;
    }
}

TEST_F(DrawTextTest, AcceleratorIsUnderlined) {
    const int baseline = C.Font()->Face().Ascent();
    // Rows under the baseline inked across exactly [x0, x1).
    const auto underline = [&](int x0, int x1) {
        int rows = 0;
        for (int y = baseline; y < LH(); ++y) {
            bool exact = true;
            for (int x = 0; x < 200; ++x) exact &= (At(x, y) != kPaper) == (x >= x0 && x < x1);
            rows += exact;
        }
        return rows;
    };
    Draw("ab&cd", Rect(0, 0, 200, 40), 0);
    EXPECT_GE(underline(W("ab"), W("abc")), 1);
    // "&&" is a plain ampersand: nothing under the line.
    Reset(Rect(0, 0, 220, 90));
    Draw("ab&&cd", Rect(0, 0, 200, 40), 0);
    EXPECT_TRUE(Ink().Bottom <= baseline);
    // The underline follows the line's alignment.
    Reset(Rect(0, 0, 220, 90));
    Draw("ab&cd", Rect(0, 0, 200, 40), DT_RIGHT);
    EXPECT_GE(underline(200 - W("abcd") + W("ab"), 200 - W("abcd") + W("abc")), 1);
}

TEST_F(DrawTextTest, ClipsToTheRectUnlessNoClip) {
    const std::string text = "Tool panel caption bar";
    const TRect r = Rect(20, 10, 60, 30);
    ASSERT_GT(W(text), r.Width());
    Draw(text, r, DT_CENTER);
    EXPECT_FALSE(Ink().IsEmpty());
    EXPECT_TRUE(UntouchedOutside(r));

    Reset(Rect(0, 0, 220, 90));
    Draw(text, r, DT_CENTER | DT_NOCLIP);
    EXPECT_FALSE(UntouchedOutside(r));

    // The canvas clip still holds with DT_NOCLIP; it is in surface coordinates.
    Reset(Rect(0, 0, 40 + Ox, 90));
    Draw(text, r, DT_NOCLIP);
    EXPECT_TRUE(UntouchedOutside(Rect(-Ox, -Oy, 40, 90)));
    EXPECT_FALSE(Ink().IsEmpty());

    // The opaque background is clipped the same way.
    Reset(Rect(0, 0, 220, 90));
    C.Brush()->SetColor(clRed);
    Draw(text, r, 0);
    EXPECT_TRUE(UntouchedOutside(r));
    EXPECT_EQ(At(r.Left, r.Top), clRed);
}

TEST_F(DrawTextTest, BackgroundIsTransparentOrOpaqueByBrush) {
    // One-bit glyphs, so that every letter pixel is exactly the font colour.
    C.Font()->SetQuality(fqCrisp);
    const std::string text = "Hide";
    const TRect r = Rect(10, 10, 190, 60);
    const TRect box = Rect(10, 10, 10 + W(text), 10 + LH());
    C.Font()->SetColor(clNavy);

    // Clear brush: only letters change, in the font colour.
    Draw(text, r, 0);
    int ink = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (At(x, y) != kPaper) {
                EXPECT_EQ(At(x, y), clNavy);
                ++ink;
            }
    EXPECT_GT(ink, 0);

    // Solid brush: the line's box is filled first, and nothing beyond it.
    Reset(Rect(0, 0, 220, 90));
    C.Font()->SetColor(clNavy);
    C.Brush()->SetColor(clYellow);
    Draw(text, r, 0);
    int letters = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
            const TColor c = At(x, y);
            if (!box.Contains(Point(x, y))) {
                EXPECT_EQ(c, kPaper) << x << "," << y;
                continue;
            }
            EXPECT_TRUE(c == clYellow || c == clNavy) << x << "," << y;
            letters += c == clNavy;
        }
    EXPECT_EQ(letters, ink);
}

TEST_F(DrawTextTest, EmptyNullAndLengthLimitedText) {
    TRect r = Rect(3, 4, 50, 20);
    EXPECT_EQ(DrawTextA(C.Handle(), nullptr, -1, &r, 0), 0);
    EXPECT_EQ(DrawTextA(C.Handle(), "Hide", 0, &r, 0), 0);
    EXPECT_EQ(DrawTextA(C.Handle(), "", -1, &r, 0), 0);
    EXPECT_TRUE(Ink().IsEmpty());
    EXPECT_EQ(DrawTextA(C.Handle(), "", -1, &r, DT_CALCRECT), 0);
    EXPECT_EQ(r, Rect(3, 4, 3, 4));

    // Exactly `length` bytes are read: no terminator here.
    const char bytes[4] = {'H', 'i', 'd', 'e'};
    r = Rect(0, 0, 200, 0);
    EXPECT_EQ(DrawTextA(C.Handle(), bytes, 2, &r, DT_CALCRECT), LH());
    EXPECT_EQ(r.Right, W("Hi"));
    r = Rect(0, 0, 200, 20);
    EXPECT_EQ(DrawTextA(C.Handle(), bytes, 4, &r, 0), LH());
}

TEST_F(DrawTextTest, CalcRectDrawsNothing) {
    TRect r = Rect(10, 10, 60, 20);
    const int height = DrawTextA(C.Handle(), "Tool panel caption", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, r.Height());
    EXPECT_GT(r.Height(), LH());
    EXPECT_TRUE(Ink().IsEmpty());
}

TEST_F(DrawTextTest, CanvasWithoutSurfaceMeasures) {
    TCanvas bare;
    TRect r = Rect(0, 0, W("one"), 0);
    EXPECT_EQ(DrawTextA(bare.Handle(), "one two", -1, &r, DT_WORDBREAK), 2 * LH());
    EXPECT_EQ(DrawTextA(bare.Handle(), "one two", -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * LH());
    EXPECT_EQ(r.Bottom, 2 * LH());
}

TEST_F(DrawTextTest, WordBreakFollowsUnicodeLineBreaking) {
    struct Case {
        const char* Text;
        const char* FitsOneLine;  // the rectangle is this wide
        const char* Lines;        // where the breaks must fall
    };
    const Case cases[] = {
        {"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3067\u3059", "\u65E5\u672C\u8A9E",
         "\u65E5\u672C\u8A9E\n\u306E\u6587\u7AE0\n\u3067\u3059"},
        // An ideographic full stop never starts a line: it takes its ideograph along.
        {"\u65E5\u672C\u8A9E\u3002\u65E5\u672C\u8A9E", "\u65E5\u672C\u8A9E",
         "\u65E5\u672C\n\u8A9E\u3002\u65E5\n\u672C\u8A9E"},
        {"ok \u65E5\u672C\u8A9E", "ok \u65E5", "ok \u65E5\n\u672C\u8A9E"},
        // Combining marks stay with their letters, also where a word too
        // long for the line breaks.
        {"e\u0301e\u0301e\u0301 ab", "e\u0301e\u0301", "e\u0301e\u0301\ne\u0301\nab"},
        {"abcdefgh", "abc", "abc\ndef\ngh"},
        {"ab abcdefgh", "abc", "ab\nabc\ndef\ngh"},
        // Paths and compounds break after their slashes and hyphens.
        {"/abc/abc/abc/abc", "/abc/abc/", "/abc/abc/\nabc/abc"},
        {"well-known-well", "well-known-", "well-known-\nwell"},
        // Thai breaks between the words of its dictionary, Hangul between syllables.
        {"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22",
         "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22",
         "\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\n\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"},
        {"\uD55C\uAD6D\uC5B4\uD55C\uAD6D\uC5B4", "\uD55C\uAD6D\uC5B4", "\uD55C\uAD6D\uC5B4\n\uD55C\uAD6D\uC5B4"},
    };
    for (const Case& c : cases) {
        const TRect r = Rect(0, 0, W(c.FitsOneLine), 80);
        Draw(c.Text, r, DT_WORDBREAK | DT_NOCLIP);
        const Surface broken = S;
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Lines, r, DT_NOCLIP);
        ASSERT_EQ(broken.Pixels, S.Pixels) << c.Text;
        Reset(Rect(0, 0, 220, 90));
        EXPECT_EQ(Calc(c.Text, r, DT_WORDBREAK).Height(), Calc(c.Lines, r, 0).Height()) << c.Text;
    }
}

TEST_F(DrawTextTest, AcceleratorUnderlinesTheWholeCharacter) {
    const int baseline = C.Font()->Face().Ascent();
    // The columns of the widest inked row below the baseline: the underline.
    const auto underlined = [&]() {
        std::pair<int, int> widest{-1, -1};
        for (int y = baseline; y < LH(); ++y) {
            std::pair<int, int> span{-1, -1};
            for (int x = 0; x < 200; ++x)
                if (At(x, y) != kPaper) {
                    if (span.first < 0) span.first = x;
                    span.second = x + 1;
                }
            if (span.second - span.first > widest.second - widest.first) widest = span;
        }
        return widest;
    };
    struct Case {
        const char* Text;
        const char* Before;   // shown text in front of the accelerator
        const char* Through;  // ... and through its character
    };
    const Case cases[] = {
        {"Gr&\u00F6\u00DFe", "Gr", "Gr\u00F6"},
        {"&e\u0301x", "", "e\u0301"},
        {"a&\u05E9b", "a", "a\u05E9"},
    };
    C.Font()->SetQuality(fqCrisp);
    for (const Case& c : cases) {
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Text, Rect(0, 0, 200, 40), 0);
        EXPECT_EQ(underlined(), std::make_pair(W(c.Before), W(c.Through))) << c.Text;
    }
}

TEST_F(DrawTextTest, EllipsisEndsAClippedLineOnACharacterBoundary) {
    // The text and where its user-perceived characters begin.
    const std::string text = "Cafe\u0301 \u2192 \u65E5\u672C \u2713";
    const size_t bounds[] = {0, 1, 2, 3, 6, 7, 10, 11, 14, 17, 18, 21};
    const std::string ellipsis = "\u2026";
    for (int width = W(ellipsis); width < W(text); width += 3) {
        SCOPED_TRACE(width);
        const TRect r = Rect(0, 0, width, 20);
        Reset(Rect(0, 0, 220, 90));
        Draw(text, r, DT_SINGLELINE | DT_END_ELLIPSIS);
        const Surface cut = S;
        // The longest run of whole characters that fits with the ellipsis,
        // on the baseline of the whole line, which a fallback face may lower.
        size_t keep = 0;
        for (size_t b : bounds)
            if (W(text.substr(0, b) + ellipsis) <= width) keep = b;
        const std::string shown = text.substr(0, keep) + ellipsis;
        const int lower = Ascent(text) - Ascent(shown);
        Reset(Rect(0, 0, 220, 90));
        Draw(shown, Rect(0, lower, 200, 20 + lower), DT_SINGLELINE);
        ASSERT_EQ(cut.Pixels, S.Pixels) << keep;
    }
    // A line that fits is drawn as it is.
    Reset(Rect(0, 0, 220, 90));
    Draw(text, Rect(0, 0, W(text), 20), DT_SINGLELINE | DT_END_ELLIPSIS);
    const Surface whole = S;
    Reset(Rect(0, 0, 220, 90));
    Draw(text, Rect(0, 0, W(text), 20), DT_SINGLELINE);
    EXPECT_EQ(whole.Pixels, S.Pixels);
}

TEST_F(DrawTextTest, Utf8TextIsMeasuredAsItIsDrawn) {
    const FontFace& face = C.Font()->Face();
    for (const char* text : {"Gr\u00F6\u00DFe \u2192 \u65E5\u672C \u2713", "\u0645\u0631\u062D\u0628\u0627",
                             "abc \u05E9\u05DC\u05D5\u05DD", "\u0928\u092E\u0938\u094D\u0924\u0947",
                             "bad \xFF\xFE bytes"}) {
        Reset(Rect(0, 0, 220, 90));
        const TRect calc = Calc(text, Rect(10, 10, 200, 10), 0);
        EXPECT_EQ(calc.Width(), W(text)) << text;
        // The line holds the main face's cell and that of every face that
        // draws part of it, at the same pixel size.
        int ascent = face.Ascent(), descent = face.Descent();
        for (const TextCluster& k : face.Layout(text).Clusters) {
            const FontFace& from = ResolveFontFace(k.Family, C.Font()->Height(), 0, 96);
            ascent = std::max(ascent, from.Ascent());
            descent = std::max(descent, from.Descent());
        }
        EXPECT_EQ(calc.Height(), ascent + descent) << text;
        Draw(text, Rect(10, 10, 200, 60), 0);
        const TRect ink = Ink();
        ASSERT_FALSE(ink.IsEmpty()) << text;
        EXPECT_GE(ink.Left, calc.Left - 1) << text;
        EXPECT_LE(ink.Right, calc.Right + 1) << text;
    }
}

TEST_F(DrawTextTest, WordBreakStartsAfreshAfterEachHardBreak) {
    // A long paragraph of soft breaks, then more paragraphs; each line as drawn
    // must be the line written out.
    std::string many, manyLines;
    for (int i = 0; i < 40; ++i) {
        many += i ? " ab" : "ab";
        manyLines += i == 0 ? "ab" : i % 3 == 0 ? "\nab" : " ab";
    }
    struct Case {
        std::string Text;
        const char* FitsOneLine;  // the rectangle is this wide
        std::string Lines;        // where the breaks must fall
    };
    const Case cases[] = {
        {"ab ab ab\nab ab ab ab\r\nab", "ab ab", "ab ab\nab\nab ab\nab ab\nab"},
        {"ab\n\nab ab\rab", "ab", "ab\n\nab\nab\nab"},
        {"ab ab\n", "ab", "ab\nab"},
        {many + "\nab ab\r\nab", "ab ab ab", manyLines + "\nab ab\nab"},
    };
    for (const Case& c : cases) {
        const TRect r = Rect(0, 0, W(c.FitsOneLine), 80);
        Reset(Rect(0, 0, 220, 90));
        const int drawn = Draw(c.Text, r, DT_WORDBREAK);
        const Surface broken = S;
        Reset(Rect(0, 0, 220, 90));
        EXPECT_EQ(drawn, Draw(c.Lines, r, 0)) << c.Text;
        ASSERT_EQ(broken.Pixels, S.Pixels) << c.Text;
        EXPECT_EQ(Calc(c.Text, r, DT_WORDBREAK), Calc(c.Lines, r, 0)) << c.Text;
    }
}

TEST_F(DrawTextTest, EllipsisKeepsTheAmpersandsThatFit) {
    // Each '&' of a pair measures nothing alone, so the characters' own widths
    // overshoot by far and the cut must be found in the shaped prefix.
    const std::string ellipsis = "\u2026";
    struct Case {
        const char* Piece;  // written 60 times
        const char* Shown;  // what each piece shows
    };
    const Case cases[] = {{"&&", "&"}, {"a&&", "a&"}, {"&&&&x", "&&x"}, {"W&&a", "W&a"}};
    for (const Case& c : cases) {
        std::string text, shown;
        for (int i = 0; i < 60; ++i) {
            text += c.Piece;
            shown += c.Shown;
        }
        for (int width : {W(ellipsis) - 1, W(ellipsis), 41, 97, 160}) {
            SCOPED_TRACE(std::string(c.Piece) + " in " + std::to_string(width));
            Reset(Rect(0, 0, 220, 90));
            Draw(text, Rect(0, 0, width, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
            const Surface cut = S;
            size_t keep = 0;
            for (size_t n = 1; n <= shown.size(); ++n)
                if (W(shown.substr(0, n) + ellipsis) <= width) keep = n;
            Reset(Rect(0, 0, 220, 90));
            Draw(shown.substr(0, keep) + ellipsis, Rect(0, 0, 200, 20), DT_SINGLELINE | DT_NOPREFIX);
            ASSERT_EQ(cut.Pixels, S.Pixels) << keep;
        }
    }
}

TEST_F(DrawTextTest, AcceleratorUnderlineStopsAtTheNextMark) {
    // After a joiner anything joins the character, an '&' too; the '&' is a
    // mark all the same, so the underline covers only what is shown of it.
    C.Font()->SetQuality(fqCrisp);
    struct Case {
        const char* Text;
        const char* Shown;
        const char* Through;  // shown text through the accelerator's character
    };
    const Case cases[] = {{"&x\u200D&&z", "x\u200D&z", "x\u200D"},
                          {"&\u65E5\u200D&&z", "\u65E5\u200D&z", "\u65E5\u200D"}};
    for (const Case& c : cases) {
        Reset(Rect(0, 0, 220, 90));
        const int lineHeight = Draw(c.Text, Rect(0, 0, 200, 40), 0);
        const int baseline = Ascent(c.Shown);
        // Where the underline's rows stop being inked: nothing after it reaches below the baseline.
        int right = -1;
        for (int y = baseline; y < lineHeight; ++y) {
            int x = 0;
            while (x < 200 && At(x, y) != kPaper) ++x;
            right = std::max(right, x);
        }
        EXPECT_EQ(right, W(c.Through)) << c.Text;
    }
}

TEST_F(DrawTextTest, WrappedParagraphsKeepTheirDirectionOnEveryLine) {
    // Each wrapped line must look like the line written out on its own in
    // the paragraph's direction: right to left, aligned right, for a Hebrew
    // or Arabic paragraph even where a line begins with a Latin word.
    struct Case {
        const char* Text;
        const char* FitsOneLine;  // the rectangle is this wide
        const char* Lines;        // the lines, each in the paragraph's direction
        unsigned Format;          // how the paragraph is drawn, with DT_WORDBREAK
        unsigned LinesFormat;     // how the lines are drawn
    };
    const Case cases[] = {
        {"\u05E9\u05DC\u05D5\u05DD Version 2. \u05E2\u05D5\u05DC\u05DD", "Version 2.",
         "\u05E9\u05DC\u05D5\u05DD\nVersion 2.\n\u05E2\u05D5\u05DC\u05DD", 0, DT_RTLREADING | DT_RIGHT},
        {"\u0645\u0631\u062D\u0628\u0627 Kit 3! \u0645\u0631\u062D\u0628\u0627", "\u0645\u0631\u062D\u0628\u0627.",
         "\u0645\u0631\u062D\u0628\u0627\nKit 3!\n\u0645\u0631\u062D\u0628\u0627", 0, DT_RTLREADING | DT_RIGHT},
        // A given reading order keeps left as left.
        {"\u05E9\u05DC\u05D5\u05DD Version 2. \u05E2\u05D5\u05DC\u05DD", "Version 2.",
         "\u05E9\u05DC\u05D5\u05DD\nVersion 2.\n\u05E2\u05D5\u05DC\u05DD", DT_RTLREADING, DT_RTLREADING},
        // A left-to-right paragraph stays so on a line that begins in Hebrew
        // (the mark in front of the written-out line makes it left to right).
        {"Opening: \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.",
         "Opening:\n\u200E\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TRect r = Rect(0, 0, W(c.FitsOneLine), 80);
        Reset(Rect(0, 0, 220, 90));
        const int wrapped = Draw(c.Text, r, DT_WORDBREAK | c.Format);
        const Surface broken = S;
        Reset(Rect(0, 0, 220, 90));
        EXPECT_EQ(wrapped, Draw(c.Lines, r, c.LinesFormat));
        ASSERT_EQ(broken.Pixels, S.Pixels);
        EXPECT_EQ(Calc(c.Text, r, DT_WORDBREAK | c.Format), Calc(c.Lines, r, c.LinesFormat));
    }
    // Taken by itself the Latin line reads left to right, which would look otherwise.
    Reset(Rect(0, 0, 220, 90));
    Draw("Version 2.", Rect(0, 0, W("Version 2."), 20), DT_RIGHT);
    const Surface alone = S;
    Reset(Rect(0, 0, 220, 90));
    Draw("Version 2.", Rect(0, 0, W("Version 2."), 20), DT_RIGHT | DT_RTLREADING);
    EXPECT_NE(alone.Pixels, S.Pixels);
}

TEST_F(DrawTextTest, AcceleratorUnderlinesItsClusterOfTheShapedText) {
    // The underline is what the marked text adds to the shown text: it spans
    // the cluster holding the accelerator's character, where shaping put it.
    C.Font()->SetQuality(fqCrisp);
    const FontFace& face = C.Font()->Face();
    struct Case {
        const char* Text;
        const char* Shown;
        size_t Accelerator;  // byte of the shown text
    };
    const Case cases[] = {
        {"\u0645\u0644&\u0641 \u062C\u062F\u064A\u062F", "\u0645\u0644\u0641 \u062C\u062F\u064A\u062F", 4},
        {"&\u0645\u0644\u0641", "\u0645\u0644\u0641", 0},
        {"&\u0915\u094D\u0937\u092E\u093E", "\u0915\u094D\u0937\u092E\u093E", 0},
        {"\u0915&\u094D\u0937\u092E\u093E", "\u0915\u094D\u0937\u092E\u093E", 3},
        {"ab&cd", "abcd", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Shown, Rect(0, 0, 200, 40), DT_NOPREFIX);
        const Surface plain = S;
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Text, Rect(0, 0, 200, 40), 0);
        int left = INT_MAX, right = -1;
        for (int y = 0; y < S.Height; ++y)
            for (int x = 0; x < S.Width; ++x)
                if (S.At(x, y) != plain.At(x, y)) {
                    left = std::min(left, x - Ox);
                    right = std::max(right, x - Ox + 1);
                }
        const TextLayout layout = face.Layout(c.Shown);
        const auto k = std::find_if(layout.Clusters.begin(), layout.Clusters.end(),
                                    [&](const TextCluster& t) { return t.Begin <= c.Accelerator && c.Accelerator < t.End; });
        ASSERT_NE(k, layout.Clusters.end());
        EXPECT_EQ(left, k->Left);
        EXPECT_EQ(right, k->Right);
    }
    // The first letter of an Arabic word is its rightmost.
    const TextLayout arabic = face.Layout("\u0645\u0644\u0641");
    EXPECT_EQ(arabic.Clusters.front().Right, arabic.Width);
    // A conjunct is one cluster: the accelerator on its virama underlines it all.
    const TextLayout conjunct = face.Layout("\u0915\u094D\u0937\u092E\u093E");
    EXPECT_EQ(conjunct.Clusters.front().End, 9u);
}

TEST_F(DrawTextTest, LinesAreTallEnoughForEveryFaceThatDrawsThem) {
    // Drawn into the rectangle that measuring gives, no ink is lost to the
    // clip: tone marks of Thai and the tall letters of Devanagari from their
    // fallback faces, and emoji.
    for (const char* text : {"\u0E1C\u0E39\u0E49\u0E17\u0E35\u0E48\u0E21\u0E35\u0E48",
                             "\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0915\u0943",
                             "Hide\n\u0E1C\u0E39\u0E49\u0E17\u0E35\u0E48 \u0E1C\u0E39\u0E49\nShow",
                             "\U0001F468\u200D\U0001F469\u200D\U0001F467 ok", "Hide and show"}) {
        SCOPED_TRACE(text);
        Reset(Rect(0, 0, 220, 90));
        TRect calc = Calc(text, Rect(10, 10, 200, 10), 0);
        Draw(text, Rect(10, 10, 200, 88), DT_NOCLIP);
        const TRect free = Ink();
        Reset(Rect(0, 0, 220, 90));
        calc.Right += LH();  // letters may overhang their advance sideways
        Draw(text, calc, 0);
        EXPECT_EQ(Ink(), free);
        EXPECT_GE(calc.Height(), LH() * (1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'))));
    }
    // A line of the main face alone keeps that face's height.
    EXPECT_EQ(Calc("Hide\nShow", Rect(0, 0, 200, 0), 0).Height(), 2 * LH());
}

TEST_F(DrawTextTest, EllipsisKeepsClustersWholeAndStandsAtTheParagraphsEnd) {
    // Where a cut may fall: between clusters, never inside a conjunct or a
    // lam-alef; the ellipsis goes after the kept text in its reading order,
    // so to its left in Arabic.
    struct Case {
        const char* Text;
        std::vector<size_t> Bounds;
    };
    const Case cases[] = {
        {"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F \u0915\u094D\u0937", {0, 9, 21, 24, 25, 34}},
        {"\u0633\u0644\u0627\u0645 \u0644\u0627 \u0633\u0644\u0627\u0645", {0, 2, 6, 8, 9, 13, 14, 16, 20, 22}},
    };
    const std::string ellipsis = "\u2026";
    for (const Case& c : cases) {
        const std::string text = c.Text;
        for (int width = W(ellipsis); width < W(text); width += 2) {
            SCOPED_TRACE(text + " in " + std::to_string(width));
            Reset(Rect(0, 0, 220, 90));
            Draw(text, Rect(0, 0, width, 30), DT_SINGLELINE | DT_END_ELLIPSIS);
            const Surface cut = S;
            size_t keep = 0;
            for (size_t b : c.Bounds)
                if (W(text.substr(0, b) + ellipsis) <= width) keep = b;
            const std::string shown = text.substr(0, keep) + ellipsis;
            const int lower = Ascent(text) - Ascent(shown);
            Reset(Rect(0, 0, 220, 90));
            Draw(shown, Rect(0, lower, 200, 30 + lower), DT_SINGLELINE);
            ASSERT_EQ(cut.Pixels, S.Pixels) << keep;
        }
    }
    // In Arabic the ellipsis is the leftmost thing drawn.
    const FontFace& face = C.Font()->Face();
    const TextLayout layout = face.Layout("\u0633\u0644\u0627\u0645\u2026");
    EXPECT_EQ(layout.Clusters.back().Left, 0);
    EXPECT_TRUE(layout.Clusters.back().RightToLeft);
}

TEST_F(DrawTextTest, PathAndWordEllipsesKeepWholeParts) {
    // Each line, cut, looks like the text written out: a path keeps its last
    // part after the ellipsis, a word ellipsis keeps whole words; where the
    // part or the first word does not fit, both cut as the end ellipsis does.
    struct Case {
        const char* Text;
        unsigned Format;
        const char* Room;   // the rectangle is this wide
        const char* Shown;  // what it shows
    };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/x.ttf", DT_PATH_ELLIPSIS, "/usr/sh\u2026/x.ttf", "/usr/sh\u2026/x.ttf"},
        {"projects\\panel kit\\forms\\demo.form", DT_PATH_ELLIPSIS, "projects\\pa\u2026\\demo.form",
         "projects\\pa\u2026\\demo.form"},
        {"/usr/averyveryverylongname.ttf", DT_PATH_ELLIPSIS, "/usr/ave\u2026", "/usr/ave\u2026"},
        {"Roll the panel up", DT_WORD_ELLIPSIS, "Roll the pa\u2026", "Roll the\u2026"},
        {"Rollthepanel up", DT_WORD_ELLIPSIS, "Roll\u2026", "Roll\u2026"},
        {"Roll the panel up", DT_END_ELLIPSIS, "Roll the pa\u2026", "Roll the pa\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const int width = W(c.Room);
        Reset(Rect(0, 0, 220, 90));
        Draw(c.Text, Rect(0, 0, width, 20), DT_SINGLELINE | DT_NOPREFIX | c.Format);
        const Surface cut = S;
        Reset(Rect(0, 0, 220, 90));
        // In the same rectangle, which the shown text fits.
        Draw(c.Shown, Rect(0, 0, width, 20), DT_SINGLELINE | DT_NOPREFIX);
        ASSERT_EQ(cut.Pixels, S.Pixels);
    }
}
