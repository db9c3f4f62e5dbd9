/*
 * Keeps a font's attributes, converts its height between pixels and points, and publishes its
 * properties for stored descriptions. The matching face is looked up lazily: setters for name,
 * height, style and quality clear the cached pointer, and the next Face() call resolves it again.
 * Setters don't compare old and new values, so setting the same value still raises OnChange.
 */
#include <panelkit/graphics/Font.h>

#include <panelkit/graphics/internal/FontEngine.h>

#include <panelkit/core/Published.h>

namespace panelkit {

TFont::TFont() = default;

// The new object's OnChange is still empty here, so Assign notifies nobody.
TFont::TFont(const TFont& other) : TObject() { Assign(other); }

TFont& TFont::operator=(const TFont& other) {
    if (this != &other) Assign(other);
    return *this;
}

void TFont::Assign(const TFont& other) {
    if (&other == this) return;
    // Compared before the copying below, which would make every field equal. Colour and charset
    // are left out because the face lookup doesn't take them.
    const bool faceSame = FName == other.FName && FHeight == other.FHeight && FStyle == other.FStyle &&
                          FPixelsPerInch == other.FPixelsPerInch && FQuality == other.FQuality;
    FName = other.FName;
    FHeight = other.FHeight;
    FStyle = other.FStyle;
    FColor = other.FColor;
    FCharset = other.FCharset;
    FPixelsPerInch = other.FPixelsPerInch;
    FQuality = other.FQuality;
    if (faceSame) {
        // Equal attributes mean a face already resolved here stays valid; otherwise the other
        // font's is borrowed, sparing a lookup.
        if (!FFace) FFace = other.FFace;
    } else {
        // May be null when the other font has not resolved its face; Face() then does so on first
        // use.
        FFace = other.FFace;
    }
    if (OnChange) OnChange(this);
}

void TFont::SetName(const std::string& v) {
    FName = v;
    FFace = nullptr;
    Changed();
}

void TFont::SetHeight(int v) {
    FHeight = v;
    FFace = nullptr;
    Changed();
}

int TFont::Size() const {
    // Size in points from the character height, rounded like MulDiv.
    const long long num = -static_cast<long long>(FHeight) * 72;
    // Half the divisor is added away from zero because integer division truncates. Height -11 at
    // 96 per inch gives (792 + 48) / 96 = 8 points; a positive height gives a negative size.
    const long long q = (num >= 0 ? num + FPixelsPerInch / 2 : num - FPixelsPerInch / 2) / FPixelsPerInch;
    return static_cast<int>(q);
}

void TFont::SetSize(int points) {
    const long long num = -static_cast<long long>(points) * FPixelsPerInch;
    // The inverse, rounded by half of 72: 8 points at 96 per inch give (-768 - 36) / 72 = -11.
    SetHeight(static_cast<int>((num >= 0 ? num + 36 : num - 36) / 72));
}

void TFont::SetStyle(TFontStyles v) {
    FStyle = v;
    FFace = nullptr;
    Changed();
}

void TFont::SetQuality(TFontQuality v) {
    FQuality = v;
    FFace = nullptr;
    Changed();
}

void TFont::SetColor(TColor v) {
    FColor = v;
    Changed();
}

void TFont::SetCharset(TFontCharset v) {
    FCharset = v;
    Changed();
}

const FontFace& TFont::Face() const {
    if (!FFace) FFace = &ResolveFontFace(FName, FHeight, FStyle, FPixelsPerInch, FQuality);
    return *FFace;
}

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

namespace {

const char* CharsetToIdent(int64_t v) {
    switch (v) {
        case ANSI_CHARSET: return "ANSI_CHARSET";
        case DEFAULT_CHARSET: return "DEFAULT_CHARSET";
        // Null means the value has no identifier.
        default: return nullptr;
    }
}

bool IdentToCharset(std::string_view s, int64_t& v) {
    if (s == "ANSI_CHARSET") v = ANSI_CHARSET;
    else if (s == "DEFAULT_CHARSET") v = DEFAULT_CHARSET;
    else return false;
    return true;
}

constexpr TIdentMap kCharsetIdents{&CharsetToIdent, &IdentToCharset};

constexpr TEnumIdent kFontStyleIdents[] = {
    {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
constexpr TEnumType kFontStylesType{"TFontStyles", kFontStyleIdents};

}  // namespace

const TClassInfo& TFont::StaticClassInfo() {
    // Built once, on the first call, and shared by all fonts.
    static const TClassInfo info(TPublished<TFont>("TFont", nullptr)
                                     .Int("Charset", &TFont::Charset, &TFont::SetCharset)
                                     .Idents(kCharsetIdents)
                                     .Color("Color", &TFont::Color, &TFont::SetColor)
                                     .Int("Height", &TFont::Height, &TFont::SetHeight)
                                     .Str("Name", &TFont::Name, &TFont::SetName)
                                     // Read, never written: Height says the same.
                                     .Int("Size", &TFont::Size, &TFont::SetSize)
                                     .Range(-32768, 32767)
                                     .StoredIf([](const TFont&) { return false; })
                                     .SetOf("Style", &TFont::Style, &TFont::SetStyle, kFontStylesType));
    return info;
}

}  // namespace panelkit
