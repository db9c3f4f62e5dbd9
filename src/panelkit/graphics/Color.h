#pragma once
#include <cstdint>
#include <panelkit/core/Export.h>

namespace panelkit {

/// 0x00BBGGRR for RGB values; system colours have the top byte 0xFF and the
/// system colour index in the low byte, resolved through one palette.
using TColor = int32_t;

/// The colour of these red, green and blue amounts.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<TColor>(static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                               (static_cast<uint32_t>(b) << 16));
}

/// The system colour of a COLOR_* index.
constexpr TColor SysColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }

///@{
/// System colour indexes: what each stands for is the palette's (SystemPalette).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
///@}
/// How many system colour indexes a palette holds.
constexpr int kSysColorCount = 32;

///@{
/// The system colours, resolved through the current palette when drawn: window background and text,
/// selection, button face, shadow and highlight, disabled text, 3D edges, and the hint window's text and
/// background.
constexpr TColor clWindow = SysColor(COLOR_WINDOW);
constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
///@}

///@{
/// The sixteen named RGB colours.
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);
///@}
constexpr TColor clNone = 0x1FFFFFFF;  ///< no colour: nothing is drawn, no pixel is transparent
constexpr TColor clDefault = 0x20000000;  ///< the default of the context (an image list's mask: the bottom-left pixel)

/// What the system colours stand for, by COLOR_* index, as RGB values. A
/// program may install its own; forms repaint with it at their next paint.
struct PANELKIT_API TSystemPalette {
    TColor Colors[kSysColorCount] = {};  ///< by COLOR_* index, 0x00BBGGRR
};
/// The desktop's colour scheme, light or dark, which picks the palette.
enum class TColorScheme : uint8_t { Light, Dark };
///@{
/// The built-in palettes of the light and the dark scheme.
PANELKIT_API const TSystemPalette& LightPalette();
PANELKIT_API const TSystemPalette& DarkPalette();
PANELKIT_API const TSystemPalette& PaletteFor(TColorScheme scheme);
///@}
///@{
/// The palette system colours resolve through now (the light one unless set).
PANELKIT_API const TSystemPalette& SystemPalette();
PANELKIT_API void SetSystemPalette(const TSystemPalette& palette);
///@}

/// Resolves system colours through the current palette; the result is
/// 0x00BBGGRR.
PANELKIT_API TColor ColorToRGB(TColor c);

///@{
/// Surface pixels are 0xAARRGGBB with alpha 0xFF.
PANELKIT_API uint32_t ColorToPixel(TColor c);
PANELKIT_API TColor PixelToColor(uint32_t px);
///@}

///@{
/// Named colours as a stored description writes them ("clLime"); empty when
/// the colour has no name.
PANELKIT_API const char* ColorToIdent(TColor c);
PANELKIT_API bool IdentToColor(const char* ident, TColor& out);
///@}

}  // namespace panelkit
