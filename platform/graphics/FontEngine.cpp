// FreeType renders, fontconfig finds the files. Faces and glyphs are cached
// for the life of the process so that painting never loads or allocates once
// the glyphs it needs have been seen.
#include <panelkit/graphics/FontEngine.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <panelkit/core/Exceptions.h>

namespace panelkit {

namespace {

// Default character height when a font asks for 0: an 8-point UI font at 96 ppi.
constexpr int kDefaultHeight = -11;
// Glyphs are cached per byte; a huge pixel size is clamped so a cache stays bounded.
constexpr int kMaxPixelSize = 1024;

// Desktop UI families that are rarely installed here, mapped to metric-compatible
// free ones before fontconfig is asked.
struct Substitute {
    const char* Name;
    const char* Family;
};
constexpr Substitute kSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans"},   {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},          {"Arial", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},        {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
};

bool SameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

std::string SubstituteFamily(const std::string& name) {
    if (name.empty()) return "sans-serif";
    for (const Substitute& s : kSubstitutes)
        if (SameNameIgnoringCase(name, s.Name)) return s.Family;
    return name;
}

// Text bytes are Windows-1252: 0x80-0x9F carry typographic characters, every
// other byte is its Latin-1 code point. Unassigned bytes keep their C1 value.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

FT_ULong ByteToCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
    return b;
}

int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int64_t RoundDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

int SaturateInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// The vertical design metrics a cell is built from: the OS/2 table's Windows
// ascent and descent, which font makers set to enclose every glyph and which
// define a UI font's cell; hhea when the table is missing or blank.
struct DesignMetrics {
    int64_t Upem;
    int64_t Ascender;
    int64_t Descender;
};

DesignMetrics ReadDesignMetrics(FT_Face face) {
    DesignMetrics m{face->units_per_EM > 0 ? face->units_per_EM : 2048, face->ascender, -face->descender};
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.Ascender = os2->usWinAscent;
        m.Descender = os2->usWinDescent;
    }
    return m;
}

// Ascent and descent at a pixel size are rounded outward so that the cell
// holds every glyph: Liberation Sans at 11 px gives 9.96 + 2.33, hence 10 + 3.
int CellAscent(const DesignMetrics& m, int ppem) { return static_cast<int>(CeilDiv(m.Ascender * ppem, m.Upem)); }
int CellDescent(const DesignMetrics& m, int ppem) { return static_cast<int>(CeilDiv(m.Descender * ppem, m.Upem)); }

// A negative height is the em size; a positive one the cell height, met by the
// largest em whose cell does not exceed it.
int PixelSizeFor(int height, const DesignMetrics& m) {
    if (height == 0) height = kDefaultHeight;
    if (height < 0) return static_cast<int>(std::min<int64_t>(-int64_t{height}, kMaxPixelSize));
    const auto cell = [&](int p) { return CellAscent(m, p) + CellDescent(m, p); };
    const int64_t span = std::max<int64_t>(1, m.Ascender + m.Descender);
    int p = static_cast<int>(std::clamp<int64_t>(int64_t{height} * m.Upem / span, 1, kMaxPixelSize));
    while (p < kMaxPixelSize && cell(p + 1) <= height) ++p;
    while (p > 1 && cell(p) > height) --p;
    return p;
}

struct Glyph {
    bool Ready = false;
    int Advance = 0;
    int Left = 0;  // bitmap offset from the pen position
    int Top = 0;   // bitmap top above the baseline
    int Width = 0;
    int Rows = 0;
    std::vector<uint8_t> Coverage;  // Width * Rows, 0 or 255
};

// One font file at one pixel size with its synthetic emboldening or slant,
// shared by the faces that differ only in underline and strike-out.
class GlyphSet {
public:
    GlyphSet(FT_Face face, int ppem, bool embolden, bool oblique, std::string family, std::string file)
        : FFace(face), FEmbolden(embolden), FOblique(oblique), FFamily(std::move(family)), FFile(std::move(file)) {
        FT_Set_Pixel_Sizes(FFace, 0, static_cast<FT_UInt>(ppem));
        const DesignMetrics m = ReadDesignMetrics(FFace);
        PixelSize = ppem;
        Ascent = CellAscent(m, ppem);
        Descent = CellDescent(m, ppem);

        // Underline: post table position (its centre) and thickness.
        ULThickness = std::max<int>(1, static_cast<int>(RoundDiv(int64_t{FFace->underline_thickness} * ppem, m.Upem)));
        const int64_t ulCentre = RoundDiv(-int64_t{FFace->underline_position} * ppem * 2, m.Upem);  // in half pixels
        ULOffset = static_cast<int>((ulCentre - ULThickness + 1) / 2);
        ULOffset = std::clamp(ULOffset, 0, std::max(0, Descent - ULThickness));

        // Strike-out: OS/2 position of the stroke's top above the baseline, else
        // a quarter em.
        int64_t strikePos = m.Upem / 4, strikeSize = FFace->underline_thickness;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
            os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            strikePos = os2->yStrikeoutPosition;
            strikeSize = os2->yStrikeoutSize;
        }
        SOThickness = std::max<int>(1, static_cast<int>(RoundDiv(strikeSize * ppem, m.Upem)));
        SOOffset = std::max<int>(SOThickness, static_cast<int>(RoundDiv(strikePos * ppem, m.Upem)));
    }
    ~GlyphSet() { FT_Done_Face(FFace); }
    GlyphSet(const GlyphSet&) = delete;
    GlyphSet& operator=(const GlyphSet&) = delete;

    // Loads and renders a byte's glyph the first time it is asked for.
    const Glyph& Get(unsigned char c) const {
        Glyph& g = FGlyphs[c];
        if (!g.Ready) Load(c, g);
        return g;
    }

    const std::string& Family() const { return FFamily; }
    const std::string& File() const { return FFile; }

    int PixelSize = 0;
    int Ascent = 0;
    int Descent = 0;
    int ULOffset = 0;  // rows below the baseline to the underline's top
    int ULThickness = 1;
    int SOOffset = 0;  // rows above the baseline to the strike-out's top
    int SOThickness = 1;

private:
    // Crisp monochrome hinting: at 8 to 9 points the grid-fitted outlines give
    // one-pixel stems without the grey fringes that the caption's shadow and
    // outline passes would otherwise pile up around each letter.
    void Load(unsigned char c, Glyph& g) const {
        g.Ready = true;
        const FT_UInt index = FT_Get_Char_Index(FFace, ByteToCodePoint(c));
        if (FT_Load_Glyph(FFace, index, FT_LOAD_TARGET_MONO) != 0) return;
        FT_GlyphSlot slot = FFace->glyph;
        if (FOblique) FT_GlyphSlot_Oblique(slot);
        if (FEmbolden) FT_GlyphSlot_Embolden(slot);
        g.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        g.Width = static_cast<int>(bm.width);
        g.Rows = static_cast<int>(bm.rows);
        g.Coverage.assign(static_cast<size_t>(g.Width) * static_cast<size_t>(g.Rows), 0);
        for (int y = 0; y < g.Rows; ++y) {
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            uint8_t* out = g.Coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.Width);
            for (int x = 0; x < g.Width; ++x)
                out[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                                             : row[x];
        }
    }

    FT_Face FFace;
    bool FEmbolden;
    bool FOblique;
    std::string FFamily;
    std::string FFile;
    mutable std::array<Glyph, 256> FGlyphs;
};

uint32_t Blend(uint32_t dst, uint32_t src, unsigned a) {
    if (a >= 255) return src | 0xFF000000u;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
        const unsigned v = (s * a + d * (255 - a) + 127) / 255;
        out |= v << shift;
    }
    return out;
}

// Fills the rows [y, y + h) of the span [x0, x1), inside clip.
void FillSpan(Surface& dst, const TRect& clip, int64_t x0, int64_t x1, int64_t y, int64_t h, uint32_t argb) {
    const int64_t l = std::max<int64_t>(x0, clip.Left), r = std::min<int64_t>(x1, clip.Right);
    const int64_t t = std::max<int64_t>(y, clip.Top), b = std::min<int64_t>(y + h, clip.Bottom);
    for (int64_t row = t; row < b; ++row) {
        uint32_t* p = dst.Row(static_cast<int>(row));
        std::fill(p + l, p + std::max(l, r), argb | 0xFF000000u);
    }
}

TRect ClipToSurface(const Surface& dst, const TRect& clip) {
    TRect c;
    IntersectRect(c, clip, Rect(0, 0, dst.Width, dst.Height));
    return c;
}

class FreeTypeFace final : public FontFace {
public:
    FreeTypeFace(const GlyphSet& glyphs, TFontStyles style) : FGlyphs(glyphs), FStyle(style) {}

    int Ascent() const override { return FGlyphs.Ascent; }
    int Descent() const override { return FGlyphs.Descent; }

    int TextWidth(std::string_view text) const override {
        int64_t w = 0;
        for (const char ch : text) w += FGlyphs.Get(static_cast<unsigned char>(ch)).Advance;
        return SaturateInt(w);
    }

    void DrawText(Surface& dst, const TRect& clipIn, int x, int y, std::string_view text,
                  uint32_t argb) const override {
        const TRect clip = ClipToSurface(dst, clipIn);
        if (clip.IsEmpty()) return;
        const int64_t baseline = int64_t{y} + FGlyphs.Ascent;
        int64_t pen = x;
        for (const char ch : text) {
            if (pen >= clip.Right) break;
            const Glyph& g = FGlyphs.Get(static_cast<unsigned char>(ch));
            BlitGlyph(dst, clip, g, pen + g.Left, baseline - g.Top, argb);
            pen += g.Advance;
        }
        if (FStyle & (fsUnderline | fsStrikeOut)) {
            const int64_t end = int64_t{x} + TextWidth(text);
            if (FStyle & fsUnderline) DrawUnderline(dst, clip, x, SaturateInt(end), y, argb);
            if (FStyle & fsStrikeOut)
                FillSpan(dst, clip, x, end, baseline - FGlyphs.SOOffset, FGlyphs.SOThickness, argb);
        }
    }

    void DrawUnderline(Surface& dst, const TRect& clipIn, int x0, int x1, int y, uint32_t argb) const override {
        const TRect clip = ClipToSurface(dst, clipIn);
        if (clip.IsEmpty()) return;
        FillSpan(dst, clip, x0, x1, int64_t{y} + FGlyphs.Ascent + FGlyphs.ULOffset, FGlyphs.ULThickness, argb);
    }

    std::string Describe() const override {
        return FGlyphs.Family() + " (" + FGlyphs.File() + ") at " + std::to_string(FGlyphs.PixelSize) + " px";
    }

private:
    static void BlitGlyph(Surface& dst, const TRect& clip, const Glyph& g, int64_t left, int64_t top,
                          uint32_t argb) {
        const int64_t x0 = std::max<int64_t>(left, clip.Left), x1 = std::min<int64_t>(left + g.Width, clip.Right);
        const int64_t y0 = std::max<int64_t>(top, clip.Top), y1 = std::min<int64_t>(top + g.Rows, clip.Bottom);
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* cov = g.Coverage.data() + static_cast<size_t>(y - top) * static_cast<size_t>(g.Width);
            uint32_t* row = dst.Row(static_cast<int>(y));
            for (int64_t x = x0; x < x1; ++x)
                if (const unsigned a = cov[x - left]) row[x] = Blend(row[x], argb, a);
        }
    }

    const GlyphSet& FGlyphs;
    TFontStyles FStyle;
};

struct Match {
    std::string File;
    int Index = 0;
    std::string Family;
    bool Embolden = false;
    bool Oblique = false;
};

// Asks fontconfig for the best file; "sans-serif" trails the family list so
// that an unknown name still lands on the default UI face.
bool MatchFont(FcConfig* config, const std::string& family, TFontStyles style, Match& out) {
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    FcPatternDestroy(pat);
    if (!found) return false;
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    const bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.File = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        out.Index = index;
        out.Family = FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch && fam
                         ? reinterpret_cast<const char*>(fam)
                         : family;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        // The synthetic flags follow what the file lacks, not fontconfig's
        // rendering hints, so the result does not depend on local rules.
        out.Embolden = (style & fsBold) && weight < FC_WEIGHT_DEMIBOLD;
        out.Oblique = (style & fsItalic) && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(found);
    return ok;
}

class Engine {
public:
    static Engine& Instance() {
        static Engine engine;
        return engine;
    }

    const FontFace& Resolve(const std::string& name, int height, TFontStyles style) {
        const auto key = std::make_tuple(name, height, style);
        if (auto it = FResolved.find(key); it != FResolved.end()) return *it->second;

        const std::string family = SubstituteFamily(name);
        FT_Face face = nullptr;
        Match m;
        if (!(MatchFont(FConfig, family, style, m) && Open(m, face)) &&
            !(MatchFont(FConfig, "sans-serif", style, m) && Open(m, face)))
            throw Exception("No font found for \"" + name + "\"");

        const int ppem = PixelSizeFor(height, ReadDesignMetrics(face));
        const auto setKey = std::make_tuple(m.File, m.Index, ppem, m.Embolden, m.Oblique);
        auto setIt = FSets.find(setKey);
        if (setIt == FSets.end()) {
            setIt = FSets.emplace(setKey, std::make_unique<GlyphSet>(face, ppem, m.Embolden, m.Oblique, m.Family,
                                                                     m.File))
                        .first;
        } else {
            FT_Done_Face(face);
        }

        const TFontStyles lines = style & (fsUnderline | fsStrikeOut);
        const auto faceKey = std::make_tuple(m.File, m.Index, ppem, style);
        auto faceIt = FFaces.find(faceKey);
        if (faceIt == FFaces.end())
            faceIt = FFaces.emplace(faceKey, std::make_unique<FreeTypeFace>(*setIt->second, lines)).first;
        FResolved.emplace(key, faceIt->second.get());
        return *faceIt->second;
    }

    ~Engine() {
        FResolved.clear();
        FFaces.clear();
        FSets.clear();
        if (FLibrary) FT_Done_FreeType(FLibrary);
        if (FConfig) FcConfigDestroy(FConfig);
    }

private:
    Engine() {
        if (FT_Init_FreeType(&FLibrary) != 0) throw Exception("Cannot start the font renderer");
        FConfig = FcInitLoadConfigAndFonts();
        if (!FConfig) throw Exception("Cannot read the font configuration");
    }

    bool Open(const Match& m, FT_Face& face) {
        if (FT_New_Face(FLibrary, m.File.c_str(), m.Index, &face) != 0) return false;
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
            return false;
        }
        return true;
    }

    FT_Library FLibrary = nullptr;
    FcConfig* FConfig = nullptr;
    std::map<std::tuple<std::string, int, int, bool, bool>, std::unique_ptr<GlyphSet>> FSets;
    std::map<std::tuple<std::string, int, int, TFontStyles>, std::unique_ptr<FreeTypeFace>> FFaces;
    std::map<std::tuple<std::string, int, TFontStyles>, const FontFace*> FResolved;
};

}  // namespace

const FontFace& ResolveFontFace(const std::string& name, int height, TFontStyles style, int pixelsPerInch) {
    // Height is already in device pixels; the resolution only matters to the
    // point size that TFont derives from it.
    (void)pixelsPerInch;
    return Engine::Instance().Resolve(name, height, style);
}

}  // namespace panelkit
