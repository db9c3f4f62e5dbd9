// The live preview's core: a good description replaces the form on screen,
// a bad one leaves the last good form with the error and its line along
// its bottom, and the next good one clears it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Preview.h"
#include "Unit1.h"
#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/components/Registration.h>

using namespace panelkit;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    // The backend's address is kept before ownership moves into the application, so that PixelAt
    // can still reach it. The demo's classes are registered before any test reads a description
    // that names them.
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        Backend = backend.get();
        App = std::make_unique<TApplication>(std::move(backend));
        RegisterDemoClasses();
        Preview = std::make_unique<TPreview>(*App);
    }
    // The preview was built on a reference to the application, so it goes first.
    void TearDown() override {
        Preview.reset();
        App.reset();
    }
    // The colour at a point of the shown form's client area, once painted.
    uint32_t PixelAt(int x, int y) {
        // Pending messages are handled first, so that the pixels read are those of the form as it
        // now stands.
        App->ProcessMessages();
        const auto* w = Backend->FindWindow(Preview->Form()->Window());
        // The mask drops the top byte, so 0xFF00FF00 compares as 0x00FF00. A missing window gives
        // 0, which equals none of the expected colours and so fails the check.
        return w ? w->Pixels.Row(y)[x] & 0xFFFFFFu : 0;
    }
    // The panel fills the 200 by 100 client area, so the point (100, 50) that the tests sample
    // shows its colour. The caption is put between quotes unescaped, so it must not hold a quote
    // itself.
    static std::string Panel(const char* color, const char* caption = "Tools") {
        return std::string("object F : TForm {\n  Left = 10\n  Top = 20\n  ClientWidth = 200\n  ClientHeight = 100\n"
                           "  object P : TToolPanel {\n    Align = alClient\n    Caption = \"") +
               caption + "\"\n    Color = " + color + "\n  }\n}\n";
    }
    HeadlessBackend* Backend = nullptr;
    std::unique_ptr<TApplication> App;
    std::unique_ptr<TPreview> Preview;
};

struct Step {
    const char* name;
    std::string text;
    bool reads;
    int errorLine;         // 0: no error shown
    // For a refused step this is the colour of the last good description.
    uint32_t bodyColour;   // the tool panel's body, 0x00RRGGBB
};

TEST_F(PreviewTest, KeepsTheLastGoodFormAndShowsTheErrorWithItsLine) {
    const Step steps[] = {
        {"a first description", Panel("clLime"), true, 0, 0x00FF00},
        {"a syntax error", "object F : TForm {\n  Color = \n}\n", false, 3, 0x00FF00},
        {"an unknown property", "object F : TForm {\n  Colour = clRed\n}\n", false, 2, 0x00FF00},
        {"fixed, another colour", Panel("clBlue"), true, 0, 0x0000FF},
        {"an unknown class", "object F : TForm {\n  object X : TNoSuch {\n  }\n}\n", false, 2, 0x0000FF},
    };
    TForm* lastGood = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Preview->Show(s.text, "."), s.reads);
        ASSERT_NE(Preview->Form(), nullptr);
        // True on the refused steps as well, since the first step already put a described form on
        // screen.
        EXPECT_TRUE(Preview->ShowsDescription());
        if (s.reads) {
            EXPECT_NE(Preview->Form(), lastGood) << "a good description gets a form of its own";
            lastGood = Preview->Form();
            EXPECT_EQ(Preview->ErrorStrip(), nullptr);
            EXPECT_EQ(Preview->Error(), "");
        } else {
            EXPECT_EQ(Preview->Form(), lastGood) << "the last good form stays";
            ASSERT_NE(Preview->ErrorStrip(), nullptr);
            EXPECT_EQ(Preview->ErrorLine(), s.errorLine);
            EXPECT_NE(Preview->ErrorStrip()->Caption().find("line " + std::to_string(s.errorLine) + ":"),
                      std::string::npos)
                << Preview->ErrorStrip()->Caption();
            EXPECT_EQ(Preview->ErrorStrip()->Align(), alBottom);
            EXPECT_EQ(Preview->ErrorStrip()->Top() + Preview->ErrorStrip()->Height(), Preview->Form()->ClientHeight());
            // Samples near the bottom right corner: (197, 98) in the 200 by 100 client area.
            const int stripY = Preview->Form()->ClientHeight() - 2;
            EXPECT_EQ(PixelAt(Preview->Form()->ClientWidth() - 3, stripY), 0xB40000u) << "the strip is drawn";
        }
        // The window stays where it was.
        EXPECT_EQ(Preview->Form()->Left(), 10);
        EXPECT_EQ(Preview->Form()->Top(), 20);
        EXPECT_EQ(PixelAt(100, 50), s.bodyColour);
        EXPECT_EQ(App->Forms().size(), 1u) << "the old form is freed";
    }
}

// With no good form to keep, the preview still needs a window to carry the error strip;
// ShowsDescription tells that form apart from a described one.
TEST_F(PreviewTest, AnErrorBeforeAnyGoodDescriptionGetsAFormOfItsOwn) {
    EXPECT_FALSE(Preview->ShowFile("/nonexistent/panel.form"));
    ASSERT_NE(Preview->Form(), nullptr);
    EXPECT_FALSE(Preview->ShowsDescription());
    ASSERT_NE(Preview->ErrorStrip(), nullptr);
    EXPECT_NE(Preview->ErrorStrip()->Caption().find("cannot open /nonexistent/panel.form"), std::string::npos);
    EXPECT_TRUE(Preview->Show(Panel("clLime"), "."));
    EXPECT_TRUE(Preview->ShowsDescription());
    EXPECT_EQ(PixelAt(100, 50), 0x00FF00u);
}

TEST_F(PreviewTest, ShowsTheDemosOwnDescription) {
    ASSERT_TRUE(Preview->ShowFile(std::string(PANELKIT_SOURCE_DIR) + "/app/Unit1.form")) << Preview->Error();
    // The cast succeeds only if the form was created as the program's own class, not as a plain
    // TForm.
    EXPECT_NE(dynamic_cast<TForm1*>(Preview->Form()), nullptr);
}

}  // namespace
