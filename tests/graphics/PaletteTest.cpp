/*
 * Checks that system colours resolve through the palette installed last, and that plain RGB
 * colours are left alone. The palette is shared by the whole process: SetSystemPalette replaces
 * it, ColorToRGB reads it, and constructing a TApplication installs the one that fits the
 * backend's colour scheme. The last test follows that path to the pixels of a painted form.
 */
#include <gtest/gtest.h>

#include <memory>

#include <panelkit/backend/HeadlessBackend.h>
#include <panelkit/controls/Form.h>
#include <panelkit/controls/Panel.h>
#include <panelkit/graphics/Color.h>
#include <panelkit/runtime/Application.h>

using namespace panelkit;

namespace {

// Every test leaves the light palette behind, as the next one expects.
class PaletteTest : public ::testing::Test {
protected:
    void TearDown() override { SetSystemPalette(LightPalette()); }
};

TEST_F(PaletteTest, SystemColoursFollowTheInstalledPaletteAndRgbStays) {
    struct Case {
        TColor Color;
        bool System;
    };
    const Case cases[] = {{clBtnFace, true},  {clWindow, true},      {clHighlight, true}, {clWindowText, true},
                          {clBtnShadow, true}, {clInfoBk, true},      {clInfoText, true},  {clLime, false},
                          {clGray, false},     {RGB(1, 2, 3), false}};
    for (const TSystemPalette* p : {&LightPalette(), &DarkPalette()}) {
        SetSystemPalette(*p);
        for (const Case& c : cases) {
            SCOPED_TRACE(ColorToIdent(c.Color));
            // The low byte of a system colour is its index in the palette. The other colours must
            // come back unchanged under both palettes.
            const TColor want = c.System ? p->Colors[c.Color & 0xFF] : c.Color;
            EXPECT_EQ(ColorToRGB(c.Color), want);
        }
    }
}

TEST_F(PaletteTest, DarkSchemeIsDarkAndKeepsBevelOrder) {
    auto luma = [](TColor c) {
        const auto v = static_cast<uint32_t>(ColorToRGB(c));
        // Red is in the lowest byte, then green and blue, weighted 3, 6 and 1. White gives 2550
        // and lime 1530. Only the order of the results matters, not their scale.
        return static_cast<int>((v & 0xFF) * 3 + ((v >> 8) & 0xFF) * 6 + ((v >> 16) & 0xFF));
    };
    for (TColorScheme s : {TColorScheme::Light, TColorScheme::Dark}) {
        SetSystemPalette(PaletteFor(s));
        SCOPED_TRACE(s == TColorScheme::Dark ? "dark" : "light");
        const bool dark = s == TColorScheme::Dark;
        // Comparing with `dark` tests both directions: the window must be darker than its text in
        // the dark scheme and must not be in the light one.
        EXPECT_EQ(luma(clWindow) < luma(clWindowText), dark);
        EXPECT_EQ(luma(clBtnFace) < luma(clBtnText), dark);
        EXPECT_EQ(luma(clInfoBk) < luma(clInfoText), dark);
        // Raised and sunken edges read the same way in both schemes.
        EXPECT_GE(luma(clBtnHighlight), luma(clBtnFace));
        EXPECT_GT(luma(clBtnFace), luma(clBtnShadow));
        EXPECT_GT(luma(clBtnShadow), luma(cl3DDkShadow));
        EXPECT_NE(ColorToRGB(clHighlight), ColorToRGB(clWindow));
    }
}

TEST_F(PaletteTest, ReplacedPaletteKeepsOnlyRgbValues) {
    TSystemPalette p = LightPalette();
    p.Colors[COLOR_BTNFACE] = RGB(1, 2, 3);
    p.Colors[COLOR_WINDOW] = clBtnFace;  // a system colour cannot stand in a palette
    SetSystemPalette(p);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
    // The top byte has to be clear, so the result is a plain RGB value and not another system
    // colour that would need resolving again.
    EXPECT_EQ(ColorToRGB(clWindow) & 0xFF000000, 0);
    // An index as high as 200 must give black instead of failing.
    EXPECT_EQ(ColorToRGB(SysColor(200)), RGB(0, 0, 0));
}

TEST_F(PaletteTest, ApplicationTakesTheDesktopSchemeAndFormsPaintWithIt) {
    for (TColorScheme s : {TColorScheme::Dark, TColorScheme::Light}) {
        auto backend = std::make_unique<HeadlessBackend>();
        // The scheme has to be set before the application is constructed, since that is when the
        // palette is chosen.
        backend->SetColorScheme(s);
        // Moving the unique_ptr hands over the pointer and not the object, so this reference stays
        // good while the application keeps the backend.
        HeadlessBackend& b = *backend;
        TApplication app(std::move(backend));
        auto* form = new TForm(&app);
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 50, 50);
        panel->SetColor(clLime);
        form->ShowForm();
        app.ProcessMessages();
        // The panel covers 10 to 60 in both directions, so (100, 100) shows the form's own face
        // and (30, 30) the panel's lime.
        EXPECT_EQ(b.PixelAt(form->Window(), 100, 100), PaletteFor(s).Colors[COLOR_BTNFACE]);
        EXPECT_EQ(b.PixelAt(form->Window(), 30, 30), clLime);
        // A palette installed later shows at the next paint.
        SetSystemPalette(PaletteFor(s == TColorScheme::Dark ? TColorScheme::Light : TColorScheme::Dark));
        // Requests the paint that brings in the new palette. ProcessMessages then carries it out.
        form->Invalidate();
        app.ProcessMessages();
        EXPECT_NE(b.PixelAt(form->Window(), 100, 100), PaletteFor(s).Colors[COLOR_BTNFACE]);
        EXPECT_EQ(b.PixelAt(form->Window(), 30, 30), clLime);
    }
}

}  // namespace
