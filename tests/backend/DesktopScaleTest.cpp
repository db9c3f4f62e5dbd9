// The order in which the desktop's sources of a resolution are asked.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <panelkit/backend/internal/DesktopScale.h>

using namespace panelkit;

namespace {

// The sources are asked in the order override, X11 resource, compositor ratio, GDK_SCALE,
// QT_SCALE_FACTOR. On X11 the last three are not asked at all, so a missing resource gives 96 even
// with GDK_SCALE=2 set.
TEST(DesktopScaleTest, FirstSourceThatAnswersWins) {
    struct Case {
        const char* Name;
        TDesktopScaleSources S;
        int Dpi;
    };
    // A null string or a zero number stands for a source that says nothing.
    auto src = [](const char* over, bool x11, int xft, double ratio, const char* gdk, const char* qt) {
        TDesktopScaleSources s;
        s.Override = over;
        s.X11 = x11;
        s.XftDpi = xft;
        s.PixelRatio = ratio;
        s.GdkScale = gdk;
        s.QtScaleFactor = qt;
        return s;
    };
    // The expected DPI is 96 times the factor taken: 1.5 as override gives 144, and 1.25 from Qt
    // gives 120. A compositor ratio of 1.5 is first rounded up to 2 and so gives 192.
    const Case cases[] = {
        {"nothing said", src(nullptr, false, 0, 0, nullptr, nullptr), 96},
        {"X11 resource", src(nullptr, true, 144, 0, "2", "3"), 144},
        {"X11 without resource", src(nullptr, true, 0, 0, "2", "3"), 96},
        {"override beats X11", src("2", true, 144, 0, nullptr, nullptr), 192},
        {"override beats compositor", src("1.5", false, 0, 2, "3", nullptr), 144},
        {"compositor scale", src(nullptr, false, 0, 2, "3", "4"), 192},
        {"ratio 1 lets GDK_SCALE speak", src(nullptr, false, 0, 1, "2", "3"), 192},
        {"QT_SCALE_FACTOR last", src(nullptr, false, 0, 1, nullptr, "1.25"), 120},
        {"GDK_SCALE is whole only", src(nullptr, false, 0, 0, "1.5", "2"), 192},
        {"empty values say nothing", src("", false, 0, 0, "", ""), 96},
        {"absurd values say nothing", src(nullptr, false, 0, 100, "0", "nan"), 96},
        {"bad override falls through", src("big", false, 0, 2, nullptr, nullptr), 192},
        {"fractional compositor scale rounds up", src(nullptr, false, 0, 1.5, nullptr, nullptr), 192},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopDpi(c.S), c.Dpi) << c.Name;
}

TEST(DesktopScaleTest, FractionalRatiosTakeTheNextWholeFactor) {
    struct Case {
        double Ratio;
        int Scale;
    };
    // The result stays within 1 and 12. A ratio just over a whole number drops to it, as 631 / 315
    // = 2.003 gives 2, while 2.25 goes up to 3.
    const Case cases[] = {
        {1, 1},     {1.25, 2}, {1.5, 2}, {1.75, 2}, {2, 2},   {2.25, 3}, {3, 3},
        // Sizes rounded to whole pixels (631 / 315) are no fraction.
        {2.003, 2}, {0.5, 1},  {0, 1},   {-2, 1},   {12, 12}, {40, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(WholePixelScale(c.Ratio), c.Scale) << "ratio " << c.Ratio;
    // NaN fails every ordered comparison, so range checks alone can let it through.
    EXPECT_EQ(WholePixelScale(std::numeric_limits<double>::quiet_NaN()), 1);
}

TEST(DesktopScaleTest, ABadOverrideIsNamedInTheWarning) {
    TDesktopScaleSources s;
    s.Override = "2x";
    std::string warning;
    // A leading number is not enough: "2x" is refused whole, and the silent other sources leave
    // 96.
    EXPECT_EQ(DesktopDpi(s, &warning), 96);
    EXPECT_EQ(warning, "PANELKIT_SCALE=2x is not a factor from 0.25 to 12.5; ignored");
    s.Override = "2";
    // Cleared so that the check below speaks for the second call alone.
    warning.clear();
    EXPECT_EQ(DesktopDpi(s, &warning), 192);
    EXPECT_TRUE(warning.empty());
}

}  // namespace
