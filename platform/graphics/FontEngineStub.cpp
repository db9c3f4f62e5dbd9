// Temporary fixed-metric face until the FreeType engine lands.
#include "core/Types.h"
#include "graphics/Canvas.h"
#include "graphics/FontEngine.h"

namespace {
class StubFace : public FontFace {
public:
    int Ascent() const override { return 11; }
    int Descent() const override { return 2; }
    // Every byte advances six pixels, so "abc" measures 18.
    int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()) * 6; }
    void DrawText(Surface&, const TRect&, int, int, std::string_view, uint32_t) const override {}
    void DrawUnderline(Surface&, const TRect&, int, int, int, uint32_t) const override {}
    std::string Describe() const override { return "stub"; }
};
}  // namespace

const FontFace& ResolveFontFace(const std::string&, int, TFontStyles, int) {
    // Built on the first call and shared by all later ones, so the returned reference outlives the
    // call whatever font was asked for.
    static StubFace face;
    return face;
}

// One line height, StubFace's 11 + 2, regardless of text or format.
int DrawTextA(HDC, const char*, int, TRect*, unsigned) { return 13; }
