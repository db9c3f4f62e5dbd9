#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <panelkit/core/Events.h>
#include <panelkit/core/Export.h>
#include <panelkit/graphics/Color.h>

namespace panelkit {

/// Bold, italic, underline and strike-out, as fs... flags.
using TFontStyles = uint8_t;
enum : TFontStyles { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

///@{
/// The character set a description names; text is UTF-8 whatever it says.
using TFontCharset = uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
///@}

/// How a font's glyphs are rasterised: as the desktop's font configuration
/// says for the face (the default), crisp one-bit, grey anti-aliased, or
/// anti-aliased per subpixel (RGB order).
enum TFontQuality : uint8_t { fqDesktop, fqCrisp, fqGrey, fqSubpixel };

class FontFace;
class TClassInfo;

/// A logical font. Height < 0 is the character height in pixels (without
/// internal leading), Height > 0 the cell height; Size is in points at the
/// font's PixelsPerInch.
class PANELKIT_API TFont : public TObject {
public:
    ///@{
    /// A font of the default face ("MS Sans Serif", substituted, 11 pixels high); copies copy every attribute
    /// but OnChange.
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    ///@}

    /// Copies every attribute and raises OnChange once.
    void Assign(const TFont& other);

    ///@{
    /// The family asked for; a missing one is substituted (the demo's "MS Sans Serif").
    const std::string& Name() const { return FName; }
    void SetName(const std::string& v);
    ///@}
    ///@{
    /// Height in pixels (below 0 the character height, above 0 the cell height), or Size in points at
    /// PixelsPerInch; each sets the other.
    int Height() const { return FHeight; }
    void SetHeight(int v);
    int Size() const;
    void SetSize(int points);
    ///@}
    ///@{
    /// Bold, italic, underline, strike-out.
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    ///@}
    ///@{
    /// The colour text is drawn in.
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    ///@}
    ///@{
    /// Kept for descriptions; text is UTF-8.
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset v);
    ///@}
    ///@{
    /// How glyphs are rasterised.
    TFontQuality Quality() const { return FQuality; }
    void SetQuality(TFontQuality v);
    ///@}
    ///@{
    /// The resolution Size is counted at (96 unless set).
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v > 0 ? v : 96; }
    ///@}

    /// True when both would draw alike (PixelsPerInch aside).
    bool SameAs(const TFont& o) const {
        return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FColor == o.FColor &&
               FCharset == o.FCharset && FQuality == o.FQuality;
    }

    /// The resolved face; looked up once per change of name, height or style.
    const FontFace& Face() const;

    /// Stored as a nested object of its control: Charset, Color, Height,
    /// Name, Style. A description may give Size instead of Height, in points
    /// at 96 pixels per inch (the form is scaled as a whole afterwards).
    static const TClassInfo& StaticClassInfo();

    /// Raised after an attribute changed.
    TNotifyEvent OnChange;

private:
    void Changed();

    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    int FPixelsPerInch = 96;
    TFontQuality FQuality = fqDesktop;
    mutable const FontFace* FFace = nullptr;
};

}  // namespace panelkit
