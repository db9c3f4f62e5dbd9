/*
 * Converts TColor values to plain RGB, to surface pixels, and to and from identifier names. A
 * TColor keeps red in its low byte; a top byte of 0xFF marks a palette index instead. ColorToPixel
 * resolves through ColorToRGB first, so callers may pass either kind. The name lookups compare raw
 * values without resolving them.
 */
#include <panelkit/graphics/Color.h>

#include <cstring>

namespace panelkit {

namespace {

// A classic light desktop scheme.
TColor SystemPalette(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        case COLOR_BTNFACE: return RGB(212, 208, 200);
        case COLOR_BTNSHADOW: return RGB(128, 128, 128);
        case COLOR_GRAYTEXT: return RGB(128, 128, 128);
        case COLOR_BTNTEXT: return RGB(0, 0, 0);
        case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
        case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
        case COLOR_3DLIGHT: return RGB(212, 208, 200);
        // An index outside the table resolves to black.
        default: return RGB(0, 0, 0);
    }
}

struct NamedColor {
    TColor Value;
    const char* Name;
};

constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"},         {clMaroon, "clMaroon"},       {clGreen, "clGreen"},
    {clOlive, "clOlive"},         {clNavy, "clNavy"},           {clPurple, "clPurple"},
    {clTeal, "clTeal"},           {clGray, "clGray"},           {clSilver, "clSilver"},
    {clRed, "clRed"},             {clLime, "clLime"},           {clYellow, "clYellow"},
    {clBlue, "clBlue"},           {clFuchsia, "clFuchsia"},     {clAqua, "clAqua"},
    {clWhite, "clWhite"},         {clWindow, "clWindow"},       {clWindowText, "clWindowText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},     {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},     {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

TColor ColorToRGB(TColor c) {
    // All eight top bits must be set: 0xFF00000F looks up index 15.
    if ((static_cast<uint32_t>(c) & 0xFF000000u) == 0xFF000000u)
        return SystemPalette(static_cast<int>(static_cast<uint32_t>(c) & 0xFFu));
    // Any other top byte is dropped, so 0x02123456 becomes 0x00123456.
    return static_cast<TColor>(static_cast<uint32_t>(c) & 0x00FFFFFFu);
}

uint32_t ColorToPixel(TColor c) {
    const auto v = static_cast<uint32_t>(ColorToRGB(c));
    const uint32_t r = v & 0xFFu, g = (v >> 8) & 0xFFu, b = (v >> 16) & 0xFFu;
    // Red and blue trade places and alpha is set opaque: RGB(10, 36, 106), stored as 0x006A240A,
    // becomes 0xFF0A246A.
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

TColor PixelToColor(uint32_t px) {
    // The casts keep eight bits each, which discards alpha.
    return RGB(static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px));
}

const char* ColorToIdent(TColor c) {
    for (const auto& n : kNames)
        if (n.Value == c) return n.Name;
    // An unlisted colour yields an empty string, not null.
    return "";
}

bool IdentToColor(const char* ident, TColor& out) {
    // Matching is case-sensitive, and ident must not be null.
    for (const auto& n : kNames)
        if (std::strcmp(n.Name, ident) == 0) {
            out = n.Value;
            return true;
        }
    // On failure out keeps its previous value.
    return false;
}

}  // namespace panelkit
