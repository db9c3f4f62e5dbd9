/*
 * Checks a picture control on a headless form, largely by reading pixels: which image of the list
 * is shown, where it lands and how the frame around it is drawn. The fixture puts a 32 x 32
 * control at a fixed spot and can bring it to rest, hover, pressed or disabled, and parameterised
 * cases walk through those looks. Further tests log mouse events together with the state the
 * control has inside the handler. The rest covers the lifetimes of list and control, the repaint
 * requests of the setters, and integer overflow.
 */
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include <panelkit/components/Images.h>
#include <panelkit/controls/Panel.h>
#include "support/Fixture.h"
#include "support/TestImages.h"

using namespace panelkit;

namespace {

// The values are not image indexes: pressed shows image 3 and disabled shows image 2.
enum class Look { Normal, Hover, Pressed, Disabled };

class CountingImages : public TImages {
public:
    using TImages::TImages;
    void Invalidate() override {
        ++Invalidations;
        TImages::Invalidate();
    }
    int Invalidations = 0;
};

class ImagesTest : public HeadlessTest {
protected:
    static constexpr int kLeft = 20, kTop = 30;

    void SetUp() override {
        HeadlessTest::SetUp();
        Img = new CountingImages(Form);
        Img->SetParent(Form);
        Img->SetLeft(kLeft);
        Img->SetTop(kTop);
        ShowForm();
    }

    // A pixel in the control's client coordinates.
    TColor At(int x, int y) { return Pixel(kLeft + x, kTop + y); }
    void PointAt(int x, int y, TShiftState shift = 0) { MoveTo(kLeft + x, kTop + y, shift); }
    void PointAway() { MoveTo(300, 250); }

    // Pressed moves the pointer in first, because Press takes no position of its own.
    void Apply(Look look) {
        switch (look) {
            case Look::Normal: break;
            case Look::Hover: PointAt(16, 16); break;
            case Look::Pressed:
                PointAt(16, 16);
                Press();
                break;
            case Look::Disabled: Img->SetEnabled(false); break;
        }
    }

    // A square image of `side` at `at` in `color`, and the frame of `box`
    // (top/left edges in `top`, bottom/right in `bottom`) or no frame.
    void ExpectImage(TPoint at, int side, TColor color) {
        EXPECT_EQ(At(at.x, at.y), color);
        EXPECT_EQ(At(at.x + side - 1, at.y + side - 1), color);
    }
    // Right and bottom of the box are exclusive, hence the - 1. The top right and bottom left
    // corners, where the two colours meet, are left unchecked.
    void ExpectFrame(const TRect& box, TColor top, TColor bottom) {
        const int midX = (box.Left + box.Right) / 2, midY = (box.Top + box.Bottom) / 2;
        EXPECT_EQ(At(box.Left, box.Top), top);
        EXPECT_EQ(At(midX, box.Top), top);
        EXPECT_EQ(At(box.Left, midY), top);
        EXPECT_EQ(At(box.Right - 1, midY), bottom);
        EXPECT_EQ(At(midX, box.Bottom - 1), bottom);
        EXPECT_EQ(At(box.Right - 1, box.Bottom - 1), bottom);
    }

    CountingImages* Img = nullptr;
};

// --- construction and plain painting ---------------------------------------

TEST_F(ImagesTest, NewControlDefaults) {
    EXPECT_STREQ(Img->ClassName(), "TImages");
    EXPECT_EQ(Img->Width(), 32);
    EXPECT_EQ(Img->Height(), 32);
    EXPECT_TRUE(Img->Transparent());
    EXPECT_EQ(Img->BorderWidth(), 1);
    EXPECT_EQ(Img->State(), imNormal);
    EXPECT_EQ(Img->StateBeforeClick, imNormal);
    EXPECT_EQ(Img->Images(), nullptr);
    EXPECT_TRUE(Img->ParentColor());
}

TEST_F(ImagesTest, WithoutListTransparentDrawsNothingOpaqueFillsColor) {
    EXPECT_EQ(At(0, 0), kBackground);
    EXPECT_EQ(At(31, 31), kBackground);

    Img->SetColor(RGB(1, 2, 3));
    Img->SetTransparent(false);
    EXPECT_EQ(At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(At(31, 31), RGB(1, 2, 3));
    EXPECT_EQ(At(32, 32), kBackground);  // only the client area
}

// --- the looks ---------------------------------------------------------------

struct LookCase {
    const char* Name;
    Look Which;
    int Border;
    int Image;
    TPoint ImageAt;
    // When false, Box, Top and Bottom are not read.
    bool Framed;
    TRect Box;
    TColor Top, Bottom;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.Name; }

class ImagesLookTest : public ImagesTest, public ::testing::WithParamInterface<LookCase> {};

// A 32 x 32 control with four 16 x 16 images.
TEST_P(ImagesLookTest, DrawsImageAndFrame) {
    const LookCase& c = GetParam();
    Img->SetImages(MakeList(Form, 16, 16, 4));
    Img->SetBorderWidth(c.Border);
    Apply(c.Which);

    ExpectImage(c.ImageAt, 16, kImageColors[c.Image]);
    if (c.Framed) {
        ExpectFrame(c.Box, c.Top, c.Bottom);
        // The pixels diagonally outside the box must be untouched, which catches a frame that is
        // drawn too wide.
        EXPECT_EQ(At(c.Box.Left - 1, c.Box.Top - 1), kBackground);
        EXPECT_EQ(At(c.Box.Right, c.Box.Bottom), kBackground);
    } else {
        EXPECT_EQ(At(c.ImageAt.x - 1, c.ImageAt.y - 1), kBackground);
        EXPECT_EQ(At(c.ImageAt.x + 16, c.ImageAt.y + 16), kBackground);
    }
}

// Hover grows the image rectangle (8, 8, 24, 24) by the border: 1 gives (7, 7, 25, 25) and 2 gives
// (6, 6, 26, 26). Pressed also shifts image and frame by twice the border and swaps the edge
// colours, so border 2 puts the image at 8 + 4 = 12 and the box at (10, 10, 30, 30). Border 0
// leaves neither frame nor shift.
INSTANTIATE_TEST_SUITE_P(
    Looks, ImagesLookTest,
    ::testing::Values(
        LookCase{"Normal", Look::Normal, 1, 0, {8, 8}, false, {}, 0, 0},
        LookCase{"Hover", Look::Hover, 1, 1, {8, 8}, true, {7, 7, 25, 25}, kHighlight, kShadow},
        LookCase{"Pressed", Look::Pressed, 1, 3, {10, 10}, true, {9, 9, 27, 27}, kShadow, kHighlight},
        LookCase{"Disabled", Look::Disabled, 1, 2, {8, 8}, false, {}, 0, 0},
        LookCase{"HoverNoBorder", Look::Hover, 0, 1, {8, 8}, false, {}, 0, 0},
        LookCase{"PressedNoBorder", Look::Pressed, 0, 3, {8, 8}, false, {}, 0, 0},
        LookCase{"HoverWideBorder", Look::Hover, 2, 1, {8, 8}, true, {6, 6, 26, 26}, kHighlight, kShadow},
        LookCase{"PressedWideBorder", Look::Pressed, 2, 3, {12, 12}, true, {10, 10, 30, 30}, kShadow,
                 kHighlight}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ImagesTest, WideBorderDrawsNestedOutlines) {
    Img->SetImages(MakeList(Form, 16, 16, 4));
    Img->SetBorderWidth(3);
    Apply(Look::Hover);
    // Box (5, 5, 27, 27): three rings, the innermost ends where the image begins.
    for (int ring = 0; ring < 3; ++ring) {
        SCOPED_TRACE(ring);
        // Ring 0 has its right edge at x = 26, the last pixel before the exclusive 27. Ring 2 has
        // it at 24, next to the image's last pixel at 23.
        EXPECT_EQ(At(5 + ring, 16), kHighlight);
        EXPECT_EQ(At(26 - ring, 16), kShadow);
        EXPECT_EQ(At(16, 5 + ring), kHighlight);
        EXPECT_EQ(At(16, 26 - ring), kShadow);
    }
    EXPECT_EQ(At(8, 16), kImageColors[1]);
}

struct FallbackCase {
    int Count;
    Look Which;
    int Image;
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.Count << " images, look " << static_cast<int>(c.Which);
}

class ImagesFallbackTest : public ImagesTest, public ::testing::WithParamInterface<FallbackCase> {};

// Images the list does not hold are replaced by image 0.
TEST_P(ImagesFallbackTest, ShowsImageOrImageZero) {
    const FallbackCase& c = GetParam();
    Img->SetImages(MakeList(Form, 16, 16, c.Count));
    Apply(c.Which);
    const TPoint at = c.Which == Look::Pressed ? Point(10, 10) : Point(8, 8);
    ExpectImage(at, 16, kImageColors[c.Image]);
    // The frames do not depend on the number of images.
    if (c.Which == Look::Hover) ExpectFrame(Rect(7, 7, 25, 25), kHighlight, kShadow);
    if (c.Which == Look::Pressed) ExpectFrame(Rect(9, 9, 27, 27), kShadow, kHighlight);
}

// Hover wants image 1, disabled 2 and pressed 3. With three images pressed falls back to 0, not to
// the nearest one, and with two images disabled does so as well.
INSTANTIATE_TEST_SUITE_P(
    Counts, ImagesFallbackTest,
    ::testing::Values(FallbackCase{1, Look::Normal, 0}, FallbackCase{1, Look::Hover, 0},
                      FallbackCase{1, Look::Pressed, 0}, FallbackCase{1, Look::Disabled, 0},
                      FallbackCase{2, Look::Hover, 1}, FallbackCase{2, Look::Pressed, 0},
                      FallbackCase{2, Look::Disabled, 0}, FallbackCase{3, Look::Hover, 1},
                      FallbackCase{3, Look::Pressed, 0}, FallbackCase{3, Look::Disabled, 2},
                      FallbackCase{4, Look::Hover, 1}, FallbackCase{4, Look::Pressed, 3},
                      FallbackCase{4, Look::Disabled, 2}));

TEST_F(ImagesTest, EmptyListDrawsOnlyBackground) {
    Img->SetImages(MakeList(Form, 16, 16, 0));
    Img->SetTransparent(false);
    Img->SetColor(RGB(1, 2, 3));
    Apply(Look::Hover);
    // A hover frame would have its corner here, so an empty list must suppress the frame as well.
    EXPECT_EQ(At(7, 7), RGB(1, 2, 3));
    EXPECT_EQ(At(16, 16), RGB(1, 2, 3));
}

TEST_F(ImagesTest, CenterImageTruncatesTowardZero) {
    Img->SetImages(MakeList(Form, 16, 16, 1));
    EXPECT_EQ(Img->CenterImage(), Point(8, 8));
    Img->SetWidth(9);
    Img->SetBorderWidth(5);  // plays no part
    // (9 - 16) / 2 is -3.5, which int division cuts to -3, where rounding down would give -4.
    // Vertically (32 - 16) / 2 stays 8.
    EXPECT_EQ(Img->CenterImage(), Point(-3, 8));
    // The image runs from x = -3 to 12 and is cut at the control's edges.
    EXPECT_EQ(At(0, 8), kImageColors[0]);
    EXPECT_EQ(At(8, 8), kImageColors[0]);
    EXPECT_EQ(At(-1, 8), kBackground);
    EXPECT_EQ(At(9, 8), kBackground);
}

// --- enter and leave -----------------------------------------------------------

struct Crossing {
    TObject* Sender;
    TShiftState Shift;
    int X, Y;
    // State read inside the handler, to show that it has already changed when the event is raised.
    TImagesState Seen;
};

TEST_F(ImagesTest, EnterAndLeaveReportScreenPositionAndEmptyShift) {
    std::vector<Crossing> enters, leaves;
    Img->OnMouseEnter = [&](TObject* s, TShiftState sh, int x, int y) {
        enters.push_back({s, sh, x, y, Img->State()});
    };
    Img->OnMouseLeave = [&](TObject* s, TShiftState sh, int x, int y) {
        leaves.push_back({s, sh, x, y, Img->State()});
    };

    // A modifier key goes in with the move, yet the handler must get 0.
    PointAt(5, 6, ssShift);
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].Sender, Img);
    EXPECT_EQ(enters[0].Shift, 0);
    EXPECT_EQ(enters[0].X, 100 + kLeft + 5);  // the form's client origin is at screen (100, 50)
    EXPECT_EQ(enters[0].Y, 50 + kTop + 6);
    EXPECT_EQ(enters[0].Seen, imHighLight);
    EXPECT_TRUE(leaves.empty());

    MoveTo(300, 250, ssCtrl);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].Shift, 0);
    // 300 + 100 across and 250 + 50 down: the leave reports where the pointer went, outside the
    // control.
    EXPECT_EQ(leaves[0].X, 400);
    EXPECT_EQ(leaves[0].Y, 300);
    EXPECT_EQ(leaves[0].Seen, imNormal);
    EXPECT_EQ(Img->State(), imNormal);
}

// Logs the enter and leave messages that reach the panel, its own or passed on from a child. The
// test needs the list to stay empty, so the stored LParam values are not looked at.
class NotedPanel : public TPanel {
public:
    using TPanel::TPanel;
    void CMMouseEnter(TMessage& m) override {
        Notes.push_back(m.LParam);
        TPanel::CMMouseEnter(m);
    }
    void CMMouseLeave(TMessage& m) override {
        Notes.push_back(m.LParam);
        TPanel::CMMouseLeave(m);
    }
    std::vector<intptr_t> Notes;
};

TEST_F(ImagesTest, EnterAndLeaveAreNotPassedToParent) {
    auto* panel = new NotedPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(200, 100, 100, 100);
    Img->SetParent(panel);
    // Covers form pixels 210 to 241 across and 110 to 141 down, so (220, 120) hits the picture and
    // the panel gets no crossing of its own.
    Img->SetBounds(10, 10, 32, 32);
    App->ProcessMessages();

    MoveTo(220, 120);  // straight onto the picture inside the panel
    EXPECT_EQ(Img->State(), imHighLight);
    MoveTo(5, 5);  // and straight out of both
    EXPECT_EQ(Img->State(), imNormal);
    EXPECT_TRUE(panel->Notes.empty());
}

struct InertCase {
    const char* Name;
    bool Designing;
    bool Disabled;
};

void PrintTo(const InertCase& c, std::ostream* os) { *os << c.Name; }

class ImagesInertTest : public ImagesTest, public ::testing::WithParamInterface<InertCase> {};

TEST_P(ImagesInertTest, EnterAndLeaveChangeNothing) {
    Img->SetImages(MakeList(Form, 16, 16, 4));
    if (GetParam().Designing) Img->SetDesigning(true);
    if (GetParam().Disabled) Img->SetEnabled(false);
    int events = 0;
    Img->OnMouseEnter = [&](TObject*, TShiftState, int, int) { ++events; };
    Img->OnMouseLeave = [&](TObject*, TShiftState, int, int) { ++events; };
    App->ProcessMessages();
    // Reset after the pending paint, since setting up the case asks for repaints too.
    Img->Invalidations = 0;

    PointAt(16, 16);
    EXPECT_EQ(Img->State(), imNormal);
    EXPECT_EQ(At(7, 16), kBackground);  // no hover frame
    PointAway();
    EXPECT_EQ(Img->State(), imNormal);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Img->Invalidations, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ImagesInertTest,
                         ::testing::Values(InertCase{"Designing", true, false}, InertCase{"Disabled", false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A leave is ignored while the control is disabled, so the hover state outlives the pointer's real
// position. After enabling, the hover look returns with the pointer elsewhere, and it takes a
// fresh enter and leave to clear it.
TEST_F(ImagesTest, DisabledWhileHoveredKeepsHoverUntilLeaveWhileEnabled) {
    Img->SetImages(MakeList(Form, 16, 16, 4));
    PointAt(16, 16);
    Img->SetEnabled(false);
    EXPECT_EQ(At(8, 8), kImageColors[2]);
    PointAway();  // the leave comes while disabled
    EXPECT_EQ(Img->State(), imHighLight);

    Img->SetEnabled(true);
    EXPECT_EQ(At(8, 8), kImageColors[1]);
    ExpectFrame(Rect(7, 7, 25, 25), kHighlight, kShadow);

    PointAt(16, 16);
    PointAway();
    EXPECT_EQ(Img->State(), imNormal);
    EXPECT_EQ(At(8, 8), kImageColors[0]);
}

// --- the left button -------------------------------------------------------------

class ImagesButtonTest : public ImagesTest {
protected:
    // The three handlers append to one list, so the order of the events is checked along with the
    // states.
    void SetUp() override {
        ImagesTest::SetUp();
        Img->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            Seen.push_back({'D', Img->State()});
        };
        Img->OnClick = [this](TObject*) { Seen.push_back({'C', Img->State()}); };
        Img->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
            Seen.push_back({'U', Img->State()});
        };
    }
    struct Event {
        char Kind;
        TImagesState State;
        friend bool operator==(const Event&, const Event&) = default;
    };
    std::vector<Event> Seen;
};

TEST_F(ImagesButtonTest, EventsSeeStateBeforePressAndRestoredState) {
    PointAt(16, 16);
    Press();
    // The state turns to imClick after OnMouseDown has run and is put back from StateBeforeClick
    // before OnClick and OnMouseUp, so none of the three handlers sees imClick.
    EXPECT_EQ(Img->State(), imClick);
    EXPECT_EQ(Img->StateBeforeClick, imHighLight);
    Release();
    EXPECT_EQ(Img->State(), imHighLight);
    EXPECT_EQ(Seen, (std::vector<Event>{{'D', imHighLight}, {'C', imHighLight}, {'U', imHighLight}}));
}

TEST_F(ImagesButtonTest, ReleaseOutsideRestoresSavedStateWithoutClick) {
    PointAt(16, 16);
    Press();
    PointAway();  // the captured control still hears the leave
    EXPECT_EQ(Img->State(), imNormal);
    Release();
    // The leave has set imNormal, but the release writes back the state saved at the press, so
    // hover returns with the pointer outside.
    EXPECT_EQ(Img->State(), imHighLight);
    EXPECT_EQ(Seen, (std::vector<Event>{{'D', imHighLight}, {'U', imHighLight}}));
}

TEST_F(ImagesButtonTest, EnterWhileHeldShowsHoverNotPressed) {
    Img->SetImages(MakeList(Form, 16, 16, 4));
    PointAt(16, 16);
    Press();
    PointAway();
    PointAt(20, 20);
    // The new enter sets the hover state and does not go back to imClick, though the button is
    // still down. Releasing over the control still counts as a click.
    EXPECT_EQ(Img->State(), imHighLight);
    EXPECT_EQ(At(8, 8), kImageColors[1]);
    Release();
    EXPECT_EQ(Img->State(), imHighLight);
    EXPECT_EQ(Seen, (std::vector<Event>{{'D', imHighLight}, {'C', imHighLight}, {'U', imHighLight}}));
}

TEST_F(ImagesButtonTest, MouseUpHandlerMayDestroyTheControl) {
    Img->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        // The handler lives in the control: read nothing after the delete.
        TImages* dying = Img;
        // Cleared before the delete, because the captured this goes away with the handler.
        Img = nullptr;
        delete dying;
    };
    PointAt(16, 16);
    Press();
    // The control is gone when OnMouseUp returns, so the release code may touch no member after
    // raising that event, and the state has to be restored before it.
    Release();
    EXPECT_EQ(Img, nullptr);
    EXPECT_EQ(Pixel(kLeft + 8, kTop + 8), kBackground);
}

// --- size, list lifetime, writers ---------------------------------------------------

TEST_F(ImagesTest, AutoSizeTakesOneImageAssigningDoesNot) {
    Img->SetImages(MakeList(Form, 16, 20, 4));
    EXPECT_EQ(Img->Width(), 32);
    EXPECT_EQ(Img->Height(), 32);

    // Turning AutoSize on takes the size of one image, 16 x 20, at that moment. Assigning the 24 x
    // 24 list later leaves the size alone, even with AutoSize on.
    Img->SetAutoSize(true);
    EXPECT_EQ(Img->Width(), 16);
    EXPECT_EQ(Img->Height(), 20);

    Img->SetImages(MakeList(Form, 24, 24, 4));
    EXPECT_EQ(Img->Width(), 16);
    EXPECT_EQ(Img->Height(), 20);
}

TEST_F(ImagesTest, AutoSizedFramesLieOutsideOrAreCut) {
    Img->SetImages(MakeList(Form, 16, 16, 4));
    Img->SetAutoSize(true);

    // The control is now as large as the image, which therefore sits at (0, 0). Pressing shifts it
    // to (2, 2), so its last two rows and columns are lost at the edge.
    PointAt(8, 8);  // hover: the frame (-1, -1, 17, 17) lies wholly outside
    EXPECT_EQ(At(0, 0), kImageColors[1]);
    EXPECT_EQ(At(15, 15), kImageColors[1]);
    EXPECT_EQ(At(-1, -1), kBackground);
    EXPECT_EQ(At(16, 16), kBackground);

    Press();  // pressed: frame (1, 1, 19, 19) and image at (2, 2), cut at 16
    EXPECT_EQ(At(1, 1), kShadow);
    EXPECT_EQ(At(1, 8), kShadow);
    EXPECT_EQ(At(2, 2), kImageColors[3]);
    EXPECT_EQ(At(15, 15), kImageColors[3]);
    EXPECT_EQ(At(16, 8), kBackground);
    EXPECT_EQ(At(8, 16), kBackground);
}

TEST_F(ImagesTest, DestroyedListIsNeverDrawnFrom) {
    TImageList* list = MakeList(Form, 16, 16, 4);
    Img->SetImages(list);
    EXPECT_EQ(At(8, 8), kImageColors[0]);

    // Must clear the control's pointer and ask for a repaint, or the paints below would draw from
    // a deleted list.
    delete list;
    EXPECT_EQ(Img->Images(), nullptr);
    EXPECT_TRUE(Form->HasDirty());  // the picture goes at the next paint
    EXPECT_EQ(At(8, 8), kBackground);
    PointAt(16, 16);
    EXPECT_EQ(At(8, 8), kBackground);
}

TEST_F(ImagesTest, ReplacedListNoLongerWatched) {
    TImageList* first = MakeList(Form, 16, 16, 4);
    TImageList* second = MakeList(Form, 16, 16, 2);
    Img->SetImages(first);
    Img->SetImages(second);
    // The control has to stop watching the first list when it takes the second, or this delete
    // could clear its pointer to the one still in use.
    delete first;
    EXPECT_EQ(Img->Images(), second);
    EXPECT_EQ(At(8, 8), kImageColors[0]);
}

TEST_F(ImagesTest, DestroyingControlLeavesListAlive) {
    TImageList* list = MakeList(Form, 16, 16, 4);
    Img->SetImages(list);
    // The control goes first here, so its destructor must both spare the list and withdraw from
    // its notifications.
    delete Img;
    Img = nullptr;
    EXPECT_EQ(list->Count(), 4);
    delete list;  // no notification may reach the dead control
}

struct WriterCase {
    const char* Name;
    // A plain function pointer, so the lambdas can capture nothing and are handed the list as an
    // argument.
    void (*Write)(TImages*, TImageList*);
};

TEST_F(ImagesTest, EveryWriterRequestsOneRepaintEvenWithoutChange) {
    TImageList* list = MakeList(Form, 16, 16, 1);
    // The order matters: the second entry writes the list that the first one has just set, so
    // nothing changes.
    const WriterCase cases[] = {
        {"Images", [](TImages* c, TImageList* l) { c->SetImages(l); }},
        {"SameImages", [](TImages* c, TImageList* l) { c->SetImages(l); }},
        {"NoImages", [](TImages* c, TImageList*) { c->SetImages(nullptr); }},
        {"SameTransparent", [](TImages* c, TImageList*) { c->SetTransparent(true); }},
        {"SameBorderWidth", [](TImages* c, TImageList*) { c->SetBorderWidth(1); }},
        {"NegativeBorderWidth", [](TImages* c, TImageList*) { c->SetBorderWidth(-4); }},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Settles the request left by the case before, so that the dirty area found below belongs
        // to this writer.
        App->ProcessMessages();
        Img->Invalidations = 0;
        c.Write(Img, list);
        EXPECT_EQ(Img->Invalidations, 1);
        EXPECT_FALSE(Form->DirtyRects().empty());
    }
    EXPECT_EQ(Img->BorderWidth(), -4);  // stored unchanged, not validated
}

// --- overflow --------------------------------------------------------------------------

TEST_F(ImagesTest, OverflowShowsOneMessagePerPaintAndFormGoesOn) {
    Img->SetImages(MakeList(Form, 16, 16, 4));
    Img->SetTransparent(false);
    Img->SetColor(RGB(1, 2, 3));
    // Overflows in the resting look too, although no frame is drawn there.
    Img->SetBorderWidth(INT_MAX);
    App->ProcessMessages();
    ASSERT_EQ(Backend->Messages().size(), 1u);
    EXPECT_NE(Backend->Messages()[0].Text.find("Integer overflow"), std::string::npos);
    EXPECT_EQ(At(16, 16), RGB(1, 2, 3));  // the fill before the failure stays

    // A failed paint is not retried on its own: the pixel read above adds no message, and this
    // request brings exactly one more.
    Img->Invalidate();
    App->ProcessMessages();
    EXPECT_EQ(Backend->Messages().size(), 2u);

    // A usable width is enough to recover, and the message count stays at 2.
    Img->SetBorderWidth(1);
    PointAt(16, 16);
    EXPECT_EQ(Img->State(), imHighLight);
    EXPECT_EQ(At(8, 8), kImageColors[1]);
    EXPECT_EQ(Backend->Messages().size(), 2u);
}

}  // namespace
