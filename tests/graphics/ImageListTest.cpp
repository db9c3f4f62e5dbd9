/*
 * Tests TImageList in memory: how bitmaps are split, padded, cropped and masked as they are added,
 * how images are drawn, and when the list empties itself or tells other components that it is
 * going. The adding tests use bitmaps whose colours encode their position, so each image pixel can
 * be traced to its source column and row. The drawing tests share a fixture with a blue target and
 * one known image, and compare the whole target with a separately computed expectation. Most lists
 * come from CreateSize and have no owner, so a unique_ptr frees them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <panelkit/core/Exceptions.h>
#include <panelkit/graphics/Bitmap.h>
#include <panelkit/graphics/ImageList.h>

using namespace panelkit;

namespace {

// A bitmap whose pixel (x, y) has a colour unique to its position.
TColor Cell(int x, int y) { return RGB(static_cast<uint8_t>(10 + x), static_cast<uint8_t>(100 + y), 7); }

// Cell puts the coordinates into colour bytes, so colours stay distinct up to a width of 246 and a
// height of 156, well above the sizes used here.
std::unique_ptr<TBitmap> Numbered(int w, int h) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->Canvas()->SetPixels(x, y, Cell(x, y));
    return bmp;
}

// The mask has one byte per pixel, row by row, and nonzero means opaque. In a list 4 wide, pixel
// (1, 2) is entry 2 * 4 + 1 = 9.
bool Opaque(const TImageList& list, int index, int x, int y) {
    return list.ImageMask(index)[static_cast<size_t>(y * list.Width() + x)] != 0;
}

TEST(ImageListTest, CreateSizeStartsEmpty) {
    std::unique_ptr<TImageList> list(TImageList::CreateSize(14, 12));
    EXPECT_EQ(list->Width(), 14);
    EXPECT_EQ(list->Height(), 12);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Owner(), nullptr);
    // Zero and negative sizes are both refused, whichever dimension has them.
    EXPECT_THROW(TImageList::CreateSize(0, 14), EInvalidOperation);
    EXPECT_THROW(TImageList::CreateSize(14, -1), EInvalidOperation);
}

TEST(ImageListTest, AddMaskedWithTopLeftColourKeepsOnlyTheArrowOpaque) {
    TBitmap bmp;
    bmp.LoadFromResourceName(HInstance, "UP");
    std::unique_ptr<TImageList> list(TImageList::CreateSize(14, 14));
    // The top-left pixel belongs to the background, so its colour serves as the key and the black
    // arrow pixels remain opaque.
    EXPECT_EQ(list->AddMasked(&bmp, bmp.Canvas()->Pixels(0, 0)), 0);
    ASSERT_EQ(list->Count(), 1);
    int opaque = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            const bool black = bmp.Canvas()->Pixels(x, y) == clBlack;
            EXPECT_EQ(Opaque(*list, 0, x, y), black) << "at " << x << "," << y;
            opaque += black;
        }
    // Each head has 1 + 3 + 4 + 4 = 12 pixels, 24 together. The total also catches a picture with
    // no black at all, which the comparison pixel by pixel would accept.
    EXPECT_EQ(opaque, 2 * (1 + 3 + 4 + 4));  // two arrow heads
}

TEST(ImageListTest, AddMaskedSplitsIntoStripsAndReturnsTheFirstIndex) {
    std::unique_ptr<TImageList> list(TImageList::CreateSize(4, 3));
    auto bmp = Numbered(12, 3);
    EXPECT_EQ(list->AddMasked(bmp.get(), clNone), 0);
    // The second call appends, so it returns the count before it, 3, and not 0.
    EXPECT_EQ(list->AddMasked(bmp.get(), clNone), 3);
    ASSERT_EQ(list->Count(), 6);
    for (int i = 0; i < 6; ++i)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // Images 3 to 5 repeat 0 to 2. Image 4 is again the middle strip, so its column 1
                // comes from bitmap column (4 % 3) * 4 + 1 = 5.
                EXPECT_EQ(PixelToColor(list->ImagePixels(i).At(x, y)), Cell((i % 3) * 4 + x, y));
                EXPECT_TRUE(Opaque(*list, i, x, y));  // clNone masks nothing
            }
}

struct FitCase {
    int BitmapW, BitmapH;
    int Images;
};

class ImageListFitTest : public ::testing::TestWithParam<FitCase> {};

// Smaller bitmaps are padded with transparent pixels, larger ones cropped;
// a partial strip at the right is dropped unless it is the only one.
TEST_P(ImageListFitTest, PadsAndCrops) {
    const auto [bw, bh, images] = GetParam();
    std::unique_ptr<TImageList> list(TImageList::CreateSize(4, 3));
    auto bmp = Numbered(bw, bh);
    list->AddMasked(bmp.get(), clNone);
    ASSERT_EQ(list->Count(), images);
    for (int i = 0; i < images; ++i)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const int sx = i * 4 + x;
                // Pixels outside the bitmap are checked only for being transparent. Their colour
                // is left open.
                const bool inside = sx < bw && y < bh;
                EXPECT_EQ(Opaque(*list, i, x, y), inside) << i << ": " << x << "," << y;
                if (inside) {
                    EXPECT_EQ(PixelToColor(list->ImagePixels(i).At(x, y)), Cell(sx, y));
                }
            }
}

// For a 4 x 3 list, 6 x 5 loses columns 4 and 5 and rows 3 and 4. 9 x 1 gives two images, loses
// column 8 and has rows 1 and 2 padded. An empty bitmap still adds one image, wholly transparent.
INSTANTIATE_TEST_SUITE_P(Sizes, ImageListFitTest,
                         ::testing::Values(FitCase{2, 2, 1}, FitCase{4, 3, 1}, FitCase{6, 5, 1}, FitCase{9, 1, 2},
                                           FitCase{0, 0, 1}));

TEST(ImageListTest, MaskColourMatchesRgbAndResolvesSystemColours) {
    std::unique_ptr<TImageList> list(TImageList::CreateSize(3, 1));
    TBitmap bmp;
    bmp.SetSize(3, 1);
    // Pixels 0 and 2 get the same colour in two forms, as a system colour and as its RGB value, so
    // one mask colour must match both.
    bmp.Canvas()->SetPixels(0, 0, clBtnFace);
    bmp.Canvas()->SetPixels(1, 0, clRed);
    bmp.Canvas()->SetPixels(2, 0, ColorToRGB(clBtnFace));
    list->AddMasked(&bmp, clBtnFace);
    list->AddMasked(&bmp, clRed);
    list->AddMasked(&bmp, clDefault);  // the bottom-left pixel's colour
    // One row per call above. The third equals the first because the bottom-left pixel of a bitmap
    // one row high is pixel 0, which has the button face colour.
    const bool expected[3][3] = {{false, true, false}, {true, false, true}, {false, true, false}};
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Opaque(*list, i, x, 0), expected[i][x]) << i << ": " << x;
}

class ImageListDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Target.SetSize(10, 8);
        Target.Canvas()->Brush()->SetColor(clBlue);
        Target.Canvas()->FillRect(Rect(0, 0, 10, 8));
        // A 3 x 2 image: a lime cross-shape on a fuchsia key colour.
        TBitmap src;
        src.SetSize(3, 2);
        src.Canvas()->Brush()->SetColor(clFuchsia);
        src.Canvas()->FillRect(Rect(0, 0, 3, 2));
        src.Canvas()->SetPixels(1, 0, clLime);
        src.Canvas()->SetPixels(0, 1, clLime);
        src.Canvas()->SetPixels(2, 1, clRed);
        List.reset(TImageList::CreateSize(3, 2));
        // Leaves three opaque pixels: lime at (1, 0) and (0, 1), red at (2, 1). The fuchsia ones
        // must let the target's blue show through.
        List->AddMasked(&src, clFuchsia);
    }

    // What (x, y) of the target should hold after drawing at (ox, oy) with
    // the target's clip set to `clip`.
    TColor Expected(int x, int y, int ox, int oy, const TRect& clip) const {
        // Turns target coordinates into image coordinates. The picture is spelled out again here
        // instead of being read from the list, so an error in adding the image shows up too.
        const int ix = x - ox, iy = y - oy;
        if (!clip.Contains(Point(x, y))) return clBlue;
        if (ix == 1 && iy == 0) return clLime;
        if (ix == 0 && iy == 1) return clLime;
        if (ix == 2 && iy == 1) return clRed;
        return clBlue;
    }

    void ExpectTarget(int ox, int oy, const TRect& clip) {
        // Goes over the whole target and not just the image's area, so a pixel written in the
        // wrong place is noticed.
        for (int y = 0; y < Target.Height(); ++y)
            for (int x = 0; x < Target.Width(); ++x)
                EXPECT_EQ(PixelToColor(Target.Pixels().At(x, y)), Expected(x, y, ox, oy, clip)) << x << "," << y;
    }

    TBitmap Target;
    std::unique_ptr<TImageList> List;
};

TEST_F(ImageListDrawTest, DrawsOnlyOpaquePixels) {
    List->Draw(Target.Canvas(), 4, 3, 0, true);
    ExpectTarget(4, 3, Rect(0, 0, 10, 8));
}

TEST_F(ImageListDrawTest, DrawsPartlyOutsideTheSurface) {
    // Column 0 falls off the left edge and row 1 off the bottom. What remains of the image is the
    // lime pixel (1, 0), which lands on (0, 7).
    List->Draw(Target.Canvas(), -1, 7, 0);
    ExpectTarget(-1, 7, Rect(0, 0, 10, 8));
}

TEST_F(ImageListDrawTest, ClipsToTheCanvasClip) {
    // Drawn at (4, 3), the lime pixels land on (5, 3) and (4, 4). The first is inside the clip,
    // the second lies to its left and must stay blue.
    const TRect clip = Rect(5, 0, 10, 4);
    const TRect saved = Target.Canvas()->IntersectClip(clip);
    List->Draw(Target.Canvas(), 4, 3, 0);
    Target.Canvas()->RestoreClip(saved);
    ExpectTarget(4, 3, clip);
}

TEST_F(ImageListDrawTest, IndexOutOfRangeDrawsNothing) {
    // The list holds one image, so 1 is the first index past the end.
    for (int index : {-1, 1, 1000}) List->Draw(Target.Canvas(), 4, 3, index);
    // An origin of (100, 100) lies outside the 10 x 8 target, so blue is expected everywhere.
    ExpectTarget(100, 100, Rect(0, 0, 10, 8));
}

TEST_F(ImageListDrawTest, AddImageTakesRawPixelsAndMask) {
    List->Clear();
    EXPECT_EQ(List->Count(), 0);
    Surface px;
    px.Resize(3, 2, ColorToPixel(clRed));
    // Entries 1 and 3 of a surface 3 wide are (1, 0) and (0, 1). This rebuilds the fixture's
    // image, so the same expectation applies.
    px.Pixels[1] = ColorToPixel(clLime);
    px.Pixels[3] = ColorToPixel(clLime);
    // The 5 makes sure that a nonzero flag other than 1 also counts as opaque.
    const std::vector<uint8_t> mask = {0, 1, 0, 1, 0, 5};
    EXPECT_EQ(List->AddImage(px, mask), 0);
    List->Draw(Target.Canvas(), 4, 3, 0);
    ExpectTarget(4, 3, Rect(0, 0, 10, 8));

    Surface wrong;
    // 2 x 3 has the same six pixels as 3 x 2, so comparing the number of pixels would not be
    // enough to refuse it.
    wrong.Resize(2, 3);
    EXPECT_THROW(List->AddImage(wrong, std::vector<uint8_t>(6, 1)), EInvalidOperation);
    EXPECT_THROW(List->AddImage(px, std::vector<uint8_t>(5, 1)), EInvalidOperation);
    EXPECT_EQ(List->Count(), 1);
}

TEST(ImageListTest, ChangingTheSizeClearsTheList) {
    std::unique_ptr<TImageList> list(TImageList::CreateSize(4, 3));
    auto bmp = Numbered(8, 3);
    list->AddMasked(bmp.get(), clNone);
    list->SetWidth(4);  // unchanged: the images stay
    EXPECT_EQ(list->Count(), 2);
    list->SetWidth(2);
    EXPECT_EQ(list->Count(), 0);
    list->AddMasked(bmp.get(), clNone);
    // The 8-pixel bitmap now splits into four images of width 2, which shows that the new width is
    // in use.
    EXPECT_EQ(list->Count(), 4);
    list->SetHeight(5);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_THROW(list->SetHeight(0), EInvalidOperation);
    // The refused height must leave the old one in place.
    EXPECT_EQ(list->Height(), 5);
}

// A component that refers to a list and forgets it when told.
class Holder : public TComponent {
public:
    explicit Holder(TComponent* owner) : TComponent(owner) {}
    void Hold(TImageList* list) {
        List = list;
        // Asks the list to call this component's Notification when it is destroyed. Without it the
        // pointer above could outlive the list.
        list->FreeNotification(this);
    }
    TImageList* List = nullptr;
    int Removals = 0;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // Compares pointers only and does not use the list, which is already being destroyed. Once
        // List is null, a repeated notice for the same list no longer matches and is not counted.
        if (op == opRemove && c == List) {
            List = nullptr;
            ++Removals;
        }
    }
};

TEST(ImageListTest, DestructionTellsComponentsThatHoldIt) {
    TComponent owner(nullptr);
    auto* holder = new Holder(&owner);
    // The list is deleted by hand below while the owner still lives, so the holder has to hear of
    // it from the list's own destruction.
    auto* list = new TImageList(&owner, 14, 14);
    holder->Hold(list);
    delete list;
    EXPECT_EQ(holder->List, nullptr);
    EXPECT_EQ(holder->Removals, 1);
}

}  // namespace
