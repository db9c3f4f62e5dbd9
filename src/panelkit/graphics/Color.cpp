/*
 * Resolves colour values to RGB or surface pixels and translates between colours and their
 * identifiers. A TColor is either plain RGB or a reference into the current system palette,
 * gPalette, which starts out light and is replaced through SetSystemPalette. ColorToRGB does the
 * lookup at the time of the call, and ColorToPixel builds on it, so a palette change affects later
 * drawing but not pixels already written.
 */
#include <panelkit/graphics/Color.h>

#include <cstring>

namespace panelkit {

namespace {

struct TPaletteEntry {
    int Index;
    TColor Value;
};

template <size_t N>
constexpr TSystemPalette MakePalette(const TPaletteEntry (&entries)[N]) {
    TSystemPalette p;  // indexes nobody sets stay black
    // Evaluated at compile time for both schemes, where an index outside the array would fail to
    // compile.
    for (const TPaletteEntry& e : entries) p.Colors[e.Index] = e.Value;
    return p;
}

// A classic light desktop scheme.
constexpr TSystemPalette kLight = MakePalette({
    TPaletteEntry{COLOR_WINDOW, RGB(255, 255, 255)}, {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_HIGHLIGHT, RGB(10, 36, 106)},            {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(212, 208, 200)},            {COLOR_BTNSHADOW, RGB(128, 128, 128)},
    {COLOR_GRAYTEXT, RGB(128, 128, 128)},           {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},       {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
    {COLOR_3DLIGHT, RGB(212, 208, 200)},            {COLOR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, RGB(255, 255, 225)},
});

// Its dark counterpart: the same relations of light and shade (highlight
// above face above shadow above dark shadow), so bevels still read as
// raised or sunken.
constexpr TSystemPalette kDark = MakePalette({
    TPaletteEntry{COLOR_WINDOW, RGB(30, 30, 30)}, {COLOR_WINDOWTEXT, RGB(232, 232, 232)},
    {COLOR_HIGHLIGHT, RGB(38, 79, 140)},          {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(56, 56, 58)},             {COLOR_BTNSHADOW, RGB(28, 28, 30)},
    {COLOR_GRAYTEXT, RGB(128, 128, 128)},         {COLOR_BTNTEXT, RGB(232, 232, 232)},
    {COLOR_BTNHIGHLIGHT, RGB(100, 100, 104)},     {COLOR_3DDKSHADOW, RGB(12, 12, 12)},
    {COLOR_3DLIGHT, RGB(72, 72, 76)},             {COLOR_INFOTEXT, RGB(232, 232, 232)},
    {COLOR_INFOBK, RGB(64, 64, 48)},
});

// A modifiable copy, so replacing it leaves kLight and kDark as they are.
TSystemPalette gPalette = kLight;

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
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},       {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

const TSystemPalette& LightPalette() { return kLight; }
const TSystemPalette& DarkPalette() { return kDark; }
// Chooses one of the two fixed schemes without touching the current palette.
const TSystemPalette& PaletteFor(TColorScheme scheme) { return scheme == TColorScheme::Dark ? kDark : kLight; }
// Returns a reference to the live palette, so a caller holding it sees later changes.
const TSystemPalette& SystemPalette() { return gPalette; }

void SetSystemPalette(const TSystemPalette& palette) {
    gPalette = palette;
    // Entries hold RGB values only: a system colour there would resolve
    // through the palette again.
    for (TColor& c : gPalette.Colors) c = static_cast<TColor>(static_cast<uint32_t>(c) & 0x00FFFFFFu);
}

TColor ColorToRGB(TColor c) {
    // A top byte of 0xFF marks a system colour, with its index in the low byte. An index beyond
    // the table gives black instead of reading past the end.
    if ((static_cast<uint32_t>(c) & 0xFF000000u) == 0xFF000000u) {
        const uint32_t index = static_cast<uint32_t>(c) & 0xFFu;
        return index < kSysColorCount ? gPalette.Colors[index] : RGB(0, 0, 0);
    }
    // Any other top byte is dropped, leaving plain RGB.
    return static_cast<TColor>(static_cast<uint32_t>(c) & 0x00FFFFFFu);
}

uint32_t ColorToPixel(TColor c) {
    const auto v = static_cast<uint32_t>(ColorToRGB(c));
    // TColor keeps red in the lowest byte while a pixel keeps blue there, so the two swap:
    // 0x000080FF becomes 0xFFFF8000.
    const uint32_t r = v & 0xFFu, g = (v >> 8) & 0xFFu, b = (v >> 16) & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

TColor PixelToColor(uint32_t px) {
    // Undoes that swap and drops alpha; each cast keeps just the low 8 bits. A system colour drawn
    // earlier comes back as its RGB value, not as the reference.
    return RGB(static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px));
}

const char* ColorToIdent(TColor c) {
    // Compares the stored value, not the resolved one, so a system colour finds its own name even
    // when a plain colour looks the same.
    for (const auto& n : kNames)
        if (n.Value == c) return n.Name;
    // An unnamed colour yields an empty string, never null, so the result can be used as text
    // directly.
    return "";
}

bool IdentToColor(const char* ident, TColor& out) {
    for (const auto& n : kNames)
        if (std::strcmp(n.Name, ident) == 0) {
            out = n.Value;
            return true;
        }
    return false;
}

}  // namespace panelkit
