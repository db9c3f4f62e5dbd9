/*
 * Checks drawing, geometry, colour and text measuring by exact results. The drawing tests paint
 * through a canvas attached to an in-memory surface, then mostly read pixels back from the surface
 * itself, so a mistake in the canvas's own coordinate mapping can't hide. Rectangles are half-open
 * throughout: the right and bottom edges are the first column and row left out.
 */
#include <gtest/gtest.h>

#include <panelkit/graphics/Canvas.h>

using namespace panelkit;

namespace {

// A white surface with a canvas covering it at origin (0, 0), so canvas and surface coordinates
// agree. The canvas is attached to the address of S, so S is declared first and outlives C; a
// copy's canvas would have been attached to the original's surface.
struct CanvasOn {
    CanvasOn(int w, int h) {
        S.Resize(w, h, ColorToPixel(clWhite));
        C.Attach(&S, Point(0, 0), Rect(0, 0, w, h));
    }
    TColor At(int x, int y) const { return PixelToColor(S.At(x, y)); }
    Surface S;
    TCanvas C;
};

}  // namespace

TEST(Frame3D, NestedOutlinesTopLeftThenBottomRight) {
    CanvasOn t(12, 12);
    TRect r = Rect(1, 1, 11, 11);
    // Each unit of width draws one outline and moves every edge in by one: (1, 1, 11, 11), then
    // (2, 2, 10, 10), then (3, 3, 9, 9).
    Frame3D(&t.C, r, clRed, clBlue, 2);
    EXPECT_EQ(r, Rect(3, 3, 9, 9));  // shrunk by the width
    // Outer outline on the box's edge pixels, right/bottom at Right-1/Bottom-1.
    EXPECT_EQ(t.At(1, 1), clRed);
    EXPECT_EQ(t.At(5, 1), clRed);
    EXPECT_EQ(t.At(1, 5), clRed);
    EXPECT_EQ(t.At(10, 5), clBlue);
    EXPECT_EQ(t.At(5, 10), clBlue);
    EXPECT_EQ(t.At(10, 1), clBlue);   // top-right corner belongs to the right edge
    EXPECT_EQ(t.At(1, 10), clBlue);   // bottom-left corner belongs to the bottom edge
    EXPECT_EQ(t.At(10, 10), clBlue);
    // Second outline one pixel in.
    EXPECT_EQ(t.At(2, 2), clRed);
    EXPECT_EQ(t.At(9, 9), clBlue);
    // Inside and outside untouched.
    EXPECT_EQ(t.At(5, 5), clWhite);
    EXPECT_EQ(t.At(0, 0), clWhite);
    EXPECT_EQ(t.At(11, 11), clWhite);
}

TEST(Frame3D, WidthZeroDrawsNothing) {
    CanvasOn t(6, 6);
    TRect r = Rect(0, 0, 6, 6);
    Frame3D(&t.C, r, clRed, clBlue, 0);
    EXPECT_EQ(r, Rect(0, 0, 6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(t.At(x, y), clWhite);
}

TEST(Canvas, FillRespectsOriginAndClip) {
    Surface s;
    s.Resize(20, 20, ColorToPixel(clWhite));
    TCanvas c;
    c.Attach(&s, Point(5, 5), Rect(5, 5, 10, 10));
    c.Brush()->SetColor(clRed);
    // Moved by the origin, this spans -995 to 1005 on the surface; the clip, given in surface
    // coordinates, leaves pixels 5 to 9.
    c.FillRect(Rect(-1000, -1000, 1000, 1000));
    EXPECT_EQ(PixelToColor(s.At(5, 5)), clRed);
    EXPECT_EQ(PixelToColor(s.At(9, 9)), clRed);
    EXPECT_EQ(PixelToColor(s.At(10, 10)), clWhite);
    EXPECT_EQ(PixelToColor(s.At(4, 4)), clWhite);
    EXPECT_EQ(c.Pixels(0, 0), clRed);  // canvas coordinates
    c.Brush()->SetStyle(bsClear);
    c.Brush()->SetColor(clBlue);  // setting a colour makes the brush solid again
    EXPECT_EQ(c.Brush()->Style(), bsSolid);
}

TEST(Canvas, ExtremeRectanglesDoNotWrap) {
    CanvasOn t(4, 4);
    t.C.Brush()->SetColor(clRed);
    // Both rectangles lie far outside the clip, so a red pixel could only come from coordinate
    // arithmetic that overflowed.
    t.C.FillRect(Rect(INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX));
    t.C.FillRect(Rect(INT32_MIN, INT32_MIN, INT32_MIN + 2, INT32_MIN + 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(t.At(x, y), clWhite);
}

TEST(Geometry, InflateAndIntersect) {
    TRect r = Rect(0, 0, 10, 10);
    InflateRect(r, -1, -2);
    EXPECT_EQ(r, Rect(1, 2, 9, 8));
    TRect i;
    EXPECT_TRUE(IntersectRect(i, Rect(0, 0, 5, 5), Rect(3, 3, 8, 8)));
    EXPECT_EQ(i, Rect(3, 3, 5, 5));
    // These meet at x = 5 but share no pixel, so touching edges don't count as an intersection.
    EXPECT_FALSE(IntersectRect(i, Rect(0, 0, 5, 5), Rect(5, 0, 8, 8)));
}

TEST(Colors, SystemColorsResolveThroughThePalette) {
    EXPECT_EQ(ColorToRGB(clBtnHighlight), clWhite);
    EXPECT_EQ(ColorToRGB(clBtnShadow), clGray);
    EXPECT_EQ(ColorToRGB(clLime), clLime);
    // Red is the low byte: 89 + 125 * 256 + 251 * 65536 = 16481625.
    EXPECT_EQ(PixelToColor(ColorToPixel(RGB(89, 125, 251))), 16481625);
}

TEST(CanvasText, TextHeightIsTheHeightOfTheLineTheTextNeeds) {
    // No surface is attached: measuring needs only the font.
    TCanvas c;
    const int cell = c.TextHeight("W");
    struct Case {
        const char* Text;
        bool Taller;  // a fallback face with a taller cell draws part of it
    };
    for (const Case t : {Case{"Hide", false}, Case{"", false},
                         Case{"\u0928\u092E\u0938\u094D\u0924\u0947", true},
                         Case{"ok \u0E1C\u0E39\u0E49\u0E17\u0E35\u0E48", true}}) {
        TRect r = Rect(0, 0, 300, 0);
        const int measured = DrawTextA(c.Handle(), t.Text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        // An empty text measures nothing, though its line has the cell's height.
        if (*t.Text) {
            EXPECT_EQ(c.TextHeight(t.Text), measured) << t.Text;
        }
        EXPECT_EQ(c.TextHeight(t.Text) > cell, t.Taller) << t.Text;
    }
}
